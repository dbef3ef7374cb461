/*
 * Loads an HTML string into a WebKitGTK view in a temporary window and saves a picture of the
 * whole document as a PNG file. WebKit answers asynchronously, so each step passes the address of
 * a local Wait to a callback, and runUntil drives the main loop until that callback sets done. The
 * order is fixed: page load, then fonts, then snapshot, since each step relies on the one before.
 * Errors from the last two steps become exceptions through fail.
 */
#include "WebSnapshot.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cmath>
#include <stdexcept>

namespace quorin::specimens {

namespace {

struct Wait {
    bool done = false;
    GError* error = nullptr;
    GdkTexture* texture = nullptr;
};

void runUntil(const Wait& wait) {
    // TRUE makes each iteration block until there is something to dispatch, so waiting does not
    // spin. Other sources of the default main context run here too.
    while (!wait.done)
        g_main_context_iteration(nullptr, TRUE);
}

void fail(Wait& wait, const char* what) {
    // The message is copied into a string before g_clear_error frees the GError that owns it. The
    // error may be null, and then only the fixed text is used.
    const std::string message =
        std::string(what) + (wait.error ? std::string(": ") + wait.error->message : "");
    g_clear_error(&wait.error);
    throw std::runtime_error(message);
}

} // namespace

void snapshotPage(const std::string& html, double width, double zoom, const std::filesystem::path& png) {
    GtkWidget* window = gtk_window_new();
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    // One pixel high, so that the snapshot is as tall as the page and no taller.
    gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(std::ceil(width * zoom)), 1);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    // The window is width * zoom wide, so the zoomed page still lays out at about width CSS
    // pixels: 400 at zoom 2 gives an 800 wide window.
    webkit_web_view_set_zoom_level(view, zoom);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_present(GTK_WINDOW(window));

    Wait loaded;
    // The handler is connected before the load starts, so the finished event cannot be missed.
    const gulong handler = g_signal_connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
            if (event == WEBKIT_LOAD_FINISHED) static_cast<Wait*>(data)->done = true;
        }),
        &loaded);
    webkit_web_view_load_html(view, html.c_str(), "file:///");
    runUntil(loaded);
    g_signal_handler_disconnect(view, handler);

    // Faces load after the document: wait until every face the page uses is ready.
    Wait fonts;
    webkit_web_view_call_async_javascript_function(
        view, "await document.fonts.ready; return 1;", -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* wait = static_cast<Wait*>(data);
            // The finish call returns a reference the caller owns. Only its arrival matters, so
            // the value is released unread; on failure it is null and the error is set.
            if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, &wait->error))
                g_object_unref(value);
            wait->done = true;
        },
        &fonts);
    runUntil(fonts);
    if (fonts.error) {
        // fail throws, so the window has to be destroyed first.
        gtk_window_destroy(GTK_WINDOW(window));
        fail(fonts, "the page's fonts did not load");
    }

    Wait snapshot;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* wait = static_cast<Wait*>(data);
            wait->texture =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &wait->error);
            wait->done = true;
        },
        &snapshot);
    runUntil(snapshot);
    // The texture is a reference of its own and outlives the window, so it can still be saved
    // below.
    gtk_window_destroy(GTK_WINDOW(window));
    if (!snapshot.texture) fail(snapshot, "the page could not be snapshotted");
    const bool saved = gdk_texture_save_to_png(snapshot.texture, png.c_str());
    g_object_unref(snapshot.texture);
    if (!saved) throw std::runtime_error("cannot write " + png.string());
}

} // namespace quorin::specimens
