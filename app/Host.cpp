/*
 * Builds the application's parts, connects them and takes them down again. The constructor calls
 * wire, which runs the wiring steps in dependency order; they fill member pointers that later
 * steps and callbacks use. Many callbacks capture the host and look a member up when called, which
 * lets two parts refer to each other although one is made later. Real starting is put off to the
 * delegate's start services. stop closes the library within a time bound, and the destructor then
 * drops the parts so that users go before what they use.
 */
#include "app/Host.hpp"

#include "app/AboutPanel.hpp"
#include "app/GtkWindowChrome.hpp"
#include "app/PageFind.hpp"
#include "app/PrintPage.hpp"
#include "app/StandardActions.hpp"
#include "app/WebViewNavigation.hpp"
#include "design/CardPictures.hpp"
#include "design/CoverFiles.hpp"
#include "design/WebLineLayout.hpp"
#include "platform/AvahiServiceBrowser.hpp"
#include "platform/DesktopGlobalKeys.hpp"
#include "platform/GioNetworkMonitor.hpp"
#include "platform/GioNotifications.hpp"
#include "platform/GtkAppWindow.hpp"
#include "platform/LocalCloudItems.hpp"
#include "platform/SecretKeychain.hpp"
#include "shell/ApplicationId.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/DeviceName.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/OfflineMode.hpp"
#include "shell/PageSecurityPolicy.hpp"
#include "shell/Url.hpp"
#include "shell/WebHostSetup.hpp"
#include "shell/WindowFrames.hpp"
#include "shell/cloud/CloudClientIds.hpp"
#include "shell/places/DeviceCredential.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/rules/LocalRules.hpp"
#include "shell/servers/ShellServer.hpp"

#include <future>

namespace quorin {
namespace {

// Only the links the policy calls external reach here: http, https and mailto.
void openWithSystem(const std::string& url) {
    // GLib fills the error when the launch fails, and it must be freed here. Its message can name
    // the link, so it is logged as private.
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        Log("com.quorin.shell", "navigation")
            .error({"no program opened a link: ", Log::Private(error->message)});
        g_error_free(error);
    }
}

// Without a resources folder the result is a path under "/nonexistent", so callers get a path
// either way and find no scripts there.
std::filesystem::path bridgeScripts(const HostConfiguration& config) {
    return config.resourcesFolder().value_or("/nonexistent") / "bridge";
}

// Made before the engine, which creates the folders when missing.
WebEngineFolders adoptedWebEngineFolders(const HostConfiguration& config) {
    // The earlier data is adopted into these same folders before they are returned, and the
    // constructor passes the result straight to the engine.
    auto folders = webEngineFolders(config);
    adoptEarlierWebData(config, folders);
    return folders;
}

std::optional<std::string> customFolderOf(const HostConfiguration& config) {
    const auto& folder = config.customDataFolder();
    return folder ? std::optional(folder->string()) : std::nullopt;
}

// The hosted service's web application, as sessions are made against it: no trailing "/".
std::string serviceAddress(std::string url) {
    // A loop and not a single test, so a doubled slash at the end goes entirely. An empty address
    // ends it at once.
    while (url.ends_with('/'))
        url.pop_back();
    return url;
}

// The cloud clients' identities from the environment; this build carries none of its own.
std::map<std::string, std::string> cloudEnvironment(const HostConfiguration& config) {
    std::map<std::string, std::string> found;
    // An unset variable is stored as an empty string, so both names are present in the map.
    for (const auto* name : {"QUORIN_DROPBOX_APP_KEY", "QUORIN_GOOGLE_IOS_CLIENT_ID"})
        found[name] = config.variable(name).value_or("");
    return found;
}

// Wraps an immediate answer in a task, as the places' hook expects one. The pointer is taken by
// value so that the coroutine keeps the account service alive until it runs.
Task<bool> hasPendingSession(std::shared_ptr<ShellAuth> auth) {
    co_return auth->hasPendingSession();
}

} // namespace

// A keychain given in the options is used as it is, and a SecretKeychain is made only without one.
// That makes secretKeychain a precondition of keychain, so it has to be initialised first.
Host::Host(HostOptions options)
    : config(options.config), secretKeychain(options.keychain ? nullptr : std::make_unique<SecretKeychain>()),
      keychain(options.keychain ? *options.keychain : *secretKeychain),
      appActivity(options.application, loop), engine(adoptedWebEngineFolders(config)) {
    // The loop is made on the library's own queue, for that queue's context. The call waits,
    // because wire hands the loop to the library right afterwards.
    libraryQueue.sync([this] { libraryLoop = std::make_unique<GLibRunLoop>(libraryQueue.context()); });
    wire(options);
}

