#include "app/QuorinApplication.hpp"

#include "design/QuorinFont.hpp"
#include "platform/Log.hpp"
#include "shell/ApplicationId.hpp"
#include "shell/MainWindowController.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdlib>

namespace quorin {

QuorinApplication::QuorinApplication()
    : application(gtk_application_new(applicationId(hostConfiguration().dataFolderTag()).c_str(),
                                      G_APPLICATION_HANDLES_OPEN)) {
    g_signal_connect(application, "startup", G_CALLBACK(onStartup), this);
    g_signal_connect(application, "activate", G_CALLBACK(onActivate), this);
    g_signal_connect(application, "open", G_CALLBACK(onOpen), this);
    g_signal_connect(application, "query-end", G_CALLBACK(onQueryEnd), this);
}

QuorinApplication::~QuorinApplication() {
    // A library job that outlives the bound would keep the process alive: what it writes is
    // atomic and resumable, so the process ends without taking the objects down.
    if (host && !host->stop()) {
        Log("com.quorin.shell", "quit").error({"the library is still busy; quitting without waiting"});
        std::_Exit(0);
    }
    host.reset();
    g_object_unref(application);
}

int QuorinApplication::run(int argc, char** argv) {
    return g_application_run(G_APPLICATION(application), argc, argv);
}

void QuorinApplication::onStartup(GApplication*, gpointer self) {
    static_cast<QuorinApplication*>(self)->startup();
}

void QuorinApplication::startup() {
    // Closing the last window leaves the application running; only the quit path ends it.
    g_application_hold(G_APPLICATION(application));
    host = std::make_unique<Host>(HostOptions{.config = hostConfiguration(), .application = application});

    auto* quit = g_simple_action_new("quit", nullptr);
    g_signal_connect_swapped(quit, "activate",
                             G_CALLBACK(+[](QuorinApplication* self) { self->requestQuit(); }), this);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(quit));
    g_object_unref(quit);
    const char* quitKeys[] = {"<Control>q", nullptr};
    gtk_application_set_accels_for_action(application, "app.quit", quitKeys);
    g_unix_signal_add(SIGTERM, onSignal, this);
    g_unix_signal_add(SIGINT, onSignal, this);

    // Native views drawn from here on find the bundled faces; without them the system's serve.
    QuorinFonts::registerFonts();
    host->delegate->willFinishLaunching();
    host->delegate->didFinishLaunching();
}

void QuorinApplication::onActivate(GApplication*, gpointer self) {
    auto& host = *static_cast<QuorinApplication*>(self)->host;
    // The first activation is the launch itself, which opens the first window.
    if (!host.delegate->launched()) return;
    bool visible = false;
    for (const auto& controller : host.windows->mains())
        visible = visible || controller->window()->isVisible();
    host.delegate->shouldHandleReopen(visible);
}

void QuorinApplication::onOpen(GApplication*, GFile** files, int count, char*, gpointer self) {
    auto& host = *static_cast<QuorinApplication*>(self)->host;
    for (int i = 0; i < count; ++i) {
        char* uri = g_file_get_uri(files[i]);
        if (uri) host.openURL(uri);
        g_free(uri);
    }
}

void QuorinApplication::onQueryEnd(GtkApplication*, gpointer self) {
    static_cast<QuorinApplication*>(self)->requestQuit();
}

gboolean QuorinApplication::onSignal(gpointer self) {
    static_cast<QuorinApplication*>(self)->requestQuit();
    return G_SOURCE_CONTINUE;
}

void QuorinApplication::requestQuit() {
    if (!host) return quitNow();
    if (host->delegate->replyOnQuit([this] { quitNow(); }) == AppDelegate::TerminateReply::now) quitNow();
}

void QuorinApplication::quitNow() {
    if (std::exchange(quitting, true)) return;
    if (host) host->willQuit();
    g_application_quit(G_APPLICATION(application));
}

} // namespace quorin
