#pragma once
// A screenshot of the menu-bar note handed to other programs on GTK: put on the clipboard as
// PNG bytes together with its file, or dragged out as the file, copied by the receiver. Main
// thread only.
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorin {

// What the clipboard and a drag carry (a new reference): the file as a file list (which GTK
// also offers as "text/uri-list"), and the PNG bytes when given.
GdkContentProvider* imageHandoutContent(const std::optional<std::string>& png,
                                        const std::filesystem::path& file);

// Replaces the clipboard of the default display with the picture and its file.
void copyImageToClipboard(const std::string& png, const std::filesystem::path& file);

// A drag of an image out of a widget: the image's file at a point of the widget, none where no
// image is or its file cannot be had (then no drag starts).
using ImageAt = std::function<std::optional<std::filesystem::path>(double x, double y)>;

// Lets images be dragged out of the widget as copies of their files, the picture under the
// pointer while dragging.
void attachImageDrag(GtkWidget* widget, ImageAt at);

} // namespace quorin