// The order of the steps matters: a step that passes a member by reference or pointer needs the
// step that made it to have run. The saved places come before the accounts, the accounts before
// the places, and the places before the factory and the window manager.
void Host::wire(const HostOptions& options) {
    // The places' start asks for the list with the service's host, as parsed here.
    if (!config.isRunningTests()) {
        // An origin that can't be parsed, or has no host, gives an empty host. Under tests nothing
        // is prepared ahead, and compileRules compiles the list when asked.
        const auto service = parseUrl(config.appOrigin());
        localRulesAhead = std::make_unique<LocalRulesAhead>(
            loop, service && service->host ? *service->host : std::string(), engine.ruleStore());
    }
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
    // The system picker and saver are also kept in members of their own, so that stop can end an
    // open chooser. One supplied in the options is left to its owner.
    if (!options.folderPicker) systemFolderPicker = std::make_shared<GtkFolderPicker>(loop);
    folderPicker = options.folderPicker ? options.folderPicker : systemFolderPicker;
    if (!options.fileSaver) systemFileSaver = std::make_shared<GtkFileSaver>(loop);
    fileSaver = options.fileSaver ? options.fileSaver : systemFileSaver;
    wireAppLock(options);
    wirePlaceServices(options);
    wireAccounts(options);
    wirePlaces();
    wireDesktopServices();
    wireAssistant(options);
    WebBundle bundle{config.shellFolder(), config.serviceOrigin(), config.extraConnectSources(),
                     options.pagePolicy ? options.pagePolicy : PagePolicy(pageSecurityPolicy)};
    // The scheme and the factory below are given the same body store, so they must go on sharing
    // it.
    scheme = AppScheme::make({std::move(bundle), bodies, options.staging}, loop, work);
    // The factory is handed the services as they stand now, so a service made after this point
    // would reach it as a null pointer.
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
            .placeService = places,
            .accounts = accounts,
            .serverAdding = serverAdding,
            .attachments = attachments,
            .assistant = assistant,
            .fileSaver = fileSaver,
            .appLock = appLock,
        },
        hostBootFacts(config, options.deviceName.value_or(deviceDisplayName())),
        bridgeScripts(config),
        [this](const BridgeContext& context, std::weak_ptr<QuorinWebView> view) {
            // Runs when a view is being made, not now. It dereferences desktopMethods, which is
            // created a few lines below, so no view may be made before that.
            return std::make_shared<DesktopRouter>(
                DesktopRouter::Parts{context, std::move(view), *desktopMethods, desktopState,
                                     config.appDefaults(), desktopServices});
        },
    });
    desktopAsks = std::make_unique<DesktopAsks>(loop);
    // Built from the factory's features, hence after it. The features wired next come once the
    // method table exists.
    desktopMethods = std::make_unique<DesktopMethods>(factory->desktopFeatures());
    registerDesktopMethods(*desktopMethods, factory->bridgeScriptExtras(), *desktopAsks);
    wireRecognition();
    wireQuickLook();
    wireClipboard();
    wireDragOut();

    // Copies the application pointer out of the options, because the options are a reference that
    // the stored callback would outlive.
    auto makeWindow = [application = options.application]() -> std::shared_ptr<Window> {
        return std::make_shared<GtkAppWindow>(application, "Quorin", mainWindowSize, mainWindowMinimumSize);
    };
    auto makeWebView = [this](const std::optional<std::string>& place, ViewRole role, const Bootstrap& boot,
                              std::function<std::shared_ptr<Window>()> provider) {
        return factory->makeWebView(place, role, boot, std::move(provider),
                                    {0, 0, mainWindowSize.width, mainWindowSize.height});
    };
    auto activate = [this] {
        // With no main window open there is nothing to bring forward, and the call does nothing.
        if (const auto front = windows->frontMain()) front->window()->show();
    };
    windows = std::make_unique<WindowManager>(
        WindowManager::Platform{loop, makeWindow, makeWebView, activate, config.appDefaults()}, *places);
    // Closes the circle: the window manager is constructed with the places, so the places can only
    // be told of the windows afterwards.
    places->useWindows(*windows);
    wireWindowChrome();
    navigation = std::make_unique<Navigation>(loop, *windows, config.appOrigin());
    navigation->openExternally = openWithSystem;
    factory->viewMadeObservers.push_back([this](const std::shared_ptr<QuorinWebView>& view) {
        windows->addView(view);
        // A view that isn't WebKit's is still tracked by the window manager but gets no navigation
        // handling.
        if (auto* web = dynamic_cast<WebKitWebView*>(&view->view())) attachNavigation(*navigation, *web);
    });

    wireFloats(options);
    wireQuickAdd(options);
    wireCalls(options);

    delegate = AppDelegate::make(
        {loop, *windows, *places, scheme, activate, config.urlScheme(), config.isRunningTests()});
    // Must stay the first start service: wireMenus inserts its own step at index 1, which puts it
    // between this one and the places' start. Putting another service in front would install the
    // menus before offline mode.
    delegate->startServices.push_back([this] { networkGate().installOfflineMode(config); });
    // The places start: from then on the window manager asks them for the current place and
    // the mode of each place.
    delegate->startServices.push_back(
        [this] { delegate->launchSteps.push_back([this] { return places->start(); }); });
    // The token is not used, so a cancelled launch doesn't stop this step from running.
    delegate->prepareOfflineRules = [this](CancelToken) {
        return factory->installOfflineRules(config.isOffline());
    };
    // The remaining steps need the delegate and the windows made above; the menus, for example,
    // add themselves to the delegate's start services.
    wireMenus(options.application);
    wireNotifications();
    wireDownloads(options);
    application = options.application;
    wireStatus();
    wireDock();
    wireChrome();
    wireSearch();
    wireShare(options);
    wireLockCovers();
    connectParts();
}

