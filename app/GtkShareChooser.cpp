/*
 * Offers the share actions for a note in a popover over the web view, then carries out the one
 * picked. The flow is choose, a button click, then perform, with saveAs opening a file dialog. A
 * heap record holds the content and callback for as long as the popover lives, and freeing it is
 * what reports the end. Save failures are logged and shown in an alert, and don't change the
 * answer already given to the callback.
 */
#include "app/GtkShareChooser.hpp"

#include "platform/Log.hpp"
#include "platform/WebKitWebView.hpp"
#include "shell/SafeFileName.hpp"
#include "shell/sharing/ShareAnchor.hpp"

#include <cmath>

namespace quorin {
namespace {

// Null when the page is gone or isn't backed by a WebKit view; callers treat both as having no
// widget.
GtkWidget* widgetOf(const std::shared_ptr<QuorinWebView>& view) {
    auto* web = view ? dynamic_cast<WebKitWebView*>(&view->view()) : nullptr;
    return web ? web->widget() : nullptr;
}

// A widget that is not in a window has no root, which gives null here, as does a null widget.
GtkWindow* windowOf(GtkWidget* widget) {
    auto* root = widget ? gtk_widget_get_root(widget) : nullptr;
    return GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

// The pointer in the widget's coordinates, when the display knows it.
std::optional<desktop::ViewPoint> pointerIn(GtkWidget* widget) {
    // Takes the pointer through three coordinate systems: the surface, the window widget, and then
    // the given widget. Any step that can't answer gives none, and the anchor is then worked out
    // without a pointer.
    auto* native = gtk_widget_get_native(widget);
    auto* surface = native ? gtk_native_get_surface(native) : nullptr;
    auto* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    auto* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    double x = 0;
    double y = 0;
    if (!surface || !pointer || !gdk_surface_get_device_position(surface, pointer, &x, &y, nullptr))
        return std::nullopt;
    double offsetX = 0;
    double offsetY = 0;
    // The surface can be larger than the window widget, for instance by its shadow. With a pointer
    // at 120, 80 and an offset of 20, 20, the window sees it at 100, 60.
    gtk_native_get_surface_transform(native, &offsetX, &offsetY);
    graphene_point_t from =
        GRAPHENE_POINT_INIT(static_cast<float>(x - offsetX), static_cast<float>(y - offsetY));
    graphene_point_t to;
    if (!gtk_widget_compute_point(GTK_WIDGET(native), widget, &from, &to)) return std::nullopt;
    return desktop::ViewPoint{to.x, to.y};
}

// The alert destroys itself on any response, and goes with its parent window if that closes first.
void showSaveFailure(GtkWindow* parent) {
    auto* alert =
        gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "The note couldn't be saved.");
    g_signal_connect(alert, "response", G_CALLBACK(gtk_window_destroy), nullptr);
    gtk_window_present(GTK_WINDOW(alert));
}

// Lives while its popover shows: tells `done` once, when the popover closes.
struct Showing {
    GtkShareChooser* chooser;
    desktop::ShareContent content;
    std::weak_ptr<QuorinWebView> view;
    std::function<void(bool)> done;
    GtkWidget* popover = nullptr;
    bool picked = false;
};

// One per button. It owns neither the record nor the popover, and is deleted along with the
// button's signal closure.
struct Pick {
    Showing* showing;
    desktop::ShareAction action;
};

} // namespace

// Tells done false at once when there is no mapped widget in a window or no action to offer.
// Otherwise done is told when the popover is freed, with whether an action was picked, not whether
// that action succeeded.
void GtkShareChooser::choose(const desktop::ShareContent& content, const std::shared_ptr<QuorinWebView>& view,
                             std::optional<DesktopRect> anchor, std::function<void(bool picked)> done) {
    auto* widget = widgetOf(view);
    const auto actions = desktop::shareActions(content);
    if (!windowOf(widget) || !gtk_widget_get_mapped(widget) || actions.empty()) {
        done(false);
        return;
    }
    // From here the record must reach the popover's data below, which is what deletes it and tells
    // done.
    auto* showing = new Showing{this, content, view, std::move(done)};
    auto* popover = gtk_popover_new();
    showing->popover = popover;
    auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (const auto action : actions) {
        auto* button = gtk_button_new_with_label(std::string(desktop::shareActionTitle(action)).c_str());
        gtk_button_set_has_frame(GTK_BUTTON(button), false);
        gtk_widget_set_name(button, "share-action");
        g_signal_connect_data(
            button, "clicked", G_CALLBACK(+[](GtkButton*, Pick* pick) {
                auto& showing = *pick->showing;
                // A popover can take another click while it is closing; the exchange lets the
                // first one act and drops the rest.
                if (std::exchange(showing.picked, true)) return;
                // The record outlives this call although the popover is closing, because the
                // closed handler puts off the removal to an idle callback. The page may be gone by
                // now, in which case perform gets a null view.
                gtk_popover_popdown(GTK_POPOVER(showing.popover));
                showing.chooser->perform(pick->action, showing.content, showing.view.lock());
            }),
            new Pick{showing, action}, [](gpointer pick, GClosure*) { delete static_cast<Pick*>(pick); },
            GConnectFlags{});
        gtk_box_append(GTK_BOX(box), button);
    }
    gtk_popover_set_child(GTK_POPOVER(popover), box);
    // A popover attached this way is not removed by its parent's layout, so the closed handler has
    // to unparent it.
    gtk_widget_set_parent(popover, widget);
    // The anchor is given with the page's zoom so it can be placed in widget coordinates; a zoom
    // of zero or less is replaced by 1.
    const auto zoom = view->view().pageZoom();
    const auto rect = desktop::shareAnchor(anchor, zoom > 0 ? zoom : 1, pointerIn(widget),
                                           gtk_widget_get_width(widget), gtk_widget_get_height(widget));
    // GTK wants whole pixels. A width of 0.3 rounds to 0 and is raised to 1, so the popover still
    // has something to point at.
    const GdkRectangle pointing{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
                                std::max(1, static_cast<int>(std::lround(rect.width))),
                                std::max(1, static_cast<int>(std::lround(rect.height)))};
    gtk_popover_set_pointing_to(GTK_POPOVER(popover), &pointing);
    gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
    // The popover owns its record: however it goes, `done` is told then.
    g_object_set_data_full(G_OBJECT(popover), "quorin-share", showing, [](gpointer data) {
        auto* ended = static_cast<Showing*>(data);
        // The callback and the answer are taken out before the record is deleted, so done runs
        // with nothing of the record left in use.
        const auto done = std::move(ended->done);
        const bool picked = ended->picked;
        delete ended;
        if (done) done(picked);
    });
    g_signal_connect(popover, "closed", G_CALLBACK(+[](GtkPopover* closed, gpointer) {
                         // Taken down after the signal, which is still running on it.
                         g_idle_add_once(
                             [](gpointer data) {
                                 auto* ended = GTK_WIDGET(data);
                                 // The parent may have gone before the idle callback ran, so the
                                 // popover is unparented only if it still has one.
                                 if (gtk_widget_get_parent(ended)) gtk_widget_unparent(ended);
                                 // Drops the reference taken when the idle callback was queued,
                                 // which kept the popover valid until now.
                                 g_object_unref(ended);
                             },
                             g_object_ref(closed));
                     }),
                     nullptr);
    gtk_popover_popup(GTK_POPOVER(popover));
}

// Carries out one action without reporting a result. With no widget, copying does nothing, while
// the mail and link actions don't need one.
void GtkShareChooser::perform(desktop::ShareAction action, const desktop::ShareContent& content,
                              const std::shared_ptr<QuorinWebView>& view) {
    auto* widget = widgetOf(view);
    switch (action) {
    case desktop::ShareAction::copy:
        if (widget)
            gdk_clipboard_set_text(gtk_widget_get_clipboard(widget), desktop::copiedText(content).c_str());
        return;
    case desktop::ShareAction::email:
        openUri(desktop::mailtoAddress(content));
        return;
    case desktop::ShareAction::openLink:
        if (content.link) openUri(*content.link);
        return;
    case desktop::ShareAction::saveAs:
        saveAs(content, widget);
        return;
    }
}

// Returns once the dialog is shown; the writing happens in its response handler. Content without
// text, such as a bare link, has nothing to save.
void GtkShareChooser::saveAs(const desktop::ShareContent& content, GtkWidget* widget) {
    if (!content.text) return;
    auto* chooser = gtk_file_chooser_native_new("Save As", windowOf(widget), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                "Save", "Cancel");
    // A note that already has a file keeps that file's name; otherwise the title is made into a
    // file name with the "md" extension.
    const auto name = content.file ? content.file->filename().string() : safeFileName(content.title, "md");
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
    // The handler owns a copy of the text, since the content may be gone by the time the person
    // answers. The copy is deleted with the signal closure.
    g_signal_connect_data(
        chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, std::string* text) {
            if (response == GTK_RESPONSE_ACCEPT) {
                // The dialog hands over a reference, released below. A file created by the write
                // is private to the current user.
                GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
                GError* error = nullptr;
                // The chooser has asked before replacing a file.
                if (file && !g_file_replace_contents(file, text->data(), text->size(), nullptr, FALSE,
                                                     G_FILE_CREATE_PRIVATE, nullptr, nullptr, &error)) {
                    Log("com.quorin.shell", "share").error({"the note wasn't saved: ", error->message});
                    g_error_free(error);
                    showSaveFailure(gtk_native_dialog_get_transient_for(dialog));
                }
                if (file) g_object_unref(file);
            }
            // A native dialog has no parent widget that owns it, so the reference from its
            // creation is dropped here, whatever the answer was.
            g_object_unref(dialog);
        }),
        new std::string(*content.text),
        [](gpointer text, GClosure*) { delete static_cast<std::string*>(text); }, GConnectFlags{});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

} // namespace quorin
