#include "app/Host.hpp"

#include "app/WebViewNavigation.hpp"
#include "platform/AvahiServiceBrowser.hpp"
#include "platform/GioNotifications.hpp"
#include "platform/GtkAppWindow.hpp"
#include "platform/LocalCloudItems.hpp"
#include "platform/SecretKeychain.hpp"
#include "shell/DeviceName.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/OfflineMode.hpp"
#include "shell/PageSecurityPolicy.hpp"
#include "shell/WebHostSetup.hpp"
#include "shell/WindowFrames.hpp"
#include "shell/places/DeviceCredential.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/servers/ShellServer.hpp"

#include <future>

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

std::filesystem::path bridgeScripts(const HostConfiguration& config) {
    return config.resourcesFolder().value_or("/nonexistent") / "bridge";
}

// Made before the engine, which creates the folders when missing.
WebEngineFolders adoptedWebEngineFolders(const HostConfiguration& config) {
    auto folders = webEngineFolders(config);
    adoptEarlierWebData(config, folders);
    return folders;
}

} // namespace

Host::Host(HostOptions options)
    : config(options.config), secretKeychain(options.keychain ? nullptr : std::make_unique<SecretKeychain>()),
      keychain(options.keychain ? *options.keychain : *secretKeychain),
      appActivity(options.application, loop), engine(adoptedWebEngineFolders(config)) {
    libraryQueue.sync([this] { libraryLoop = std::make_unique<GLibRunLoop>(libraryQueue.context()); });
    wire(options);
}

void Host::wire(const HostOptions& options) {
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
    cloud = std::make_shared<const ShellCloud>(config.dataFolder());
    if (!options.folderPicker) systemFolderPicker = std::make_shared<GtkFolderPicker>(loop);
    folderPicker = options.folderPicker ? options.folderPicker : systemFolderPicker;
    wirePlaces(options);
    WebBundle bundle{config.shellFolder(), config.serviceOrigin(), config.extraConnectSources(),
                     options.pagePolicy ? options.pagePolicy : PagePolicy(pageSecurityPolicy)};
    scheme = AppScheme::make({std::move(bundle), bodies, options.staging}, loop, work);
    factory = std::make_unique<WebViewFactory>(WebViewFactory::Parts{
        loop,
        engine,
        scheme,
        bodies,
        ShellServices{
            .loop = loop,
            .library = library,
            .folderPicker = folderPicker,
            .cloud = cloud,
            .places = places,
            .savedPlaces = savedPlaces,
            .keys = keys,
            .localServers = localServers,
            .fetches = fetches,
            .reminders = reminders,
        },
        hostBootFacts(config, options.deviceName.value_or(deviceDisplayName())),
        bridgeScripts(config),
        nullptr,
    });

    auto makeWindow = [application = options.application]() -> std::shared_ptr<Window> {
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

void Host::wirePlaces(const HostOptions& options) {
    notifications = options.notifications
                        ? options.notifications
                        : std::make_shared<GioNotifications>(G_APPLICATION(options.application), loop, clock);
    saveTargets = std::make_unique<places::SaveTargets>(config.appDefaults(), keychain,
                                                        config.keychainServiceName(deviceTokenServiceId));
    savedPlaces = std::make_shared<places::SavedPlaces>(places::SavedPlaces::Options{
        .dataFolder = config.dataFolder(),
        .defaults = config.appDefaults(),
        .servers = serverForms,
        .saveTargets = *saveTargets,
        // A page call's place comes with the call, never from ambient state.
        .callerPlace = nullptr,
        .changed = nullptr,
    });
    places = std::make_shared<LocalPlaces>(loop, library, [this](const json::Json& changes) {
        for (const auto& view : windows->views())
            if (view->place == localLibraryPlace)
                view->events()->emit(std::string(shellPlugin), "libraryChanges", changes);
    });
    const auto customFolder =
        config.customDataFolder() ? std::optional(config.customDataFolder()->string()) : std::nullopt;
    keys = std::make_shared<E2eeKeys>(loop, KeychainItems(keychain, customFolder),
                                      [saved = savedPlaces](const std::optional<std::string>& callerPlace) {
                                          return places::accountUserId(
                                              callerPlace ? callerPlace : saved->loadState().current);
                                      });
    localServers = std::make_shared<LocalServers>(
        loop, options.serviceBrowser ? options.serviceBrowser
                                     : std::shared_ptr<ServiceBrowser>(AvahiServiceBrowser::forSystemBus()));
    const auto& domains = ShellServer::hostedDomains;
    fetchClient = std::make_unique<SoupHttpClient>(
        loop, [] { return networkGate().isInstalled(); },
        "Quorin (+https://" + std::string(domains[0]) + ")");
    fetches = std::make_shared<PageFetches>(
        *fetchClient,
        PublicUrlGuard({std::string(domains[0]), std::string(domains[1]), std::string(domains[2])},
                       resolveWithSystem));
    reminders =
        std::make_shared<LocalReminders>(*notifications, config.appDefaults(), clock, [saved = savedPlaces] {
            return !saved->loadState().accounts.empty();
        });
}

bool Host::stop() {
    if (std::exchange(stopped, true)) return drained;
    // A keychain call waiting on a prompt or a silent service would hold the queue below.
    keychain.stop();
    // A chooser left open would keep its page's call waiting past the windows.
    if (systemFolderPicker) systemFolderPicker->stop();
    for (const auto& controller : windows->mains())
        controller->window()->setHandlers({});
    // The watcher and the library's state go on the queue; a job still running there (a long
    // encryption job, a keychain call) gets until the bound, since a quit may not wait longer.
    auto closed = std::make_shared<std::promise<void>>();
    auto done = closed->get_future();
    libraryQueue.post([library = library, closed] {
        library->onChanges = nullptr;
        library->onCloudWant = nullptr;
        library->closeLibrary();
        closed->set_value();
    });
    drained = done.wait_for(stopBound) == std::future_status::ready;
    return drained;
}

Host::~Host() {
    stop();
    delegate.reset();
    navigation.reset();
    windows.reset();
    factory.reset();
    reminders.reset();
    fetches.reset();
    fetchClient.reset();
    localServers.reset();
    keys.reset();
    places.reset();
    savedPlaces.reset();
    scheme.reset();
    // The last owner of the library lets it go on its queue, then the watcher's loop goes.
    libraryQueue.sync([this] {
        library.reset();
        libraryLoop.reset();
    });
}

} // namespace quorin
