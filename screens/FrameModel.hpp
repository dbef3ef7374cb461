#pragma once
// The model of one main window over its place's engine client: five standing subscriptions, the
// window's tabs, the engine's gate, the note the engine's page holds, toasts and the engine's
// events. Main thread only. It runs from create() until stop(); releasing it stops nothing, and
// its tasks end at their next wake-up once it is gone.
#include "screens/FolderTree.hpp"
#include "screens/FrameDeviceLock.hpp"
#include "screens/FrameHost.hpp"
#include "screens/FrameToast.hpp"
#include "screens/LiveEngines.hpp"
#include "screens/NoteDragItem.hpp"
#include "screens/SidebarLayoutStore.hpp"
#include "screens/SidebarModel.hpp"
#include "screens/TabsModel.hpp"

#include "design/CardItems.hpp"
#include "design/WebLineLayout.hpp"
#include "engine/EngineClient.hpp"
#include "engine/ValueStore.hpp"

#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include "ui/Observable.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorin {

class FrameModel : public std::enable_shared_from_this<FrameModel> {
  public:
    // A folder the assistant panel takes as the subject of its conversation.
    struct AskAbout {
        std::string id;
        std::string name;
        bool operator==(const AskAbout&) const = default;
    };
    struct Environment {
        RunLoop& loop;
        const Clock& clock;
        LiveEngines& engines;
        // Given the engine's requester unless it has one.
        WebLineLayout& layout;
        TabCodes codes = randomTabCode;
    };

    static constexpr std::chrono::seconds toastTime{4};
    static constexpr std::chrono::seconds toastWithActionTime{7};
    static constexpr std::size_t maxToasts = 3;
    static constexpr std::size_t maxOtherTabs = 50;
    static constexpr std::size_t maxBriefIds = 200;
    static constexpr double barHeight = 60;
    // Posted on the program's signal bus to ask the assistant page to focus its composer.
    static constexpr std::string_view focusAiComposer = "QuorinAiFocusComposer";

    // Opens the subscriptions, starts the client, the event loop and the space observer, and
    // joins the live engines.
    static std::shared_ptr<FrameModel> create(std::shared_ptr<EngineClient> client, Environment environment);
    FrameModel(const FrameModel&) = delete;
    FrameModel& operator=(const FrameModel&) = delete;

    // Ends the tasks, then the subscriptions, leaves the live engines and stops the client. The
    // state stays as it was for the views.
    void stop();

    const std::shared_ptr<EngineClient> client;
    const std::shared_ptr<TabsModel> tabs;
    std::weak_ptr<FrameHost> host;
    // When set, search routes run in the command palette instead of a tab.
    std::function<void(const std::string&)> searchInPalette;
    std::chrono::nanoseconds keepNoteMounted = std::chrono::seconds(30);
    std::chrono::steady_clock::time_point windowResizedAt{};
    // Set by the views: a picture of the active tab, taken before the tab overview covers it.
    std::function<void()> captureTab;
    // Set while the note tools' find is on screen: steps its match; false when there is none.
    std::function<bool(int)> stepSidebarFind;

    std::shared_ptr<ValueStore<contract::SessionValue>> session;
    std::shared_ptr<ValueStore<contract::HomeValue>> home;
    std::shared_ptr<ValueStore<contract::FoldersTreeValue>> folders;
    std::shared_ptr<ValueStore<contract::SyncStatusValue>> sync;
    std::shared_ptr<ValueStore<contract::PlacesValue>> places;

    // Observed state; every read is noted by the tracker in charge.
    const std::map<std::string, contract::NoteMeta>& noteMeta() const { return noteMeta_.get(); }
    const std::optional<contract::EditorStateEvent>& editorState() const { return editorState_.get(); }
    const std::optional<contract::EditorPanel>& editorPanel() const { return editorPanel_.get(); }
    const std::map<std::string, contract::NoteToolsEvent>& noteTools() const { return noteTools_.get(); }
    const std::optional<std::string>& shownNote() const { return shownNote_.get(); }
    const std::optional<std::string>& drawnNote() const { return drawnNote_.get(); }
    const std::optional<std::string>& gate() const { return gate_.get(); }
    const std::optional<contract::GateChangedEvent>& lastGateEvent() const { return lastGateEvent_.get(); }
    bool gateSeen() const { return gateSeen_.get(); }
    const std::vector<FrameToast>& toasts() const { return toasts_.get(); }
    const std::optional<contract::NotificationsValue>& notifications() const { return notifications_.get(); }
    bool notificationsUnavailable() const { return notificationsUnavailable_.get(); }
    bool focusMode() const { return focusMode_.get(); }
    void setFocusMode(bool on) { focusMode_.set(on); }