// Needs the notifications from wirePlaceServices. The record filled at the end holds plain
// pointers, so the host has to keep the objects alive while routers use them.
void Host::wireDesktopServices() {
    globalKeys = makeGlobalKeys();
    hotKey = std::make_unique<HotKey>(loop, *globalKeys);
    // The dictionaries load meanwhile; pages check spelling as the person types, in the
    // person's languages, once they are in.
    spelling = std::make_unique<BackgroundSpelling>([] { return std::make_unique<EnchantSpelling>(); }, loop,
                                                    [this] { engine.checkSpelling(spelling->languages()); });
    // Refers to the background loader and not to a finished dictionary, so it can be made while
    // the dictionaries still load.
    spellChecker = std::make_unique<SpellChecker>(*spelling);
    // Routers are given this record when they are made. Under tests the notifications are left
    // null, so that desktop methods post none.
    desktopServices = {
        .hotKey = hotKey.get(),
        .notifications = config.isRunningTests() ? nullptr : notifications.get(),
        .spelling = spellChecker.get(),
    };
}

// Connects settings, launch and memory relief to the chrome. It runs late because it takes the
// delegate, the windows, the places and the hot key by reference.
void Host::wireChrome() {
    chrome = std::make_unique<ShellChrome>(ShellChrome::Parts{
        .loop = loop,
        .delegate = *delegate,
        .windows = *windows,
        .state = desktopState,
        .defaults = config.appDefaults(),
        .hotKey = *hotKey,
        .placesSwitched = places->switched,
        .setOpenAtLogin = [this](bool on) { applyOpenAtLogin(on, config, loginItem, loginQueue); },
        .dataFolderTag = config.dataFolderTag(),
        .pageScriptNames = factory->bridgeScriptExtras(),
    });
    // Both the new and the old settings are passed on, so the chrome can tell what changed.
    desktopState.applySettings = [this](const DesktopSettings& next, const DesktopSettings& old) {
        chrome->apply(next, old);
    };
    // Building the chrome and installing it are separate: the delegate chooses the moment of the
    // install.
    delegate->installChrome = [this] { chrome->install(); };

    // These hooks reach into parts owned by the host when memory runs short. The destructor
    // therefore drops the memory monitor, which triggers them, before the background work and the
    // windows.
    memoryRelief.releaseRunners = [this] { background->releaseForMemory(); };
    memoryRelief.views = [this] { return windows->views(); };
    memoryRelief.clearWebCache = [this] { engine.clearMemoryCache(); };
    memoryRelief.designCaches.push_back([] { WebLineLayout::shared().relieve(); });
    memoryRelief.designCaches.push_back([] { CoverFiles::relieveShared(); });
    memoryRelief.designCaches.push_back([] { CardPictures::shared().relieve(); });
    // The monitor starts with the other services and not during wiring, and the test keeps a
    // second start from replacing it.
    delegate->startServices.push_back([this] {
        if (!memoryMonitor)
            memoryMonitor =
                GioMemoryMonitor::forDesktop(loop, [this](bool critical) { memoryRelief.relieve(critical); });
    });
}

