/*
 * Sends bulk note commands and shows their effect early through two kinds of mark: star overrides
 * and hidden ids. An operation sets its marks, fills a BulkPlan and hands it with the unsent
 * command to runBulkCommand. On failure that rolls the marks back and reports the error; otherwise
 * handleBulkResult posts the outcome and the settle timer starts. Rollback and settle take off the
 * same marks and differ in when they run: at once, or after settleAfter.
 */
#include "screens/NoteActions.hpp"

#include "screens/ListSelection.hpp"
#include "screens/ScreenErrors.hpp"

#include "platform/ContinuousSleep.hpp"

#include <algorithm>

namespace quorin {

using contract::BulkResult;
namespace Commands = contract::Commands;

// The constructor is private, so std::make_shared cannot reach it. A shared_ptr must own the
// model, because its tasks call shared_from_this.
std::shared_ptr<NoteActions> NoteActions::make(std::shared_ptr<EngineClient> client, ScreenFeedback feedback,
                                               std::optional<std::string> space, Environment environment) {
    return std::shared_ptr<NoteActions>(
        new NoteActions(std::move(client), std::move(feedback), std::move(space), environment));
}

NoteActions::NoteActions(std::shared_ptr<EngineClient> client, ScreenFeedback feedback,
                         std::optional<std::string> space, Environment environment)
    : feedback(std::move(feedback)), space(std::move(space)), client(std::move(client)),
      environment(environment) {}

// An override wins whether it says true or false; without one the row's own value counts.
bool NoteActions::isStarred(const contract::NoteRow& row) const {
    const auto& overrides = starOverrides_.get();
    const auto found = overrides.find(row.id);
    return found != overrides.end() ? found->second : row.starred;
}

bool NoteActions::isHidden(const std::string& id) const {
    return hidden_.get().contains(id);
}

// Ids that are not hidden are ignored, so archive can use this to clean up even when it hid
// nothing.
void NoteActions::unhide(const Ids& ids) {
    auto next = hidden_.peek();
    for (const auto& id : ids)
        next.erase(id);
    hidden_.set(std::move(next));
}

void NoteActions::hide(const Ids& ids) {
    auto next = hidden_.peek();
    next.insert(ids.begin(), ids.end());
    hidden_.set(std::move(next));
}

void NoteActions::dropStarOverrides(const Ids& ids) {
    for (const auto& id : ids) {
        auto next = starOverrides_.peek();
        next.erase(id);
        starOverrides_.set(std::move(next));
    }
}

// Takes off both kinds of mark, whichever the command used, since erasing an absent one does
// nothing. Without this a skipped note would stay hidden, or show the wrong star, until the settle
// step.
void NoteActions::releaseNotDone(const Ids& ids, const std::vector<std::string>& done) {
    for (const auto& id : ids) {
        if (std::ranges::find(done, id) != done.end()) continue;
        dropStarOverrides({id});
        unhide({id});
    }
}

void NoteActions::postError(const std::exception_ptr& error) {
    feedback.toast({ScreenErrors::message(error), ScreenToast::Tone::error, std::nullopt, {}});
}

void NoteActions::postSkipped(std::int64_t skipped, const char* tail) {
    feedback.toast({notesPhrase(skipped) + tail, ScreenToast::Tone::error, std::nullopt, {}});
}

void NoteActions::postSuccess(std::optional<std::string> message, std::function<void()> undo) {
    if (!message) return;
    ScreenToast toast{std::move(*message), ScreenToast::Tone::success, std::nullopt, std::move(undo)};
    // Tests the toast's action, as `undo` has been moved from.
    if (toast.action) toast.actionTitle = "Undo";
    feedback.toast(std::move(toast));
}

// The coroutine lambda captures nothing, because it is gone before the wait ends, while its
// parameters stay with the task. settleAfter is read now, so a later change does not affect a wait
// already started.
void NoteActions::settleLater(std::function<void(NoteActions&)> action) {
    spawn(environment.loop,
          [](std::shared_ptr<NoteActions> self, std::chrono::nanoseconds delay,
             std::function<void(NoteActions&)> action) -> Task<void> {
              // A cancelled wait settles at once: marks are never left behind.
              const CancelToken never;
              co_await pauseContinuous(self->environment.loop, self->environment.clock, delay, never);
              action(*self);
          }(shared_from_this(), settleAfter, std::move(action)));
}

// `undo` is destroyed when this returns, so the task it makes must own what it uses; inverse sees
// to that by passing the model and the command to sendUndo by value.
void NoteActions::startUndo(std::function<Task<void>(std::shared_ptr<NoteActions>)> undo) {
    spawn(environment.loop, undo(shared_from_this()));
}

Task<void> NoteActions::runBulkCommand(Task<BulkResult> sending, Ids ids, BulkPlan plan) {
    // Keeps the model alive until the command has answered.
    const auto self = shared_from_this();
    std::optional<BulkResult> result;
    std::exception_ptr error;
    try {
        result = co_await std::move(sending);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The marks go first, so the list is back to the engine's state before the error is told.
        plan.rollback(*this);
        feedback.haptic(ScreenHaptic::error);
        postError(error);
        co_return;
    }
    handleBulkResult(*result, ids, plan);
    // Runs after queued and partly skipped results too. For a queued one, this is what takes the
    // marks off.
    if (plan.settle) settleLater(plan.settle);
}

void NoteActions::handleBulkResult(const BulkResult& result, const Ids& ids, const BulkPlan& plan) {
    // One command can post two toasts: archiving 5 notes with 2 skipped and 3 done tells of the 2
    // first, then says "Archived 3 notes".
    if (result.skipped > 0)
        postSkipped(result.skipped, " couldn\u2019t be changed. You may not have permission.");
    if (!result.done.empty()) {
        ScreenToast toast{plan.success(static_cast<std::int64_t>(result.done.size())),
                          ScreenToast::Tone::info,
                          std::nullopt,
                          {}};
        // A queued result offers no Undo. Otherwise Undo covers just the ids in `done`, and the
        // action holds the model strongly, so it still works if the toast outlives the screen's
        // own pointer.
        if (plan.undo && !result.queued) {
            toast.actionTitle = "Undo";
            toast.action = [self = shared_from_this(), undo = plan.undo, done = result.done] {
                self->startUndo(
                    [undo, done](std::shared_ptr<NoteActions> model) { return undo(model, done); });
            };
        }
        feedback.toast(std::move(toast));
    }
    if (!result.queued) releaseNotDone(ids, result.done);
}

Task<void> NoteActions::star(Ids ids, bool starred) {
    // An empty list stops before any mark, pulse or command, as in the other operations.
    if (ids.empty()) co_return;
    for (const auto& id : ids) {
        auto next = starOverrides_.peek();
        next[id] = starred;
        starOverrides_.set(std::move(next));
    }
    feedback.haptic(ScreenHaptic::selection);
    BulkPlan plan;
    plan.success = [starred](std::int64_t n) {
        return starred ? countedNotes(n, "Bookmarked", "Bookmarked ", "")
                       : countedNotes(n, "Bookmark removed", "Removed ", " from Bookmarks");
    };
    plan.undo = inverse<Commands::NoteStar, contract::NoteStarArgs>([starred](Ids done) {
        return contract::NoteStarArgs{std::move(done), !starred};
    });
    // Dropping the overrides lets row.starred show again: the old value after a failure, the
    // engine's latest once settled.
    plan.rollback = [ids](NoteActions& model) { model.dropStarOverrides(ids); };
    plan.settle = [ids](NoteActions& model) { model.dropStarOverrides(ids); };
    // The command gets its own copy of the ids, since runBulkCommand needs them later to compare
    // with those done.
    auto sending = client->command(Commands::NoteStar({ids, starred}));
    co_await runBulkCommand(std::move(sending), ids, std::move(plan));
}

Task<void> NoteActions::archive(Ids ids, bool archived, bool leavesList) {
    if (ids.empty()) co_return;
    if (leavesList) hide(ids);
    BulkPlan plan;
    plan.success = [archived](std::int64_t n) {
        return archived ? countedNotes(n, "Archived", "Archived ", "")
                        : countedNotes(n, "Moved out of Archive", "Moved ", " out of Archive");
    };
    plan.undo = inverse<Commands::NoteArchive, contract::NoteArchiveArgs>([archived](Ids done) {
        return contract::NoteArchiveArgs{std::move(done), !archived};
    });
    plan.rollback = [ids](NoteActions& model) { model.unhide(ids); };
    plan.settle = [ids](NoteActions& model) { model.unhide(ids); };
    auto sending = client->command(Commands::NoteArchive({ids, archived}));
    co_await runBulkCommand(std::move(sending), ids, std::move(plan));
}

Task<void> NoteActions::trash(Ids ids) {
    if (ids.empty()) co_return;
    hide(ids);
    feedback.haptic(ScreenHaptic::warning);
    BulkPlan plan;
    plan.success = [](std::int64_t n) { return countedNotes(n, "Moved to Trash", "Moved ", " to Trash"); };
    // The inverse is a different command here, where star and archive send their own again with
    // the flag turned round.
    plan.undo = inverse<Commands::NoteRestore, contract::NoteIdsArgs>(
        [](Ids done) { return contract::NoteIdsArgs{std::move(done)}; });
    plan.rollback = [ids](NoteActions& model) { model.unhide(ids); };
    plan.settle = plan.rollback;
    auto sending = client->command(Commands::NoteTrash({ids}));
    co_await runBulkCommand(std::move(sending), ids, std::move(plan));
}

// The mirror of trash: the notes are hidden at once here too, and Undo sends NoteTrash.
Task<void> NoteActions::restore(Ids ids) {
    if (ids.empty()) co_return;
    hide(ids);
    BulkPlan plan;
    plan.success = [](std::int64_t n) { return countedNotes(n, "Restored", "Restored ", ""); };
    plan.undo = inverse<Commands::NoteTrash, contract::NoteIdsArgs>(
        [](Ids done) { return contract::NoteIdsArgs{std::move(done)}; });
    plan.rollback = [ids](NoteActions& model) { model.unhide(ids); };
    plan.settle = plan.rollback;
    auto sending = client->command(Commands::NoteRestore({ids}));
    co_await runBulkCommand(std::move(sending), ids, std::move(plan));
}

Task<void> NoteActions::deleteForever(Ids ids) {
    if (ids.empty()) co_return;
    hide(ids);
    // The plan's undo stays empty, so handleBulkResult offers no button. The count is worded even
    // for one: "1 note will be permanently deleted."
    BulkPlan plan;
    plan.success = [](std::int64_t n) { return notesPhrase(n) + " will be permanently deleted."; };
    plan.rollback = [ids](NoteActions& model) { model.unhide(ids); };
    plan.settle = plan.rollback;
    auto sending = client->command(Commands::NoteDeleteForever({ids}));
    co_await runBulkCommand(std::move(sending), ids, std::move(plan));
}

} // namespace quorin