    // Window state the views read and set.
    const std::set<std::string>& floatingNotes() const { return floatingNotes_.get(); }
    void setFloatingNotes(std::set<std::string> ids) { floatingNotes_.set(std::move(ids)); }
    bool sidebarCollapsed() const { return sidebarCollapsed_.get(); }
    void setSidebarCollapsed(bool on) { sidebarCollapsed_.set(on); }
    bool sidebarFloats() const { return sidebarFloats_.get(); }
    void setSidebarFloats(bool on) { sidebarFloats_.set(on); }
    bool sidebarOverlayShown() const { return sidebarOverlayShown_.get(); }
    void setSidebarOverlayShown(bool on) { sidebarOverlayShown_.set(on); }
    bool noteToolsShown() const { return noteToolsShown_.get(); }
    void setNoteToolsShown(bool on) { noteToolsShown_.set(on); }
    // Each screen's card toolbar under the view key of its route; an entry stays once published,
    // and a later publication by the same screen replaces it.
    const std::map<std::string, CardItems>& cardItems() const { return *cardItems_.get(); }
    void publishCardItems(const std::string& owner, CardItems items);
    // The card's search field takes focus each time this changes.
    int barSearchFocus() const { return barSearchFocus_.get(); }
    void setBarSearchFocus(int value) { barSearchFocus_.set(value); }
    // None on Linux, where the owner has no fingerprint unlock to offer; every assignment is news.
    const std::optional<TouchIdHook>& touchId() const;
    void setTouchId(std::optional<TouchIdHook> hook);

    // Derived state, computed on each read.
    std::vector<SidebarNode> sidebar() const;
    std::optional<contract::NoteMeta> activeNote() const;
    std::string spaceName() const;
    std::string accountName() const;
    std::int64_t unreadCount() const;
    FrameRoute route() const { return tabs->activeRoute(); }
    const RouteHistory& history() const { return tabs->active().history; }
    // Focus mode hides the sidebar only while a note is shown.
    bool sidebarHidden() const;
    void toggleSidebar();
    void floatNote(const std::string& id);
    std::shared_ptr<ValueStore<contract::GraphViewsValue>> dnaViews();
    SidebarLayoutStore& sidebarLayout();

    // Navigation and tab commands. Whatever may change the active tab ends in syncShownNote();
    // changes of the layout alone tell the owner instead.
    void open(const FrameRoute& route, TabsModel::Opening opening = TabsModel::Opening::newTab,
              std::optional<std::string> title = std::nullopt, std::optional<std::string> icon = std::nullopt,
              bool fromPage = false);
    void openInBackground(const FrameRoute& route, std::optional<std::string> title = std::nullopt,
                          bool fromPage = false);
    bool canGoBack() const { return tabs->canGoBack(); }
    void goBack();
    void goForward();
    void selectTab(const std::string& id);
    void selectTab(int number);
    void nextTab(int step);
    // None closes the active tab.
    void closeTab(std::optional<std::string> id = std::nullopt);
    void closeOtherTabs(const std::string& id);
    void closeTabsToTheRight(const std::string& id);
    void closeTabsToTheLeft(const std::string& id);
    void closeAllTabs();
    void reopenClosedTab();
    void setTabPinned(const std::string& id, bool pinned);
    void moveTab(const std::string& id, int index);
    void joinNote(const std::string& note, const std::string& tab);
    // No gap splits the tab completely.
    void unjoinTab(const std::string& tab, std::optional<int> gap = std::nullopt);
    void movePane(const std::string& tab, int from, int to);
    void detachPane(const std::string& note, const std::string& tab);
    void setPaneSizes(const std::optional<std::vector<double>>& sizes, const std::string& tab);
    void restore(const TabsModel::Saved& saved);
    int screenReloads() const { return screenReloads_.get(); }
    void reloadScreen() { screenReloads_.set(screenReloads_.peek() + 1); }
    bool overviewShown() const { return overviewShown_.get(); }
    // Showing the overview takes the active tab's picture first.
    void setOverviewShown(bool shown);

    // Commands on notes, tasks, folders, notifications and settings. They return at once; a
    // refusal becomes an error toast, and nothing shows success.
    void newNote(std::optional<std::string> folder = std::nullopt,
                 std::optional<std::string> templateId = std::nullopt);
    // These two run in the caller's task and throw the engine's failure to it, showing nothing.
    Task<std::string> newNoteWithText(std::string text);
    Task<contract::TaskCreateResult> addTask(std::string text, std::optional<std::string> dueDate);
    void notificationAction(std::string id, std::string action, std::optional<std::string> text,
                            std::optional<std::string> thread);
    void setAppearance(contract::SettingsUpdateArgs::Appearance appearance);
    void newFolder(std::string name, std::optional<std::string> parent, bool open);
    void star(std::vector<std::string> ids, bool starred);
    void archive(std::vector<std::string> ids, bool archived);
    // Trashed notes leave the tabs, their histories and the closed stack's order alone otherwise.
    void trash(std::vector<std::string> ids);
    void switchSpace(std::string space);
    void refresh();
    void runCatchUp();
    // Asks the page to get a note ready unless it holds it or shows a note already.
    void prepare(std::string id);
    // Sent only while the active tab shows a note.
    template <class Spec> void editor(Spec spec) {
        if (!tabs->activeRoute().isNote()) return;
        perform(editorWork(client, std::move(spec)));
    }
    void noteMenu(contract::NoteMenuAction action);
    void markNotificationsRead(std::vector<std::string> ids);
    void markAllNotificationsRead();
    bool noteLocked() const;
    bool canLockNote() const;