// The title bar and the window restore work together here: a refreshed title also schedules a save
// of the windows' record.
void Host::wireWindowChrome() {
    titleBar = std::make_unique<TitleBar>(
        TitleBar::Parts{*windows, loop, titlebarDoubleClick, applyApplicationTheme});
    windowRestore = std::make_unique<WindowRestore>(
        WindowRestore::Parts{*windows, loop, config.dataFolder(), screenAreas,
                             // The earlier edition's record holds no frame this platform can use.
                             nullptr});
    // Registered before any view is made, so that the first page gets its title bar too.
    factory->viewMadeObservers.push_back(
        [this](const std::shared_ptr<QuorinWebView>& view) { titleBar->attach(view); });
    // Opening the first window is handed to the restore, which brings back the saved windows.
    windows->openFirst = [this] { windowRestore->restore(); };
    windows->shouldClose = [this](MainWindowController& controller) {
        return windowRestore->shouldClose(controller);
    };
    titleBar->titleRefreshed = [this] { windowRestore->scheduleSave(); };
    windowRestore->observe();
    titleBar->install();
    // A plain pointer that the state does not own; the destructor clears it before the title bar
    // goes.
    desktopState.titleBar = titleBar.get();
}

// Saves at once, as a save scheduled by a title change may not have run by the time of the quit.
void Host::willQuit() {
    windowRestore->save();
}

// Builds the menus from the page chrome outwards: the actions need the chrome and the zoom, the
// main menu needs both, and the exported GTK actions and the popover sit on top. Changes in zoom,
// page state and activity then lead back to one refresh of the exported actions.
void Host::wireMenus(GtkApplication* app) {
    auto activate = [this] {
        if (const auto front = windows->frontMain()) front->window()->show();
    };
    // The launcher knows the application by its desktop file, so the name is the base id with
    // ".desktop" added.
    launcherEntry = std::make_unique<UnityLauncherEntry>(std::string(applicationBaseId) + ".desktop");
    pageChrome = std::make_unique<PageChrome>(PageChrome::Parts{*windows, desktopState, *launcherEntry,
                                                                [this] { return appActivity.isActive(); },
                                                                [this] { return savedPlaces->loadState(); }});
    zoom = std::make_unique<menus::PageZoom>(config.appDefaults(), *windows);
    appActions = std::make_unique<menus::AppActions>(
        menus::AppActions::Parts{*windows, *pageChrome, *zoom, config.appDefaults(), activate,
                                 [](QuorinWebView& view) { printWebView(view); }});
    mainMenu = std::make_unique<menus::MainMenu>(menus::MainMenu::Parts{
        .chrome = *pageChrome,
        .pageStates = desktopState.pageStates,
        .windows = *windows,
        .zoom = *zoom,
        .hasKeyWindow = [app] { return keyWindow(app) != nullptr; },
        .closeKeyWindow =
            [app] {
                // No key window means there is nothing to close. A close asked this way goes
                // through the window's close request, so its handlers can still refuse it.
                if (auto* window = keyWindow(app)) gtk_window_close(window);
            },
        .runSystem =
            [this, app](const std::string& selector) {
                // Made anew for each command, so the panel belongs to the window that is key at
                // that moment.
                auto about = [this, app] { showAboutPanel(keyWindow(app), config.appVersion()); };
                runStandardAction({app, *pageChrome, quit, about}, selector);
            },
        .runAppAction = [this](const std::string& command) { appActions->run(command); },
    });
    mainMenu->findInView = findInWebView;
    dockActions =
        std::make_unique<menus::DockActions>(menus::DockActions{*mainMenu, *windows, activate, nullptr});
    menuActions = std::make_unique<GtkMenuActions>(app, *mainMenu, config.appDefaults());
    // Shows the same model as the exported actions, so it has to come after them.
    menuPopover = std::make_unique<MenuPopover>(app, menuActions->model());

    pageChrome->flushPending = [this](const std::shared_ptr<QuorinWebView>& view) {
        mainMenu->flushPending(view);
    };
    windows->pageLoaded.push_back(
        [this](const std::shared_ptr<QuorinWebView>& view) { pageChrome->pageDidLoad(view); });
    // Every page but the hidden runners shows the stored zoom from its start.
    factory->viewMadeObservers.push_back([this](const std::shared_ptr<QuorinWebView>& view) {
        // Runners show no page to the person, so the stored zoom would mean nothing there.
        if (view->role() != ViewRole::runner) zoom->applyZoom(view);
    });
    // The menu shows zoom and page state, so a change in either has to refresh it or its items
    // would go stale.
    zoom->applied.push_back([this] { menuActions->refresh(); });
    desktopState.menuStateChanged.push_back([this] { menuActions->refresh(); });
    desktopState.badgeChanged.push_back([this] { pageChrome->updateDockBadge(); });
    desktopState.switchPlaceInPage = [this](const std::optional<std::string>& path,
                                            const std::optional<std::string>& place) {
        pageChrome->switchPlaceInPage(path, place);
    };
    desktopState.activate = activate;
    // The returned registrations are kept in members. The destructor drops them before the menu
    // actions, since the callbacks use those.
    becameActive = appActivity.onDidBecomeActive([this] { menuActions->refresh(); });
    resignedActive = appActivity.onDidResignActive([this] { menuActions->refresh(); });
    // After offline mode, before the places start.
    delegate->startServices.insert(delegate->startServices.begin() + 1, [this] { menuActions->install(); });
}

