#include "app/QuorinApplication.hpp"

#include "app/WebViewNavigation.hpp"
#include "design/QuorinFont.hpp"
#include "platform/Clock.hpp"
#include "platform/GtkAppActivity.hpp"
#include "platform/GtkAppWindow.hpp"
#include "platform/InotifyDirWatch.hpp"
#include "platform/LocalCloudItems.hpp"
#include "platform/LogindActivityGuard.hpp"
#include "platform/SecretKeychain.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Sleeper.hpp"
#include "platform/WebKitEngine.hpp"
#include "platform/WorkQueue.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/ApplicationId.hpp"
#include "shell/DeviceName.hpp"
#include "shell/HostConfiguration.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/Navigation.hpp"
#include "shell/OfflineMode.hpp"
#include "shell/PageSecurityPolicy.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/WebHostSetup.hpp"
#include "shell/WebViewFactory.hpp"
#include "shell/WindowFrames.hpp"
#include "shell/WindowManager.hpp"
#include "shell/library/LibraryService.hpp"

#include <glib-unix.h>

#include <csignal>

namespace quorin {
namespace {

// Only the links the policy calls external reach here: http, https and mailto.
void openWithSystem(const std::string& url) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        Log("com.quorin.shell", "navigation")
            .error({"no program opened a link: ", Log::Private(error->message)});
        g_error_free(error);
    }
}

std::filesystem::path bridgeScripts() {
    const auto environment = HostEnvironment::current();
    return environment.resourcesFolder.value_or("/nonexistent") / "bridge";
}

} // namespace

// Everything the program is made of, in the order it must be built and the reverse of the
// order it goes away.
struct QuorinApplication::Host {
    explicit Host(GtkApplication* application);
    ~Host();

    HostConfiguration& config = hostConfiguration();
    GLibRunLoop loop;
    WorkQueue work{"com.quorin.mac.app-scheme", 4};
    SerialQueue libraryQueue{"com.quorin.library"};
    std::unique_ptr<GLibRunLoop> libraryLoop;
    InotifyDirWatch folders{libraryQueue.context()};
    SecretKeychain keychain;
    SystemClock clock;
    ThreadSleeper sleeper;
    LogindActivityGuard activity;
    GtkAppActivity appActivity;
    std::shared_ptr<LibraryService> library;
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    std::shared_ptr<AppScheme> scheme;
    WebKitEngine engine;
    std::unique_ptr<WebViewFactory> factory;
    std::unique_ptr<LocalPlaces> places;
    std::unique_ptr<WindowManager> windows;
    std::unique_ptr<Navigation> navigation;
    std::shared_ptr<AppDelegate> delegate;
};

QuorinApplication::Host::Host(GtkApplication* application)
    : appActivity(application, loop), engine(webEngineFolders(config)) {
    libraryQueue.sync([this] { libraryLoop = std::make_unique<GLibRunLoop>(libraryQueue.context()); });
    library = LibraryService::make({
        .dataFolder = config.dataFolder(),
        .documentsFolder = config.documentsDirectoryURL(),
        .homeFolder = g_get_home_dir(),
        .customDataFolder =
            config.customDataFolder() ? std::optional(config.customDataFolder()->string()) : std::nullopt,
        .keychain = keychain,
        .cloud = std::make_shared<LocalCloudItems>(),
        .clock = clock,
        .sleeper = sleeper,
        .activity = activity,
        .queue = libraryQueue,
        .watching = {*libraryLoop, folders, appActivity},
    });
    WebBundle bundle{config.shellFolder(), config.serviceOrigin(), config.extraConnectSources(),
                     pageSecurityPolicy};
    scheme = AppScheme::make({std::move(bundle), bodies, nullptr}, loop, work);
    factory = std::make_unique<WebViewFactory>(WebViewFactory::Parts{
        loop,
        engine,
        scheme,
        bodies,
        ShellServices{loop, library, nullptr, nullptr},
        hostBootFacts(config, deviceDisplayName()),
        bridgeScripts(),
        nullptr,
    });

    places = std::make_unique<LocalPlaces>(loop, library, [this](const json::Json& changes) {
        for (const auto& view : windows->views())
            if (view->place == localLibraryPlace)
                view->events()->emit(std::string(shellPlugin), "libraryChanges", changes);
    });

    auto makeWindow = [application]() -> std::shared_ptr<Window> {
        return std::make_shared<GtkAppWindow>(application, "Quorin", mainWindowSize, mainWindowMinimumSize);
    };
    auto makeWebView = [this](const std::optional<std::string>& place, ViewRole role, const Bootstrap& boot,
                              std::function<std::shared_ptr<Window>()> provider) {
        return factory->makeWebView(place, role, boot, std::move(provider),
                                    {0, 0, mainWindowSize.width, mainWindowSize.height});
    };
    auto activate = [this] {
        if (const auto front = windows->frontMain()) front->window()->show();
    };
    windows = std::make_unique<WindowManager>(
        WindowManager::Platform{loop, makeWindow, makeWebView, activate, config.appDefaults()}, *places);
    navigation = std::make_unique<Navigation>(loop, *windows, config.appOrigin());
    navigation->openExternally = openWithSystem;
    factory->viewMadeObservers.push_back([this](const std::shared_ptr<QuorinWebView>& view) {
        windows->addView(view);
        if (auto* web = dynamic_cast<WebKitWebView*>(&view->view())) attachNavigation(*navigation, *web);
    });

    delegate = AppDelegate::make(
        {loop, *windows, *places, scheme, activate, config.urlScheme(), config.isRunningTests()});
    delegate->startServices.push_back([this] { networkGate().installOfflineMode(config); });
    // The places start: from now on the window manager asks the places for the current place
    // and the mode of each place.
    delegate->startServices.push_back([this] {
        delegate->launchSteps.push_back([this] {
            windows->currentPlace = [this] { return places->currentPlace(); };
            windows->modeOf = [this](const std::optional<std::string>& place) {
                return places->modeOf(place);
            };
            return places->start();
        });
    });
    delegate->prepareOfflineRules = [this](CancelToken) {
        return factory->installOfflineRules(config.isOffline());
    };
}

QuorinApplication::Host::~Host() {
    for (const auto& controller : windows->mains())
        controller->window()->setHandlers({});
    delegate.reset();
    windows.reset();
    navigation.reset();
    factory.reset();
    libraryQueue.sync([this] {
        library.reset();
        libraryLoop.reset();
    });
}

QuorinApplication::QuorinApplication()
    : application(gtk_application_new(applicationId(hostConfiguration().dataFolderTag()).c_str(),
                                      G_APPLICATION_HANDLES_OPEN)) {
    g_signal_connect(application, "startup", G_CALLBACK(onStartup), this);
    g_signal_connect(application, "activate", G_CALLBACK(onActivate), this);
    g_signal_connect(application, "open", G_CALLBACK(onOpen), this);
    g_signal_connect(application, "query-end", G_CALLBACK(onQueryEnd), this);
}

QuorinApplication::~QuorinApplication() {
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
    host = std::make_unique<Host>(application);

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
        host.delegate->receiveURL(uri ? std::optional<std::string>(uri) : std::nullopt);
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
    g_application_quit(G_APPLICATION(application));
}

} // namespace quorin
