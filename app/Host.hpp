#pragma once
// The program's object graph, made in one place: the program, the browser tests and the
// process tests build it the same way. It is built in dependency order (loops and queues
// before the services that post to them); stop() ends the services' work (windows, the
// library's watcher and jobs, keychain calls, folder choosers) and the destructor then takes
// the objects down in the reverse order.
#include "app/GtkDragOut.hpp"
#include "app/GtkFileSaver.hpp"
#include "app/GtkFolderPicker.hpp"
#include "app/GtkLockCovers.hpp"
#include "app/GtkMenuActions.hpp"
#include "app/GtkPreviewWindow.hpp"
#include "app/MenuPopover.hpp"
#include "app/WebKitDownloads.hpp"
#include "platform/BackgroundSpelling.hpp"
#include "platform/BrowserWebAuthSession.hpp"
#include "platform/Clock.hpp"
#include "platform/DisplayClipboard.hpp"
#include "platform/EnchantSpelling.hpp"
#include "platform/GLibRunLoop.hpp"
#include "platform/GioMemoryMonitor.hpp"
#include "platform/GlobalKeys.hpp"
#include "platform/GnomeSearchProvider.hpp"
#include "platform/GtkAppActivity.hpp"
#include "platform/InotifyDirWatch.hpp"
#include "platform/Keychain.hpp"
#include "platform/LogindActivityGuard.hpp"
#include "platform/NautilusPreviewer.hpp"
#include "platform/Notifications.hpp"
#include "platform/OwnerCheck.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/ServiceBrowser.hpp"
#include "platform/SessionEvents.hpp"
#include "platform/Sleeper.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/SqliteSearchIndex.hpp"
#include "platform/Subscription.hpp"
#include "platform/TesseractRecognizer.hpp"
#include "platform/UnityLauncherEntry.hpp"
#include "platform/WebKitEngine.hpp"
#include "platform/WorkQueue.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppScheme.hpp"
#include "shell/DesktopAsks.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/DesktopServices.hpp"
#include "shell/DesktopState.hpp"
#include "shell/FloatWindows.hpp"
#include "shell/FolderPicker.hpp"
#include "shell/HostConfiguration.hpp"
#include "shell/HotKey.hpp"
#include "shell/LoginItem.hpp"
#include "shell/MemoryRelief.hpp"
#include "shell/MenuBarNoteHost.hpp"
#include "shell/Navigation.hpp"
#include "shell/PageChrome.hpp"
#include "shell/PagePolicy.hpp"
#include "shell/QuickAddPanel.hpp"
#include "shell/QuickLook.hpp"
#include "shell/ShellAccountMethods.hpp"
#include "shell/ShellChrome.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/ShellServerMethods.hpp"
#include "shell/StatusItem.hpp"
#include "shell/TextRecognition.hpp"
#include "shell/TitleBar.hpp"
#include "shell/WebViewFactory.hpp"
#include "shell/WindowManager.hpp"
#include "shell/WindowRestore.hpp"
#include "shell/accounts/ShellAuth.hpp"
#include "shell/ai/Assistant.hpp"
#include "shell/attachments/LibraryAttachments.hpp"
#include "shell/background/BackgroundSync.hpp"
#include "shell/calls/CallRecorder.hpp"
#include "shell/drag/DragOut.hpp"
#include "shell/fetch/PageFetches.hpp"
#include "shell/keys/E2eeKeys.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/lock/AppLock.hpp"
#include "shell/menus/AppActions.hpp"
#include "shell/menus/DockActions.hpp"
#include "shell/menus/MainMenu.hpp"
#include "shell/menus/PageZoom.hpp"
#include "shell/notifications/NotificationResponses.hpp"
#include "shell/places/Places.hpp"
#include "shell/places/SavedPlaces.hpp"
#include "shell/reminders/LocalReminders.hpp"
#include "shell/rules/LocalRules.hpp"
#include "shell/search/NoteQueryService.hpp"
#include "shell/search/Spotlight.hpp"
#include "shell/servers/LocalServers.hpp"
#include "shell/servers/ServerReach.hpp"
#include "shell/servers/ServerRecordForms.hpp"
#include "shell/sharing/Sharing.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

namespace menunote {
struct ScreenshotParts;
}