// Makes what the places and accounts are built on, and nothing here may need the places
// themselves. An implementation given in the options takes the place of the notifications or the
// service browser.
void Host::wirePlaceServices(const HostOptions& options) {
    notifications = options.notifications
                        ? options.notifications
                        : std::make_shared<GioNotifications>(G_APPLICATION(options.application), loop, clock);
    // Made before the saved places, which keep working with it by reference.
    saveTargets = std::make_unique<places::SaveTargets>(config.appDefaults(), keychain,
                                                        config.keychainServiceName(deviceTokenServiceId));
    savedPlaces = std::make_shared<places::SavedPlaces>(places::SavedPlaces::Options{
        .dataFolder = config.dataFolder(),
        .defaults = config.appDefaults(),
        .servers = serverForms,
        .saveTargets = *saveTargets,
        // A page call's place comes with the call, never from ambient state.
        .callerPlace = nullptr,
        .changed =
            [this] {
                // The places don't exist until wirePlaces, and a change saved before then has no
                // one to tell.
                if (places) places->placesChanged();
            },
    });
    // The account whose keys are used follows from the calling place when the call names one, and
    // otherwise from the current place. The callback shares ownership of the saved places, so it
    // doesn't depend on the host.
    keys = std::make_shared<E2eeKeys>(loop, KeychainItems(keychain, customFolderOf(config)),
                                      [saved = savedPlaces](const std::optional<std::string>& callerPlace) {
                                          return places::accountUserId(
                                              callerPlace ? callerPlace : saved->loadState().current);
                                      });
    localServers = std::make_shared<LocalServers>(
        loop, options.serviceBrowser ? options.serviceBrowser
                                     : std::shared_ptr<ServiceBrowser>(AvahiServiceBrowser::forSystemBus()));
    const auto& domains = ShellServer::hostedDomains;
    // The gate is asked through a callback and not read once here, because offline mode is
    // installed later, by a start service.
    fetchClient = std::make_unique<SoupHttpClient>(
        loop, [] { return networkGate().isInstalled(); },
        "Quorin (+https://" + std::string(domains[0]) + ")");
    // Takes the first three hosted domains by index, so that list must keep at least three
    // entries.
    fetches = std::make_shared<PageFetches>(
        *fetchClient,
        PublicUrlGuard({std::string(domains[0]), std::string(domains[1]), std::string(domains[2])},
                       resolveWithSystem));
    // The callback reads the saved accounts afresh, so signing in or out is seen without telling
    // the reminders.
    reminders =
        std::make_shared<LocalReminders>(*notifications, config.appDefaults(), clock, [saved = savedPlaces] {
            return !saved->loadState().accounts.empty();
        });
}

