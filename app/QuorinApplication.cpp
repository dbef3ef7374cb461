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
    // The session manager then asks before the session ends ("query-end").
    g_object_set(application, "register-session", TRUE, nullptr);
    g_signal_connect(application, "startup", G_CALLBACK(onStartup), this);
    g_signal_connect(application, "activate", G_CALLBACK(onActivate), this);
    g_signal_connect(application, "open", G_CALLBACK(onOpen), this);
    g_signal_connect(application, "query-end", G_CALLBACK(onQueryEnd), this);
    g_signal_connect(application, "handle-local-options", G_CALLBACK(onLocalOptions), this);
    g_application_add_main_option(G_APPLICATION(application), "action", 0, G_OPTION_FLAG_NONE,
                                  G_OPTION_ARG_STRING,
                                  "Runs a launcher action: new-note, quick-add-task or new-window", "NAME");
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
    // The menus' Quit item (Control+Q) takes the same path.
    host->quit = [this] { requestQuit(); };
    // The launcher's actions; a second launch forwards them to the running program.
    for (const auto name : menus::dockActionNames) {
        auto* action = g_simple_action_new(std::string(name).c_str(), nullptr);
        g_signal_connect(action, "activate", G_CALLBACK(onDockAction), this);
        g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
        g_object_unref(action);
    }
    g_unix_signal_add(SIGTERM, onSignal, this);
    g_unix_signal_add(SIGINT, onSignal, this);

    // Native views find the bundled faces (font lookups register them first); taken in once the
    // first window's page is loading, off the way to it. Without them the system's serve.
    host->delegate->afterLaunch([] { QuorinFonts::registerFonts(); });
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

int QuorinApplication::onLocalOptions(GApplication* application, GVariantDict* options, gpointer) {
    const char* name = nullptr;
    if (!g_variant_dict_lookup(options, "action", "&s", &name)) return -1;
    GError* error = nullptr;
    if (!g_application_register(application, nullptr, &error)) {
        Log("com.quorin.shell", "launch")
            .error({"the launcher action found no application: ", error->message});
        g_error_free(error);
        return 1;
    }
    if (!g_action_group_has_action(G_ACTION_GROUP(application), name)) return 1;
    g_action_group_activate_action(G_ACTION_GROUP(application), name, nullptr);
    // The running program carries it out; a first launch goes on starting.
    return g_application_get_is_remote(application) ? 0 : -1;
}

void QuorinApplication::onDockAction(GSimpleAction* action, GVariant*, gpointer self) {
    auto& host = *static_cast<QuorinApplication*>(self)->host;
    const std::string name = g_action_get_name(G_ACTION(action));
    if (host.delegate->launched())
        host.dockActions->run(name);
    else
        host.delegate->afterLaunch([&host, name] { host.dockActions->run(name); });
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
    if (host->delegate->replyOnQuit([this] { quitNow(); }) == AppDelegate::TerminateReply::now)
        return quitNow();
    if (!quitting && !logoutInhibit)
        logoutInhibit = gtk_application_inhibit(application, gtk_application_get_active_window(application),
                                                GTK_APPLICATION_INHIBIT_LOGOUT, "Saving your notes");
}

void QuorinApplication::quitNow() {
    if (std::exchange(quitting, true)) return;
    if (logoutInhibit) gtk_application_uninhibit(application, std::exchange(logoutInhibit, 0));
    if (host) host->willQuit();
    g_application_quit(G_APPLICATION(application));
}

} // namespace quorin
