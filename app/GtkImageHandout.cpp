/*
 * Builds GDK content providers for an image file and hands them to the clipboard or to a drag
 * source. Both ways go through imageHandoutContent, which adds PNG bytes for the clipboard and
 * gives a drag the file alone. A drag asks its lookup afresh at each start, so what it carries
 * depends on the point where it began.
 */
#include "app/GtkImageHandout.hpp"

#include <memory>

namespace quorin {
namespace {

struct DragLookup {
    ImageAt at;
};

GdkContentProvider* fileListContent(const std::filesystem::path& file) {
    GFile* files[] = {g_file_new_for_path(file.c_str())};
    auto* list = gdk_file_list_new_from_array(files, 1);
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    // The value takes over the list and the provider copies the value, so the unset below frees
    // this function's list and the unref its file.
    g_value_take_boxed(&value, list);
    auto* provider = gdk_content_provider_new_for_value(&value);
    g_value_unset(&value);
    g_object_unref(files[0]);
    return provider;
}

GdkContentProvider* onPrepare(GtkDragSource* source, double x, double y, gpointer data) {
    const auto file = static_cast<DragLookup*>(data)->at(x, y);
    if (!file) return nullptr;
    // The file's own picture under the pointer; none when it does not read.
    if (auto* picture = gdk_texture_new_from_filename(file->c_str(), nullptr)) {
        gtk_drag_source_set_icon(source, GDK_PAINTABLE(picture), 0, 0);
        g_object_unref(picture);
    }
    return imageHandoutContent(std::nullopt, *file);
}

} // namespace

GdkContentProvider* imageHandoutContent(const std::optional<std::string>& png,
                                        const std::filesystem::path& file) {
    if (!png) return fileListContent(file);
    auto* bytes = g_bytes_new(png->data(), png->size());
    GdkContentProvider* parts[] = {gdk_content_provider_new_for_bytes("image/png", bytes),
                                   fileListContent(file)};
    g_bytes_unref(bytes);
    // The union takes over both providers, so neither is unreferenced here.
    return gdk_content_provider_new_union(parts, 2);
}

void copyImageToClipboard(const std::string& png, const std::filesystem::path& file) {
    auto* display = gdk_display_get_default();
    if (!display) return;
    auto* content = imageHandoutContent(png, file);
    gdk_clipboard_set_content(gdk_display_get_clipboard(display), content);
    g_object_unref(content);
}

void attachImageDrag(GtkWidget* widget, ImageAt at) {
    auto* source = gtk_drag_source_new();
    gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
    auto* lookup = new DragLookup{std::move(at)};
    // The lookup lives as long as the signal connection: the destroy notify deletes it when the
    // source, which the widget owns from here on, goes away.
    g_signal_connect_data(
        source, "prepare", G_CALLBACK(onPrepare), lookup,
        [](gpointer data, GClosure*) { delete static_cast<DragLookup*>(data); }, GConnectFlags(0));
    gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(source));
}

} // namespace quorin
