/*
 * Carries out moves of notes and folders. Folder moves are first checked against the tree in the
 * folders subscription; a refusal becomes an error toast, and what may move goes to the engine
 * client as commands. That work runs through perform(), which turns a failure of the engine into a
 * toast.
 */
#include "screens/FrameModel.hpp"
#include "screens/ListSelection.hpp"

namespace quorin {

namespace Commands = contract::Commands;

namespace {

// A coroutine that owns its client and arguments by value, since it can outlive the call that
// started it.
Task<void> sendNoteMove(std::shared_ptr<EngineClient> client, contract::NoteMoveArgs args) {
    auto moving = Commands::NoteMove(std::move(args));
    co_await client->command(std::move(moving));
}

Task<void> sendFolderMove(std::shared_ptr<EngineClient> client, contract::FolderMoveArgs args) {
    auto moving = Commands::FolderMove(std::move(args));
    co_await client->command(std::move(moving));
}

} // namespace

// Built anew on each call from the current folders; before the first value arrives the tree is
// empty.
FolderTree FrameModel::folderTree() const {
    const auto& value = folders->value().current();
    return FolderTree(value ? value->folders : std::vector<contract::FolderNode>{});
}

void FrameModel::moveNotes(std::vector<std::string> ids, std::optional<std::string> to) {
    contract::NoteMoveArgs args{std::move(ids), std::move(to)};
    perform([client = client, args = std::move(args)] { return sendNoteMove(client, args); });
}

void FrameModel::moveItems(const std::vector<NoteDragItem>& items, std::string to, std::string name) {
    std::vector<std::string> notes;
    std::vector<std::string> folderIds;
    for (const auto& item : items) {
        notes.insert(notes.end(), item.ids().begin(), item.ids().end());
        for (const auto& folder : item.folders)
            folderIds.push_back(folder.id);
    }
    const auto& value = folders->value().current();
    const auto links = FolderRules::links(value ? value->folders : std::vector<contract::FolderNode>{});
    auto plan = ListSelection::planFolderMoves(links, folderIds, to);
    // A refusal doesn't stop the folders that may move. One toast counts the refused folders and
    // gives the reason of the first.
    if (!plan.refused.empty())
        showToast(FrameToast::make(ListSelection::noun(0, static_cast<std::int64_t>(plan.refused.size())) +
                                       " couldn\u2019t move. " +
                                       FolderRules::message(plan.refused.front().second),
                                   FrameToast::Tone::error));
    // With nothing left to send, no success toast may follow.
    if (plan.move.empty() && notes.empty()) return;
    // Built before the lists are moved into the work below, while their sizes still count.
    auto message = "Moved " +
                   ListSelection::noun(static_cast<std::int64_t>(notes.size()),
                                       static_cast<std::int64_t>(plan.move.size())) +
                   " to " + name;
    // The work holds the model, which must live until the last command is answered and the toast
    // is shown.
    perform([self = shared_from_this(), moving = std::move(plan.move), notes = std::move(notes),
             to = std::move(to),
             message = std::move(message)] { return moveItemsTask(self, moving, notes, to, message); });
}

Task<void> FrameModel::moveItemsTask(std::shared_ptr<FrameModel> self, std::vector<std::string> folders,
                                     std::vector<std::string> notes, std::string to, std::string message) {
    // Each move is awaited before the next is sent. A failure leaves by exception: if the second
    // of three folders fails, the first stays moved, the third and the notes are not sent, and no
    // success shows.
    for (auto& folder : folders) {
        contract::FolderMoveArgs args{std::move(folder), to, std::nullopt, std::nullopt};
        co_await sendFolderMove(self->client, std::move(args));
    }
    if (!notes.empty()) {
        contract::NoteMoveArgs args{std::move(notes), to};
        co_await sendNoteMove(self->client, std::move(args));
    }
    self->showToast(FrameToast::make(std::move(message), FrameToast::Tone::success));
}

void FrameModel::moveFolder(std::string folder, std::optional<std::string> into,
                            std::optional<std::string> after) {
    // Checked here so that the user hears the reason at once and no command is sent.
    if (const auto refusal = folderTree().canMove(folder, into)) {
        const auto message = *refusal == FolderTree::Refusal::tooDeep
                                 ? "Folders nest up to " + std::to_string(FolderTree::maxDepth) + " levels."
                                 : std::string("A folder can't go inside itself.");
        showToast(FrameToast::make(message, FrameToast::Tone::error));
        return;
    }
    contract::FolderMoveArgs args{std::move(folder), std::move(into), std::move(after), std::nullopt};
    perform([client = client, args = std::move(args)] { return sendFolderMove(client, args); });
}

} // namespace quorin
