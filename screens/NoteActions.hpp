#pragma once
// The one way screens change notes and folders in the engine. Each change goes out as one engine
// command; lists show it at once through two pieces of optimistic state (star states, and ids to
// leave out) that stay until the engine's own data has had time to arrive. Outcomes reach the
// person only through the feedback channel, with Undo where a change has an inverse. Main thread
// only; operations never throw, and the settle and Undo tasks they start keep the model alive.
#include "screens/FolderTarget.hpp"
#include "screens/ScreenFeedback.hpp"

#include "engine/EngineClient.hpp"
#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "ui/Observable.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorin {

// Where a folder goes: under a parent (none: the top level), after a sibling.
struct FolderPlace {
    std::optional<std::string> parentId;
    std::optional<std::string> afterId;
};

class NoteActions : public std::enable_shared_from_this<NoteActions> {
  public:
    using Ids = std::vector<std::string>;
    struct Environment {
        RunLoop& loop;
        const Clock& clock;
    };
    // Folders moved in the same user action as notes: their number, for the message, and the
    // caller's own Undo for them.
    struct AlsoFolders {
        std::int64_t folders = 0;
        std::function<void()> undo;
    };
    struct FolderMove {
        std::string id;
        FolderPlace place;
    };

    static std::shared_ptr<NoteActions> make(std::shared_ptr<EngineClient> client, ScreenFeedback feedback,
                                             std::optional<std::string> space, Environment environment);

    ScreenFeedback feedback;
    std::optional<std::string> space;
    // How long optimistic state stays after a successful command.
    std::chrono::nanoseconds settleAfter = std::chrono::seconds(3);

    const ui::Observable<std::map<std::string, bool>>& starOverrides() const { return starOverrides_; }
    const ui::Observable<std::set<std::string>>& hidden() const { return hidden_; }
    bool isStarred(const contract::NoteRow& row) const;
    bool isHidden(const std::string& id) const;
    void unhide(const Ids& ids);

    Task<void> star(Ids ids, bool starred);
    // `leavesList`: the list on screen will not hold the notes afterwards.
    Task<void> archive(Ids ids, bool archived, bool leavesList);
    Task<void> trash(Ids ids);
    Task<void> restore(Ids ids);
    Task<void> deleteForever(Ids ids);

    // `from` is each note's folder now (absent: none), which Undo puts it back into.
    Task<void> move(Ids ids, FolderTarget to, std::map<std::string, std::optional<std::string>> from,
                    bool leavesList, std::optional<AlsoFolders> also = std::nullopt);
    Task<void> copy(Ids ids, contract::SpaceInfo into, FolderTarget folder);
    Task<std::optional<std::string>> duplicate(std::string id);
    Task<void> removeFromRecent(Ids ids);
    Task<std::optional<std::string>> create(std::optional<std::string> folderId,
                                            std::optional<std::string> templateId,
                                            std::optional<std::string> title);
    Task<std::optional<std::string>> createTemplate();
    Task<void> reorder(std::string id, std::optional<std::string> after, contract::NotesListView view,
                       std::optional<std::string> folderId);
    Task<void> emptyTrash();

    // Folders keep no optimistic state. Names are trimmed; a blank one does nothing.
    Task<std::optional<std::string>> createFolder(std::string name, std::optional<std::string> parentId,
                                                  std::optional<std::string> color = std::nullopt);
    Task<void> renameFolder(std::string id, std::string name);
    // The name as given; a success toast only with a message.
    Task<void> renameFolder(std::string id, std::string name, std::optional<std::string> message);
    Task<void> setFolderColor(std::string id, std::optional<std::string> color);
    Task<void> moveFolder(std::string id, FolderPlace to, std::string message);
    Task<void> moveFolder(contract::FolderMoveArgs args, std::optional<std::string> message);
    // One after the other; the first failure stops the list.
    Task<void> moveFolders(std::vector<FolderMove> moves, std::optional<std::string> message,
                           std::function<void()> undo);
    Task<void> lockFolder(std::string id, std::string name, bool locked);
    enum class Quietly { no, yes };
    // Quietly: no warning pulse and no success toast; a failure is still told.
    Task<void> deleteFolder(std::string id, Quietly quietly);
    Task<void> deleteFolder(std::string id, std::optional<std::string> message);

  private:
    NoteActions(std::shared_ptr<EngineClient> client, ScreenFeedback feedback,
                std::optional<std::string> space, Environment environment);

    using BulkUndo = std::function<Task<void>(std::shared_ptr<NoteActions>, Ids done)>;
    // What a bulk command does besides sending: its success words, its inverse (none: no Undo)
    // and how its optimistic marks go on failure and once settled (none: no settle step).
    struct BulkPlan {
        std::function<std::string(std::int64_t done)> success;
        BulkUndo undo;
        std::function<void(NoteActions&)> rollback;
        std::function<void(NoteActions&)> settle;
    };
    // `sending` is the command, not yet started.
    Task<void> runBulkCommand(Task<contract::BulkResult> sending, Ids ids, BulkPlan plan);
    void handleBulkResult(const contract::BulkResult& result, const Ids& ids, const BulkPlan& plan);
    // The inverse of a bulk command: one command for the ids that were done. Coroutines take
    // what they use as parameters, since a lambda's captures end with the call that made the task.
    template <class Spec, class Args> static BulkUndo inverse(std::function<Args(Ids)> args) {
        return [args](std::shared_ptr<NoteActions> model, Ids done) {
            return sendUndo(std::move(model), Spec(args(std::move(done))));
        };
    }
    template <class Spec> static Task<void> sendUndo(std::shared_ptr<NoteActions> model, Spec spec) {
        auto sending = model->client->command(std::move(spec));
        co_await model->send(std::move(sending));
    }
    static Task<void> undoMove(std::shared_ptr<NoteActions> model,
                               std::map<std::string, std::optional<std::string>> from,
                               std::optional<AlsoFolders> also, Ids done);
    void settleLater(std::function<void(NoteActions&)> action);
    void startUndo(std::function<Task<void>(std::shared_ptr<NoteActions>)> undo);
    void hide(const Ids& ids);
    void dropStarOverrides(const Ids& ids);
    void releaseNotDone(const Ids& ids, const std::vector<std::string>& done);
    void postError(const std::exception_ptr& error);
    void postSkipped(std::int64_t skipped, const char* tail);
    void postSuccess(std::optional<std::string> message, std::function<void()> undo = {});
    // Runs a command whose answer only matters when it fails, which is told; its result, or none.
    template <class T> Task<std::optional<T>> send(Task<T> sending) {
        std::exception_ptr error;
        std::optional<T> result;
        try {
            result = co_await std::move(sending);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) postError(error);
        co_return result;
    }

    std::shared_ptr<EngineClient> client;
    Environment environment;
    ui::Observable<std::map<std::string, bool>> starOverrides_;
    ui::Observable<std::set<std::string>> hidden_;
};

} // namespace quorin
