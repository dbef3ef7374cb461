#pragma once
// Drags of notes and text out of the web views, on GTK. GTK has no file promises: the drag
// carries a content provider whose "text/uri-list" is made only when a receiver reads it, by
// staging the files then and answering their addresses. A drag begins from the last press of
// the left button in a view while the button is still held (a window system may refuse it,
// Wayland without a grab among them). GTK cannot send the page the release the drag swallowed,
// so a page script sends a DOM "mouseup" where the drag ended. Main thread only.
#include "shell/QuorinWebView.hpp"
#include "shell/drag/DragOut.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace quorin {

class GtkDragOut final : public drag::DragStarter {
  public:
    explicit GtkDragOut(drag::DragOut& out);
    ~GtkDragOut() override;
    GtkDragOut(const GtkDragOut&) = delete;
    GtkDragOut& operator=(const GtkDragOut&) = delete;

    // Watches the view's presses, which drags begin from.
    void attach(const std::shared_ptr<QuorinWebView>& view);

    void notesAnnounced(const std::shared_ptr<QuorinWebView>& view) override;
    void beginTextDrag(const std::shared_ptr<QuorinWebView>& view, std::string name,
                       std::string text) override;

    // What the drags carry (new references): the notes' files, asked of their page when read,
    // or one file holding the text.
    GdkContentProvider* noteContent(drag::NoteDrag drag) const;
    GdkContentProvider* textContent(std::string name, std::string text) const;

    struct Press;

  private:
    bool begin(const std::shared_ptr<QuorinWebView>& view, GdkContentProvider* content);
    // The drag-out a view's watcher reaches, and the view; none once either is gone.
    static GtkDragOut* watching(gpointer watcher, std::shared_ptr<QuorinWebView>& view);
    static void onPress(GtkGestureDrag* gesture, double x, double y, gpointer watcher);
    static void onMotion(GtkEventControllerMotion* motion, double x, double y, gpointer watcher);

    drag::DragOut& out;
    std::unique_ptr<Press> press;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin
