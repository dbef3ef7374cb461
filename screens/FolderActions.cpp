/*
 * Turns folder edits into engine commands and waits for their outcome. A method builds a command
 * on the client, passes it to send, and treats a false result as failure: no success message is
 * posted. The shorter overloads of rename, move and delete settle the arguments and the message,
 * then await the longer overload, which does the sending. The methods that send hold a shared
 * pointer to this object, so it outlives the suspension at co_await.
 */
#include "screens/NoteActions.hpp"
#include "screens/PendingSpecs.hpp"

#include "platform/TrimmedText.hpp"

namespace quorin {

namespace Commands = contract::Commands;

Task<std::optional<std::string>> NoteActions::createFolder(std::string name,
                                                           std::optional<std::string> parentId,
                                                           std::optional<std::string> color) {
    const std::string trimmed(trimmedSpace(name));
    // A name of nothing but space sends no command and yields none, the same answer as a failed
    // send.
    if (trimmed.empty()) co_return std::nullopt;
    const auto self = shared_from_this();
    auto sending = client->command(
        Commands::FolderCreate({space, trimmed, contract::Patch<std::string>(std::move(parentId)),
                                contract::Patch<std::string>(std::move(color))}));
    const auto made = co_await send(std::move(sending));
    co_return made ? std::optional(made->id) : std::nullopt;
}

Task<void> NoteActions::renameFolder(std::string id, std::string name) {
    const std::string trimmed(trimmedSpace(name));
    if (trimmed.empty()) co_return;
    std::optional<std::string> message = "Renamed";
    co_await renameFolder(std::move(id), trimmed, std::move(message));
}

// The name goes out as given; trimming and the check for an empty name happen in the two-argument
// overload.
Task<void> NoteActions::renameFolder(std::string id, std::string name, std::optional<std::string> message) {
    const auto self = shared_from_this();
    auto sending = client->command(Commands::FolderRename({std::move(id), std::move(name)}));
    if (co_await send(std::move(sending))) postSuccess(std::move(message));
}

Task<void> NoteActions::setFolderColor(std::string id, std::optional<std::string> color) {
    const auto self = shared_from_this();
    auto sending = client->command(Commands::FolderSetColor({std::move(id), std::move(color)}));
    co_await send(std::move(sending));
}

Task<void> NoteActions::moveFolder(std::string id, FolderPlace to, std::string message) {
    contract::FolderMoveArgs args{std::move(id), std::move(to.parentId), std::move(to.afterId), space};
    std::optional<std::string> told = std::move(message);
    co_await moveFolder(std::move(args), std::move(told));
}

Task<void> NoteActions::moveFolder(contract::FolderMoveArgs args, std::optional<std::string> message) {
    const auto self = shared_from_this();
    auto sending = client->command(Commands::FolderMove(std::move(args)));
    if (co_await send(std::move(sending))) postSuccess(std::move(message));
}

// Moves run one after another, each awaited before the next is sent, so a later move can build on
// an earlier one. The first failure ends the run: of three moves where the second fails, the first
// stays done, the third is not sent, and neither message nor undo is posted. An empty list goes
// straight to the success message.
Task<void> NoteActions::moveFolders(std::vector<FolderMove> moves, std::optional<std::string> message,
                                    std::function<void()> undo) {
    const auto self = shared_from_this();
    for (auto& each : moves) {
        auto sending = client->command(Commands::FolderMove(
            {std::move(each.id), std::move(each.place.parentId), std::move(each.place.afterId), space}));
        const auto moved = co_await send(std::move(sending));
        if (!moved) co_return;
    }
    postSuccess(std::move(message), std::move(undo));
}

// The name serves the message alone; the command carries the id and the new state.
Task<void> NoteActions::lockFolder(std::string id, std::string name, bool locked) {
    const auto self = shared_from_this();
    pending::FolderLockArgs args{std::move(id), locked};
    auto sending = client->command(PendingN7Commands::FolderLock(std::move(args)));
    if (co_await send(std::move(sending)))
        postSuccess(locked ? name + " is always fully encrypted"
                           : name + " is no longer always fully encrypted");
}

Task<void> NoteActions::deleteFolder(std::string id, Quietly quietly) {
    // Stays none for a quiet deletion, and postSuccess then receives no text.
    std::optional<std::string> message;
    if (quietly == Quietly::no) {
        // The pulse plays before the answer, also when the deletion then fails.
        feedback.haptic(ScreenHaptic::warning);
        message = "Folder deleted";
    }
    co_await deleteFolder(std::move(id), std::move(message));
}

Task<void> NoteActions::deleteFolder(std::string id, std::optional<std::string> message) {
    const auto self = shared_from_this();
    auto sending = client->command(Commands::FolderDelete({std::move(id)}));
    if (co_await send(std::move(sending))) postSuccess(std::move(message));
}

} // namespace quorin