    // Moves. Refused moves are told at once and never sent; the commands run one after another.
    void moveNotes(std::vector<std::string> ids, std::optional<std::string> to);
    void moveItems(const std::vector<NoteDragItem>& items, std::string to, std::string name);
    void moveFolder(std::string folder, std::optional<std::string> into, std::optional<std::string> after);

    // The assistant, help and find.
    bool askAiOpen() const { return askAiOpen_.get(); }
    void setAskAiOpen(bool open) { askAiOpen_.set(open); }
    const std::optional<AskAbout>& askAbout() const { return askAbout_.get(); }
    void setAskAbout(std::optional<AskAbout> about) { askAbout_.set(std::move(about)); }
    const std::optional<std::string>& askQuestion() const { return askQuestion_.get(); }
    void setAskQuestion(std::optional<std::string> question) { askQuestion_.set(std::move(question)); }
    bool helpAtShortcuts() const { return helpAtShortcuts_.get(); }
    void setHelpAtShortcuts(bool on) { helpAtShortcuts_.set(on); }
    // On a note: the note's own assistant panel; on the assistant page: focus its composer;
    // elsewhere: the window's ask panel opens or closes.
    void askAI();
    void toggleNoteAI();
    void askAI(std::string folderId, std::string name);
    void askAI(std::string question);
    void openHelpShortcuts();
    // False in every state of the client but ready, and while the engine waits behind a gate.
    bool isEngineReady() const;
    // The gate to show: the last gate news, or the handshake's gate before any news.
    std::optional<contract::GateChangedEvent> gateEvent() const;

    // Keeps the engine's page on the active tab's note and the tab titles current; a note left
    // for a tab without one stays in the page for keepNoteMounted.
    void syncShownNote();
    void refreshTitles();
    void loadNotifications();

    void toast(std::string message, FrameToast::Tone tone,
               std::optional<std::string> actionTitle = std::nullopt, FrameToast::Run action = {});
    // At most three toasts stay; each goes after 4 seconds, or 7 with an action button.
    void showToast(FrameToast toast);
    void dismissToast(const std::string& id);
    // The toast goes first, then its action runs; taken by value, since it leaves the list.
    void runToastAction(FrameToast toast);
    // Runs the work; a failure becomes an error toast with its sentence.
    void perform(std::function<Task<void>()> work);
    void retrySync();

  private:
    struct ShownNote {
        std::string id;
        std::optional<std::vector<std::string>> panes;
        std::optional<std::vector<double>> sizes;
        std::vector<contract::PaneTab> tabs;
        bool operator==(const ShownNote&) const = default;
    };

    FrameModel(std::shared_ptr<EngineClient> client, Environment environment);
    void start();

    void handle(const contract::EngineEvent& event);
    void navigate(const contract::NavigateRequestEvent& request);
    void applyPanesChange(const contract::PanesChangeEvent& change);
    void applyNoteMeta(const contract::NoteMeta& meta);
    void applyTabMeta(const std::vector<contract::NoteBrief>& briefs);
    void watchTabMeta();
    void pruneNoteState(std::set<std::string> keeping);
    void followSpace();
    void noteShowFailed(const std::string& id, std::exception_ptr error);
    void runUndo(const contract::ToastUndo& undo);
    // Settings go to the owner and searches to the palette, when there is one to take them.
    bool sentElsewhere(const FrameRoute& route);
    void afterSync(const std::optional<FrameRoute>& route) {
        if (route) syncShownNote();
    }
    void layoutChanged();
    void forgetTrashed(const std::vector<std::string>& ids);
    FolderTree folderTree() const;