// One HTTP client made here serves sign-in, cloud drives, server probing and adding servers, and
// later the background polling. These take it by reference, so the destructor lets it go after
// them.
void Host::wireAccounts(const HostOptions& options) {
    const auto userAgent = "Quorin (+https://" + std::string(ShellServer::hostedDomains[0]) + ")";
    serviceClient = std::make_unique<SoupHttpClient>(
        loop, [] { return networkGate().isInstalled(); }, userAgent);
    // Shared by account sign-in and the cloud drives. Its answers come back through openURL.
    webAuth = std::make_unique<BrowserWebAuthSession>(
        loop, options.openInBrowser ? options.openInBrowser : BrowserWebAuthSession::defaultBrowser());
    // The service address is stored without a trailing slash, the same form that setCloudSettings
    // and the browser sign-in use.
    auth = std::make_shared<ShellAuth>(ShellAuth::Options{
        .loop = loop,
        .http = *serviceClient,
        .keychain = KeychainItems(keychain, customFolderOf(config)),
        .places = *savedPlaces,
        .webAuth = *webAuth,
        .clock = clock,
        .cloudService = serviceAddress(config.appOrigin()),
        .deviceName = options.deviceName.value_or(deviceDisplayName()),
    });
    // The client identities come from the environment alone, with an empty configuration. Without
    // an HTTP client in the options the drives share the service client.
    cloud = std::make_shared<ShellCloud>(
        config.dataFolder(), ShellCloud::Drives{
                                 .loop = loop,
                                 .defaults = config.appDefaults(),
                                 .keychain = KeychainItems(keychain, customFolderOf(config)),
                                 .http = options.cloudHttp ? *options.cloudHttp : *serviceClient,
                                 .webAuth = *webAuth,
                                 .clock = clock,
                                 .clientIds = cloud::clientIdsFrom(
                                     places::cloudSettings(cloudEnvironment(config), {}, config.appOrigin())),
                             });
    reach = std::make_shared<ServerReach>(loop, std::make_shared<GioNetworkMonitor>(), *savedPlaces,
                                          ServerReach::defaultProbe(*serviceClient));
    // The cloud service is asked from the account service on each call, because the places may
    // change it later through setCloudSettings.
    serverAdding = std::make_shared<const shellMethods::ServerAdding>(shellMethods::ServerAdding{
        .documents = *serviceClient,
        .appVersion = config.appVersion(),
        .cloudService = [auth = auth] { return std::optional(auth->cloudService()); },
        .useServer =
            [this](const ShellServer& server) {
                // A server chosen before the places exist is dropped, as there is nothing to
                // switch yet.
                if (places) places->useServer(server);
            },
    });
    attachments = std::make_shared<LibraryAttachments>(librarySource(library), clock);
}

// Hands the places their way to the rest of the host as callbacks, so they need not know these
// types. Some capture a shared service; those that use the background work, the app lock or the
// search capture the host instead. The background work is made after the places, so its callbacks
// must not be called while the places are being constructed.
places::PlacesNeighbours Host::placesNeighbours() {
    return {
        .signOutAccount = [auth = auth](const std::string& userId) { return auth->signOutAccount(userId); },
        .adoptPendingSession = [auth = auth] { return auth->adoptPendingSession(); },
        .hasLegacySession = [auth = auth] { return hasPendingSession(auth); },
        .setCloudSettings =
            [auth = auth](const places::CloudSettings& settings) {
                // Settings may carry the address with a trailing slash, and sessions are made
                // against the form without it.
                auth->setCloudService(serviceAddress(settings.serviceUrl));
            },
        .addBrowserSignIn = [this] { addBrowserSignIn(); },
        .setWanted = [this](std::vector<std::string> wanted) { background->setWanted(std::move(wanted)); },
        .libraryChanged = [this] { background->libraryChanged(); },
        .report = [this](const std::optional<std::string>& place,
                         std::optional<std::int64_t> waiting) { background->report(place, waiting); },
        .attachments = attachments,
        .emptyAttachments = [attachments = attachments] { attachments->empty(); },
        .compileRules = [this](const std::string& host) { return compileRules(host); },
        .ruleListsFor = [this](const std::optional<std::string>& place,
                               ViewRole role) { return ruleListsFor(localRules, place, role); },
        .configureWebView = configureWebView,
        .onCloudStatus =
            [cloud = cloud](std::function<void(json::Json status)> hook) {
                // Sets the cloud's one status hook, so a second call replaces the first listener.
                cloud->onStatus = [hook = std::move(hook)](const json::Json& status) { hook(status); };
            },
        .watchReach =
            [reach = reach](std::function<void(std::string place)> hook) {
                // The hook is set before the start, so a change found right away is not missed.
                reach->onChange = [hook = std::move(hook)](const std::string& place) { hook(place); };
                reach->start();
            },
        .startAppLock = [this] { appLock->start(); },
        .forgetSearchPlace = [this](const std::string& place) { return forgetSearchPlace(place); },
    };
}

