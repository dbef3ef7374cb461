#pragma once
// Our own preview window, for desktops without a previewer: one tab per file, a picture for
// images, a web view for PDF documents and text, and only the file's name for anything else.
// Nothing in it opens a file with another program or runs what a file holds: text is shown as
// plain text with scripts off, and the web views have no network session of the user's.
#include "platform/Previewer.hpp"

#include <gtk/gtk.h>

namespace quorin {

class GtkPreviewWindow final : public Previewer {
  public:
    GtkPreviewWindow() = default;
    // Closes the window.
    ~GtkPreviewWindow() override;
    GtkPreviewWindow(const GtkPreviewWindow&) = delete;
    GtkPreviewWindow& operator=(const GtkPreviewWindow&) = delete;

    // A new window, in place of the one shown before.
    void show(std::vector<std::filesystem::path> files, std::shared_ptr<Window> parent,
              std::function<void()> closed) override;
    void close() override;

    // The window shown now; none when closed.
    GtkWindow* window() const { return shown; }

  private:
    static void onDestroy(GtkWidget* window, gpointer self);

    GtkWindow* shown = nullptr;
    std::function<void()> closed;
};

} // namespace quorin
