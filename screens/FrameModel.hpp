#pragma once
// The model of one main window over its place's engine client: five standing subscriptions, the
// window's tabs, the engine's gate, the note the engine's page holds, toasts and the engine's
// events. Main thread only. It runs from create() until stop(); releasing it stops nothing, and
// its tasks end at their next wake-up once it is gone.
#include "screens/FrameHost.hpp"
#include "screens/FrameToast.hpp"
#include "screens/LiveEngines.hpp"
#include "screens/TabsModel.hpp"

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

    std::shared_ptr<ValueStore<contract::NotesMetaValue>> tabMeta;
    std::vector<std::string> tabMetaIds;
    std::optional<CancelToken> tabMetaToken;
    std::optional<CancelToken> closeNoteToken;
    CancelToken eventsToken;
    CancelToken spaceToken;
};

} // namespace quorin