// Adds the method at the places' request and not with the other desktop methods. The method table
// must exist by then, so this can't be called before wire has made it.
void Host::addBrowserSignIn() {
    desktopMethods->add("signInInBrowser", [this](json::Json options, DesktopRouter& router) {
        // The page may have no window provider at all, or one that returns no window; the sign-in
        // then gets a null window.
        auto window = router.context().window ? router.context().window() : nullptr;
        return shellMethods::signInInBrowser(std::move(options), std::move(window), *webAuth,
                                             serviceAddress(config.appOrigin()), browserSignIn);
    });
}

// The host name is taken by value, so it lives in the coroutine while that is suspended. The
// result is kept in localRules, from which ruleListsFor picks the lists for a view, so views made
// earlier are answered without it.
Task<void> Host::compileRules(std::string serviceHost) {
    if (localRulesAhead)
        localRules = co_await localRulesAhead->list(std::move(serviceHost));
    else
        localRules = co_await compileLocalRules(loop, std::move(serviceHost), engine.ruleStore());
}

// Makes the places, then the two parts that need them: the background sync, which runs its runners
// through them, and the account services. The web callbacks use the factory and the scheme, which
// wire makes only afterwards, so the constructors here must not call them.
void Host::wirePlaces() {
    places = std::make_shared<places::Places>(places::Places::Parts{
        .loop = loop,
        .library = library,
        .saved = *savedPlaces,
        .defaults = config.appDefaults(),
        .keychain = KeychainItems(keychain, customFolderOf(config)),
        .keys = *keys,
        .reminders = *reminders,
        .environment = cloudEnvironment(config),
        .configuration = {},
        .serviceUrl = config.appOrigin(),
        .web = {
            .makeWebView =
                [this](const std::optional<std::string>& place, ViewRole role, const Bootstrap& boot,
                       ViewFrame frame) {
                    // Looks for the front window each time it is asked, since a view can outlive
                    // the window that was in front when it was made.
                    auto front = [this]() -> std::shared_ptr<Window> {
                        const auto main = windows->frontMain();
                        return main ? main->window() : nullptr;
                    };
                    return factory->makeWebView(place, role, boot, front, frame);
                },
            .setContentRules =
                [this](WebViewFactory::ContentRuleProvider provider) {
                    // Replaces the factory's single provider, unlike the configuration hooks
                    // below, which add up.
                    factory->contentRuleProvider = std::move(provider);
                },
            .addConfigurationHook =
                [this](WebViewFactory::ConfigurationHook hook) {
                    factory->configurationHooks.push_back(std::move(hook));
                },
            .setLibraryFiles =
                [this](std::shared_ptr<LibraryFiles> files) { scheme->setFiles(std::move(files)); },
        },
        .neighbours = placesNeighbours(),
        .runningTests = config.isRunningTests(),
    });
    // Takes the places, the service client and the saved places by reference, so the destructor
    // drops it ahead of them.
    background = std::make_unique<background::BackgroundSync>(background::BackgroundSync::Options{
        .loop = loop,
        .clock = clock,
        .runners = *places,
        .polling = {
            .activity = appActivity,
            .http = *serviceClient,
            .places = *savedPlaces,
            .accountBackendToken =
                [auth = auth](const std::string& userId) { return auth->accountBackendToken(userId); },
            .offline = [] { return networkGate().isInstalled(); },
            .buildFile = [this] { return config.buildInfo(); },
        },
        .settings = background::BackgroundSettings::process(),
    });
    // The callbacks share ownership of the places, so these services keep them alive until they
    // are released themselves.
    accounts = std::make_shared<const shellMethods::AccountServices>(shellMethods::AccountServices{
        .auth = auth,
        .places = savedPlaces,
        .keys = keys,
        .signOutPlace =
            [places = places](std::string place) { return places->signOut(std::move(place), std::nullopt); },
        .switchPlace =
            [places = places](std::string place, std::string path) {
                places->switchPlace(std::move(place), path, false, true);
            },
    });
}

// The model providers get a client of their own, apart from the one used for accounts. It follows
// the same offline gate.
void Host::wireAssistant(const HostOptions& options) {
    providerClient = std::make_unique<SoupHttpClient>(
        loop, [] { return networkGate().isInstalled(); },
        "Quorin (+https://" + std::string(ShellServer::hostedDomains[0]) + ")");
    // The provider keys are read under the custom data folder's keychain items, like the
    // account's. Without endpoints in the options the public hosts are used.
    assistant = std::make_shared<ai::Assistant>(ai::Assistant::Parts{
        .http = *providerClient,
        .keys = ai::ProviderKeys(KeychainItems(keychain, customFolderOf(config))),
        .onDevice = onDeviceModel,
        .endpoints = options.providerEndpoints.value_or(ai::ProviderEndpoints::publicHosts()),
    });
}

