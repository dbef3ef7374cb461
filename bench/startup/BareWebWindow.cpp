// The floor of the program's start-up: a bare GTK window holding one web view whose page posts
// one message at once. It prints "first message" when the message arrives and goes on running
// until it is ended, as the program does.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

namespace {

constexpr const char* page = "<!doctype html><html><body><script>"
                             "window.webkit.messageHandlers.bridge.postMessage('ready');"
                             "</script></body></html>";

void onMessage(WebKitUserContentManager*, JSCValue*, gpointer) {
    std::puts("first message");
    std::fflush(stdout);
}

void onActivate(GtkApplication* application, gpointer) {
    auto* manager = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(manager, "bridge", nullptr);
    g_signal_connect(manager, "script-message-received::bridge", G_CALLBACK(onMessage), nullptr);
    auto* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
    g_object_unref(manager);
    auto* window = gtk_application_window_new(application);
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 700);
    gtk_window_set_child(GTK_WINDOW(window), view);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "about:blank");
    gtk_window_present(GTK_WINDOW(window));
}

} // namespace

int main(int argc, char** argv) {
    auto* application = gtk_application_new("com.quorin.BareWebWindow", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(application, "activate", G_CALLBACK(onActivate), nullptr);
    const int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    return status;
}