struct HostOptions {
    // Data folder, web bundle, origins: everything that derives from the environment.
    HostConfiguration& config;
    // The application the main windows belong to.
    GtkApplication* application;
    // None: the Secret Service.
    Keychain* keychain = nullptr;
    // None: nothing is staged for "/_import/" addresses.
    std::shared_ptr<StagedFiles> staging = {};
    // None: the application's own policy.
    PagePolicy pagePolicy = {};
    // None: this computer's name.
    std::optional<std::string> deviceName = {};
    // None: the system's folder chooser.
    std::shared_ptr<FolderPicker> folderPicker = {};
    // None: the system's save panel.
    std::shared_ptr<FileSaver> fileSaver = {};
    // None: the desktop's notifications.
    std::shared_ptr<Notifications> notifications = {};
    // None: the Avahi daemon on the system bus.
    std::shared_ptr<ServiceBrowser> serviceBrowser = {};
    // None: the desktop's default browser shows sign-in pages.
    BrowserWebAuthSession::UriOpener openInBrowser = {};
    // None: the cloud drives' requests go to their own hosts through the program's client.
    HttpClient* cloudHttp = nullptr;
    // None: the assistant's providers at their own public hosts.
    std::optional<ai::ProviderEndpoints> providerEndpoints = {};
    // None: GTK's save chooser, alerts and recent files for downloads.
    std::shared_ptr<DownloadDesktop> downloadDesktop = {};
    // None: the microphone and the default output's sound, through the sound server.
    std::shared_ptr<AudioCapture> audioCapture = {};
    // None: our own share popover and WebKit's print dialog.
    std::shared_ptr<desktop::ShareChooser> shareChooser = {};
    std::shared_ptr<desktop::Printer> printer = {};
    // None: logind and the screensaver on the desktop's buses.
    std::shared_ptr<SessionEvents> sessionEvents = {};
    // None: polkit confirms the owner.
    std::shared_ptr<OwnerCheck> ownerCheck = {};
};

class Host {
  public:
    // How long stopping waits for the library's queue before it gives up on an orderly end.
    static constexpr std::chrono::milliseconds stopBound{1500};

    explicit Host(HostOptions options);
    // Stops first when stop() was not called.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // An address the application was opened with: a sign-in's callback ends its flow, any
    // other goes to the application's links.
    void openURL(const std::string& url);

    // Cancels keychain calls, closes folder choosers, detaches the windows, closes the library
    // on its queue and waits for the queue within stopBound. False when the queue is still
    // busy: the objects cannot be torn down safely then, and the caller should end the process
    // instead.
    bool stop();