    template <class Spec> static Task<void> sendEditor(std::shared_ptr<EngineClient> client, Spec spec) {
        co_await client->editor(std::move(spec));
    }
    template <class Spec>
    static std::function<Task<void>()> editorWork(std::shared_ptr<EngineClient> client, Spec spec) {
        return [client = std::move(client), spec = std::move(spec)] { return sendEditor(client, spec); };
    }
    static Task<void> newNoteTask(std::shared_ptr<FrameModel> self, std::optional<std::string> folder,
                                  std::optional<std::string> templateId, bool fromPage);
    static Task<std::string> newNoteWithTextTask(std::shared_ptr<FrameModel> self, std::string text);
    static Task<void> newFolderTask(std::shared_ptr<FrameModel> self, contract::FolderCreateArgs args,
                                    bool open);
    static Task<void> trashTask(std::shared_ptr<FrameModel> self, std::vector<std::string> ids);
    static Task<void> prepareTask(std::weak_ptr<FrameModel> weak, std::string id);
    static Task<void> markReadTask(std::shared_ptr<FrameModel> self, std::vector<std::string> ids);
    static Task<void> markAllReadTask(std::shared_ptr<FrameModel> self);
    static Task<void> moveItemsTask(std::shared_ptr<FrameModel> self, std::vector<std::string> folders,
                                    std::vector<std::string> notes, std::string to, std::string message);

    static Task<void> eventLoop(std::weak_ptr<FrameModel> weak, std::shared_ptr<EngineEventStream> stream,
                                CancelToken token);
    static Task<void> spaceLoop(std::weak_ptr<FrameModel> weak, RunLoop& loop,
                                std::shared_ptr<ValueStore<contract::SessionValue>> store, CancelToken token);
    static Task<void> showTask(std::weak_ptr<FrameModel> weak, std::string id, contract::NoteShowArgs args);
    static Task<void> closeTask(std::weak_ptr<FrameModel> weak, CancelToken token);
    static Task<void> tabMetaLoop(std::weak_ptr<FrameModel> weak, RunLoop& loop,
                                  std::weak_ptr<ValueStore<contract::NotesMetaValue>> store,
                                  CancelToken token);
    static Task<void> dismissLater(std::weak_ptr<FrameModel> weak, std::string id,
                                   std::chrono::nanoseconds after);
    static Task<void> performTask(std::shared_ptr<FrameModel> self, std::function<Task<void>()> work);
    static Task<void> notificationsTask(std::weak_ptr<FrameModel> weak);

    RunLoop& loop;
    const Clock& clock;
    LiveEngines& engines;
    WebLineLayout& layout;

    ui::Observable<std::map<std::string, contract::NoteMeta>> noteMeta_;
    ui::Observable<std::optional<contract::EditorStateEvent>> editorState_;
    ui::Observable<std::optional<contract::EditorPanel>> editorPanel_;
    // A new map on every publication, so that readers hear of each one.
    ui::Observable<std::shared_ptr<const std::map<std::string, CardItems>>> cardItems_{
        std::make_shared<const std::map<std::string, CardItems>>()};
    ui::Observable<std::map<std::string, contract::NoteToolsEvent>> noteTools_;
    ui::Observable<std::optional<std::string>> shownNote_;
    ui::Observable<std::optional<std::string>> drawnNote_;
    ui::Observable<std::optional<ShownNote>> shownPanes;
    ui::Observable<std::optional<std::string>> gate_;
    ui::Observable<std::optional<contract::GateChangedEvent>> lastGateEvent_;
    ui::Observable<bool> gateSeen_{false};
    ui::Observable<std::vector<FrameToast>> toasts_;
    ui::Observable<std::optional<contract::NotificationsValue>> notifications_;
    ui::Observable<bool> notificationsUnavailable_{false};
    ui::Observable<bool> focusMode_{false};
    ui::Observable<std::set<std::string>> floatingNotes_;
    ui::Observable<bool> sidebarCollapsed_{false};
    ui::Observable<bool> sidebarFloats_{false};
    ui::Observable<bool> sidebarOverlayShown_{false};
    ui::Observable<bool> noteToolsShown_{true};
    ui::Observable<int> barSearchFocus_{0};
    std::optional<TouchIdHook> touchId_;
    ui::Observable<std::uint64_t> touchIdChanges{0};
    ui::Observable<int> screenReloads_{0};
    ui::Observable<bool> overviewShown_{false};
    ui::Observable<bool> helpAtShortcuts_{false};
    ui::Observable<bool> askAiOpen_{false};
    ui::Observable<std::optional<AskAbout>> askAbout_;
    ui::Observable<std::optional<std::string>> askQuestion_;
    std::shared_ptr<ValueStore<contract::GraphViewsValue>> dnaViewsStore;
    std::shared_ptr<SidebarLayoutStore> sidebarLayoutStore;

    std::shared_ptr<ValueStore<contract::NotesMetaValue>> tabMeta;
    std::vector<std::string> tabMetaIds;
    std::optional<CancelToken> tabMetaToken;
    std::optional<CancelToken> closeNoteToken;
    CancelToken eventsToken;
    CancelToken spaceToken;
};

} // namespace quorin