// A waiting browser sign-in gets the first look. If it takes the address, the delegate never sees
// it, so the end of a sign-in isn't opened as a link.
void Host::openURL(const std::string& url) {
    if (webAuth->deliver(url)) return;
    delegate->receiveURL(url);
}

// Closes what could hold up a quit, then the library, and returns whether the library finished in
// time. A repeated call, such as the destructor's, does no work and returns the first call's
// answer.
bool Host::stop() {
    if (std::exchange(stopped, true)) return drained;
    // A keychain call waiting on a prompt or a silent service would hold the queue below.
    keychain.stop();
    // A chooser left open would keep its page's call waiting past the windows.
    if (systemFolderPicker) systemFolderPicker->stop();
    if (systemFileSaver) systemFileSaver->stop();
    // A quit that cannot wait for the library ends the process before the destructors run.
    if (quickLook) quickLook->cleanUp();
    // The windows may still be on screen, and their events must not reach parts that are about to
    // go.
    for (const auto& controller : windows->mains())
        controller->window()->setHandlers({});
    // The watcher and the library's state go on the queue; a job still running there (a long
    // encryption job, a keychain call) gets until the bound, since a quit may not wait longer.
    auto closed = std::make_shared<std::promise<void>>();
    // The wait below can give up while the job is still queued. The job therefore shares ownership
    // of the promise and the library and uses nothing of this call's stack.
    auto done = closed->get_future();
    libraryQueue.post([library = library, closed] {
        // The hooks are cleared on the queue itself, before the library closes, so that closing it
        // sets off no more reports.
        library->onChanges = nullptr;
        library->onCloudWant = nullptr;
        library->closeLibrary();
        closed->set_value();
    });
    // Readers kept open hold the closed library's key.
    attachments->empty();
    // False means that the job hasn't finished within the bound and the library may still be open.
    drained = done.wait_for(stopBound) == std::future_status::ready;
    return drained;
}

// The order is deliberate and runs roughly against that of wire: a part that holds a reference
// goes before the part it refers to. Resetting a shared pointer gives up only the host's share, so
// the object may live on in another owner.
Host::~Host() {
    // Does nothing if the quit has already called it; otherwise the library is closed here, before
    // its users are taken apart.
    stop();
    memoryMonitor.reset();
    // The app lock is told to let go of the covers before they are destroyed.
    appLock->useCovers(nullptr);
    lockCovers.reset();
    // From here on a change of activity can't refresh the menu actions that go below.
    becameActive.reset();
    resignedActive.reset();
    downloads.reset();
    notificationResponses.reset();
    menuActions.reset();
    dockActions.reset();
    mainMenu.reset();
    appActions.reset();
    zoom.reset();
    pageChrome.reset();
    launcherEntry.reset();
    delegate.reset();
    floats.reset();
    quickAdd.reset();
    statusItem.reset();
    menuBarNote.reset();
    // The state outlives the title bar and would otherwise keep a pointer to freed memory.
    desktopState.titleBar = nullptr;
    windowRestore.reset();
    titleBar.reset();
    accounts.reset();
    // Goes before the places, as it runs its runners through a reference to them.
    background.reset();
    places.reset();
    // Refers to the window manager, so it goes first.
    navigation.reset();
    windows.reset();
    factory.reset();
    attachments.reset();
    serverAdding.reset();
    reach.reset();
    cloud.reset();
    auth.reset();
    // Sign-in and the cloud drives hold this and the service client by reference, and both have
    // been let go above.
    webAuth.reset();
    serviceClient.reset();
    reminders.reset();
    fetches.reset();
    // Follows the page fetches, which were built on it by reference.
    fetchClient.reset();
    localServers.reset();
    keys.reset();
    // Dropped after the accounts, the background work and the keys, which read the saved places.
    savedPlaces.reset();
    scheme.reset();
    // The last owner of the library lets it go on its queue, then the watcher's loop goes.
    libraryQueue.sync([this] {
        // Runs after any job left over from stop, however long that takes, because the queue gets
        // to this only when that one is done.
        library.reset();
        libraryLoop.reset();
    });
}

} // namespace quorin
