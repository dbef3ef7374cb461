/*
 * Shows short messages, times them out and runs the action behind a toast's button. Toasts reach
 * the list through showToast, which also starts their timer; dismissToast takes them out by id,
 * for the timer and a pressed button alike. Engine work goes through perform, and a failure there
 * comes back as a new error toast.
 */
#include "screens/FrameModel.hpp"
#include "screens/ScreenErrors.hpp"

#include "platform/ContinuousSleep.hpp"

namespace quorin {

// A title passed without an action is dropped, and the toast then stays for toastTime.
void FrameModel::toast(std::string message, FrameToast::Tone tone, std::optional<std::string> actionTitle,
                       FrameToast::Run action) {
    auto made = FrameToast::make(std::move(message), tone);
    if (action) {
        made.action = std::move(action);
        made.actionTitle = std::move(actionTitle);
    }
    showToast(std::move(made));
}

void FrameModel::showToast(FrameToast toast) {
    const auto after = toast.actionTitle ? std::chrono::nanoseconds(toastWithActionTime)
                                         : std::chrono::nanoseconds(toastTime);
    // Copied before the toast is moved into the list, since the timer needs the id afterwards.
    const auto id = toast.id;
    auto list = toasts_.peek();
    list.push_back(std::move(toast));
    toasts_.set(list);
    if (list.size() > maxToasts) {
        // The oldest toasts go first: with a limit of 3 and four toasts, one is erased from the
        // front. Its timer still runs and finds nothing to dismiss.
        list.erase(list.begin(), list.end() - maxToasts);
        toasts_.set(std::move(list));
    }
    spawn(loop, dismissLater(weak_from_this(), id, after));
}

// Holds the model only weakly during the wait, so a pending toast does not keep it alive. If the
// model is gone afterwards, nothing happens.
Task<void> FrameModel::dismissLater(std::weak_ptr<FrameModel> weak, std::string id,
                                    std::chrono::nanoseconds after) {
    RunLoop* loop = nullptr;
    const Clock* clock = nullptr;
    if (const auto self = weak.lock()) {
        loop = &self->loop;
        clock = &self->clock;
    }
    if (!loop) co_return;
    co_await pauseContinuous(*loop, *clock, after, {});
    if (const auto self = weak.lock()) self->dismissToast(id);
}

void FrameModel::dismissToast(const std::string& id) {
    auto list = toasts_.peek();
    std::erase_if(list, [&](const FrameToast& toast) { return toast.id == id; });
    // Sets the list only when a toast was removed, so a timer that comes too late changes nothing.
    if (list.size() != toasts_.peek().size()) toasts_.set(std::move(list));
}

// Takes the toast by value: dismissToast erases the list's own copy, and a reference into the list
// would be lost before the action runs.
void FrameModel::runToastAction(FrameToast toast) {
    dismissToast(toast.id);
    if (!toast.action) return;
    std::visit(
        [&](const auto& action) {
            using Action = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<Action, FrameToast::EngineAction>) {
                perform([client = client, id = action.id]() -> Task<void> {
                    co_await client->command(contract::commands::toastAction(id));
                });
            } else if constexpr (std::is_same_v<Action, contract::ToastUndo>) {
                runUndo(action);
            } else if constexpr (std::is_same_v<Action, FrameToast::Run>) {
                if (action) action();
            } else {
                retrySync();
            }
        },
        *toast.action);
}

void FrameModel::retrySync() {
    perform(
        [client = client]() -> Task<void> { co_await client->command(contract::commands::engineRefresh()); });
}

namespace {

// Decodes at once, not inside the task, so that a bad record throws while runUndo can still catch
// it.
template <class Spec>
std::function<Task<void>()> undoCommand(std::shared_ptr<EngineClient> client,
                                        const contract::JSONValue& args) {
    auto record = args.decode<typename Spec::Args>();
    return [client = std::move(client), record = std::move(record)]() -> Task<void> {
        Spec spec(record);
        co_await client->command(std::move(spec));
    };
}

} // namespace

void FrameModel::runUndo(const contract::ToastUndo& undo) {
    using contract::CommandName;
    namespace Commands = contract::Commands;
    const contract::JSONValue args(contract::JSONValue::Object(undo.args.begin(), undo.args.end()));
    std::function<Task<void>()> work;
    try {
        switch (undo.command) {
        case CommandName::noteStar:
            work = undoCommand<Commands::NoteStar>(client, args);
            break;
        case CommandName::noteMove:
            work = undoCommand<Commands::NoteMove>(client, args);
            break;
        case CommandName::noteArchive:
            work = undoCommand<Commands::NoteArchive>(client, args);
            break;
        case CommandName::noteTrash:
            work = undoCommand<Commands::NoteTrash>(client, args);
            break;
        case CommandName::noteRestore:
            work = undoCommand<Commands::NoteRestore>(client, args);
            break;
        // Commands without a case above send nothing, and the person is told.
        default:
            showToast(FrameToast::make("That can't be undone from here.", FrameToast::Tone::error));
            return;
        }
    } catch (const std::exception&) {
        // Arguments that do not make the command's record send nothing.
        return;
    }
    perform(std::move(work));
}

void FrameModel::perform(std::function<Task<void>()> work) {
    spawn(loop, performTask(shared_from_this(), std::move(work)));
}

// The parameters live in the coroutine's frame until it ends. `work` has to, because the lambdas
// passed to perform are coroutines that use their captures while they run; `self` keeps the model
// there to show the error.
Task<void> FrameModel::performTask(std::shared_ptr<FrameModel> self, std::function<Task<void>()> work) {
    std::exception_ptr failure;
    try {
        co_await work();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        self->showToast(FrameToast::make(ScreenErrors::frameMessage(failure), FrameToast::Tone::error));
}

} // namespace quorin