    HostConfiguration& config;
    GLibRunLoop loop;
    WorkQueue work{"com.quorin.app-scheme", 4};
    SerialQueue libraryQueue{"com.quorin.library"};
    // The library watcher's timers run on the library queue.
    std::unique_ptr<GLibRunLoop> libraryLoop;
    InotifyDirWatch folders{libraryQueue.context()};
    std::unique_ptr<Keychain> secretKeychain;
    Keychain& keychain;
    SystemClock clock;
    ThreadSleeper sleeper;
    LogindActivityGuard activity;
    GtkAppActivity appActivity;
    std::shared_ptr<LibraryService> library;
    // The cloud drives and the cloud libraries' local mirror, in the data folder.
    std::shared_ptr<ShellCloud> cloud;
    // The system's chooser, when no other picker was given; stopping closes what it shows.
    std::shared_ptr<GtkFolderPicker> systemFolderPicker;
    std::shared_ptr<FolderPicker> folderPicker;
    // The same for the save panel.
    std::shared_ptr<GtkFileSaver> systemFileSaver;
    std::shared_ptr<FileSaver> fileSaver;
    std::shared_ptr<Notifications> notifications;
    // The saved places list and the services that act for the calling page's place.
    ServerRecordForms serverForms;
    std::unique_ptr<places::SaveTargets> saveTargets;
    std::shared_ptr<places::SavedPlaces> savedPlaces;
    std::shared_ptr<E2eeKeys> keys;
    std::shared_ptr<LocalServers> localServers;
    // The pages' fetches of public sites have a client of their own: no session, no cookies.
    std::unique_ptr<SoupHttpClient> fetchClient;
    std::shared_ptr<PageFetches> fetches;
    std::shared_ptr<LocalReminders> reminders;
    // Sessions, server documents and polls: no cookies, no cache, each request's own redirects.
    std::unique_ptr<SoupHttpClient> serviceClient;
    std::unique_ptr<BrowserWebAuthSession> webAuth;
    std::shared_ptr<ShellAuth> auth;
    std::shared_ptr<ServerReach> reach;
    std::shared_ptr<const shellMethods::ServerAdding> serverAdding;
    std::shared_ptr<LibraryAttachments> attachments;
    // The assistant's provider requests have a client of their own: no cookies, no redirects.
    std::unique_ptr<SoupHttpClient> providerClient;
    ai::UnsupportedOnDeviceModel onDeviceModel;
    std::shared_ptr<ai::Assistant> assistant;
    // The rule list that keeps library views off the hosted service, once compiled; outside
    // tests its compilation begins while the host is built.
    std::shared_ptr<ContentRuleList> localRules;
    std::unique_ptr<LocalRulesAhead> localRulesAhead;
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    std::shared_ptr<AppScheme> scheme;
    WebKitEngine engine;
    // What the pages report to the desktop, and the desktop methods other services add; they
    // outlive the views whose routers use them.
    DesktopState desktopState;
    // The global shortcut (grabs on the X server; none on Wayland), spelling and notifications
    // the desktop calls use.
    std::unique_ptr<GlobalKeys> globalKeys;
    std::unique_ptr<HotKey> hotKey;
    std::unique_ptr<BackgroundSpelling> spelling;
    std::unique_ptr<SpellChecker> spellChecker;
    DesktopServices desktopServices;
    std::unique_ptr<DesktopAsks> desktopAsks;
    std::unique_ptr<DesktopMethods> desktopMethods;
    // Text recognition in the pictures the pages send.
    TesseractRecognizer textRecognizer;
    std::unique_ptr<TextRecognition> textRecognition;
    // Previews of the files pages send; the previewers outlive the service that uses them.
    std::unique_ptr<GtkPreviewWindow> previewWindow;
    std::unique_ptr<NautilusPreviewer> desktopPreviewer;
    std::unique_ptr<QuickLook> quickLook;
    std::unique_ptr<DisplayClipboard> clipboard;
    // Notes and text dragged out of the pages as files, and the GTK drags that carry them.
    std::unique_ptr<drag::DragOut> dragOut;
    std::unique_ptr<GtkDragOut> gtkDragOut;
    std::unique_ptr<WebViewFactory> factory;
    std::unique_ptr<WindowManager> windows;
    std::unique_ptr<Navigation> navigation;
    std::shared_ptr<places::Places> places;
    std::unique_ptr<background::BackgroundSync> background;
    std::shared_ptr<const shellMethods::AccountServices> accounts;
    std::shared_ptr<AppDelegate> delegate;
    LoginItem loginItem = LoginItem::forThisProgram();
    // The login item changes off the main thread; joined before the item goes.
    WorkQueue loginQueue{"com.quorin.login-item", 1};
    // The shell's hooks and the desktop settings' effects; other parts fill its hooks.
    std::unique_ptr<ShellChrome> chrome;
    MemoryRelief memoryRelief;
    // Made when launching has finished, outside tests.
    std::unique_ptr<GioMemoryMonitor> memoryMonitor;
    // Floating note windows, one per note.
    std::unique_ptr<FloatWindows> floats;
    // The quick-add panel; its `toggle` is what the quick-add shortcut runs.
    std::unique_ptr<QuickAddPanel> quickAdd;
    // The menu-bar note's host and the tray icon.
    std::unique_ptr<MacMenuBarNote> menuBarNote;
    std::unique_ptr<StatusItem> statusItem;
    // Opens or closes the menu-bar note, or shows the main window while no mode is chosen: what
    // the global shortcut, the menu's command and a click on the tray icon do.
    void toggleMenuBarNote();
    // The menu-bar note's panel for its host, on the program's windows.
    std::unique_ptr<MenuBarNote> makeMenuBarNote(MenuBarNoteHost& host);
    std::shared_ptr<menunote::ScreenshotParts> screenshotParts();
    // What the status menu needs of the menus and the places; unset: those entries do nothing.
    struct StatusHooks {
        std::function<void(const std::string& id)> perform;
        std::function<void(const std::string& path, const std::optional<std::string>& place)>
            switchPlaceInPage;
        std::function<std::vector<std::string>()> placeIds;
        std::function<std::optional<std::string>(const std::string& place)> placeTitle;
    } statusHooks;
    // The main windows remembered in the data folder, and the chrome the pages draw around.
    std::unique_ptr<TitleBar> titleBar;
    std::unique_ptr<WindowRestore> windowRestore;

    // The application is about to quit: what must outlive it is written now.
    void willQuit();
    // The pages' chrome, page zoom and the menus; the menus' actions join the application when
    // launching has finished.
    // The launcher's badge and quicklist.
    std::unique_ptr<UnityLauncherEntry> launcherEntry;
    std::unique_ptr<PageChrome> pageChrome;
    std::unique_ptr<menus::PageZoom> zoom;
    std::unique_ptr<menus::AppActions> appActions;
    std::unique_ptr<menus::MainMenu> mainMenu;
    std::unique_ptr<menus::DockActions> dockActions;
    std::unique_ptr<GtkMenuActions> menuActions;
    // The menus in a popover, on F10.
    std::unique_ptr<MenuPopover> menuPopover;
    // System search: our own index in the data folder, what the pages put in it, and the
    // desktop's search provider and the note query on the application's bus connection (none
    // without one).
    std::unique_ptr<SqliteSearchIndex> searchIndex;
    std::shared_ptr<search::Spotlight> spotlight;
    std::unique_ptr<GnomeSearchProvider> searchProvider;
    std::unique_ptr<search::NoteQueryService> noteQuery;
    // What a click on a notification does.
    std::unique_ptr<NotificationResponses> notificationResponses;
    // The web views' downloads and what they need of the desktop.
    std::shared_ptr<DownloadDesktop> downloadDesktop;
    std::unique_ptr<WebKitDownloads> downloads;
    // Sharing and printing pages, with the files shared staged in the private temporary folder.
    std::shared_ptr<desktop::ShareChooser> shareChooser;
    std::shared_ptr<desktop::Printer> printer;
    std::unique_ptr<files::PrivateTemp> privateTemp;
    std::shared_ptr<desktop::Sharing> sharing;
    // The program's quit path, for the Quit item; set by the application.
    std::function<void()> quit;
    // The call recording of the pages.
    std::unique_ptr<CallRecorder> callRecorder;
    // The app lock: sleep, screen lock and user switches, the owner's confirmation, and the covers.
    std::shared_ptr<SessionEvents> sessionEvents;
    std::shared_ptr<OwnerCheck> ownerCheck;
    std::shared_ptr<lock::AppLock> appLock;
    std::unique_ptr<GtkLockCovers> lockCovers;

  private:
    void wireDesktopServices();
    void wireChrome();
    void wire(const HostOptions& options);
    void wirePlaceServices(const HostOptions& options);
    void wireAccounts(const HostOptions& options);
    void wirePlaces();
    void wireAssistant(const HostOptions& options);
    void wireQuickLook();
    void wireClipboard();
    void wireMenus(GtkApplication* application);
    void wireNotifications();
    void wireDownloads(const HostOptions& options);
    places::PlacesNeighbours placesNeighbours();
    Task<void> compileRules(std::string serviceHost);
    void addBrowserSignIn();
    // The browser sign-in in progress; a new one ends it.
    CancelToken browserSignIn;
    void wireFloats(const HostOptions& options);
    void wireQuickAdd(const HostOptions& options);
    void wireStatus();
    void wireDock();
    void wireSearch();
    void wireShare(const HostOptions& options);
    Task<void> forgetSearchPlace(std::string place);
    void wireRecognition();
    void wireCalls(const HostOptions& options);
    void wireDragOut();
    void wireAppLock(const HostOptions& options);
    void wireLockCovers();
    StatusMenuSources statusSources();

    GtkApplication* application = nullptr;
    void wireWindowChrome();
    void connectParts();

    Subscription becameActive;
    Subscription resignedActive;
    bool stopped = false;
    bool drained = false;
};

} // namespace quorin
