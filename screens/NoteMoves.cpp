/*
 * Sends the commands that move, copy, duplicate, create and reorder notes, take them off the
 * recent list or empty the trash, and reports the results. Bulk moves and copies fill a BulkPlan
 * with their message and follow-up steps and hand it, with the pending command, to runBulkCommand;
 * the simpler commands await send and stop or return nullopt when it yields no result. Where rows
 * leave a list, they are hidden before the command is awaited, and a matching unhide is kept for
 * later.
 */
#include "screens/NoteActions.hpp"

#include "screens/ListSelection.hpp"

namespace quorin {

namespace Commands = contract::Commands;

namespace {

// Folders moved along switch the wording to one noun phrase built from both counts. Otherwise
// countedNotes gets the wording for notes alone, both as a whole sentence and as a prefix and
// suffix.
std::string moveMessage(std::int64_t n, const FolderTarget& to,
                        const std::optional<NoteActions::AlsoFolders>& also) {
    if (also && also->folders > 0) return "Moved " + ListSelection::noun(n, also->folders) + " to " + to.name;
    return countedNotes(n, "Moved to " + to.name, "Moved ", " to " + to.name);
}

// The done ids by the folder each came from, in the order of `done`; an id `from` does not list
// came from no folder.
std::map<std::optional<std::string>, NoteActions::Ids>
byOrigin(const NoteActions::Ids& done, const std::map<std::string, std::optional<std::string>>& from) {
    // With done a, b, c and from listing a under F and b under no folder, the groups are b, c for
    // no folder and a for F. The empty key sorts before any folder id, so that group comes first
    // when the map is walked.
    std::map<std::optional<std::string>, NoteActions::Ids> groups;
    for (const auto& id : done) {
        const auto origin = from.find(id);
        groups[origin != from.end() ? origin->second : std::nullopt].push_back(id);
    }
    return groups;
}

} // namespace

// from gives the folder each note was in and is what makes undo possible: when it is empty, the
// plan carries no undo.
Task<void> NoteActions::move(Ids ids, FolderTarget to, std::map<std::string, std::optional<std::string>> from,
                             bool leavesList, std::optional<AlsoFolders> also) {
    if (ids.empty()) co_return;
    if (leavesList) hide(ids);
    BulkPlan plan;
    // The plan's functions capture by value because the plan is handed on, and they must not
    // depend on this coroutine's own variables.
    plan.success = [to, also](std::int64_t n) { return moveMessage(n, to, also); };
    if (!from.empty())
        plan.undo = [from, also](std::shared_ptr<NoteActions> model, Ids done) {
            return undoMove(std::move(model), from, also, std::move(done));
        };
    plan.rollback = [ids](NoteActions& model) { model.unhide(ids); };
    plan.settle = plan.rollback;
    auto sending = client->command(Commands::NoteMove({ids, to.id}));
    co_await runBulkCommand(std::move(sending), ids, std::move(plan));
}

// The shared_ptr parameter keeps the model alive across the awaits below. Folders that moved along
// are handled first, through their own undo callback, before any note is sent back.
Task<void> NoteActions::undoMove(std::shared_ptr<NoteActions> model,
                                 std::map<std::string, std::optional<std::string>> from,
                                 std::optional<AlsoFolders> also, Ids done) {
    if (also && also->undo) also->undo();
    // One move per origin, each after the one before has been answered; a failed one does not
    // stop the others.
    for (auto& [folder, group] : byOrigin(done, from)) {
        // The map is a temporary owned by the loop, so each group can be moved into its command;
        // the folder is the map's const key and is copied.
        auto sending = model->client->command(Commands::NoteMove({std::move(group), folder}));
        co_await model->send(std::move(sending));
    }
}

Task<void> NoteActions::copy(Ids ids, contract::SpaceInfo into, FolderTarget folder) {
    if (ids.empty()) co_return;
    // Without a folder id the target is the space itself and just its name is shown, so "Work" as
    // against "Work / Plans".
    const auto label = folder.id ? into.name + " / " + folder.name : into.name;
    BulkPlan plan;
    plan.success = [label](std::int64_t n) {
        return countedNotes(n, "Copied to " + label, "Copied ", " to " + label);
    };
    // Copying hides no rows, so there is nothing to bring back, and the plan gets no undo.
    plan.rollback = [](NoteActions&) {};
    auto sending =
        client->command(Commands::NoteCopyTo({ids, into.id, contract::Patch<std::string>(folder.id)}));
    co_await runBulkCommand(std::move(sending), ids, std::move(plan));
}

Task<std::optional<std::string>> NoteActions::duplicate(std::string id) {
    // Holding self keeps the model, and with it client and feedback, alive while the coroutine is
    // suspended. The methods below do the same.
    const auto self = shared_from_this();
    auto sending = client->command(Commands::NoteDuplicate({std::move(id)}));
    const auto made = co_await send(std::move(sending));
    if (!made) co_return std::nullopt;
    feedback.toast({"Duplicated", ScreenToast::Tone::success, std::nullopt, {}});
    co_return made->id;
}

Task<void> NoteActions::removeFromRecent(Ids ids) {
    if (ids.empty()) co_return;
    const auto self = shared_from_this();
    hide(ids);
    std::optional<contract::HiddenResult> result;
    std::exception_ptr error;
    // The command is awaited directly, not through send, so the exception itself is at hand: the
    // rows come back first, then the error is posted.
    try {
        auto sending = client->command(Commands::NoteHideFromRecent({ids}));
        result = co_await std::move(sending);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        unhide(ids);
        postError(error);
        co_return;
    }
    // A count of 0 shows no message and offers no undo, but still reaches settleLater below, which
    // is given the unhide for the ids.
    if (result->hidden > 0) {
        // The offer to undo does not keep the screen's model alive.
        std::weak_ptr<NoteActions> weak = self;
        feedback.toast(
            {countedNotes(result->hidden, "Removed from Recent notes", "Removed ", " from Recent notes"),
             ScreenToast::Tone::info, "Undo", [weak, ids] {
                 // If the model is gone when Undo is chosen, lock gives null and nothing is sent.
                 if (const auto model = weak.lock())
                     model->startUndo([ids](std::shared_ptr<NoteActions> model) {
                         return sendUndo(std::move(model), Commands::NoteShowInRecent({ids}));
                     });
             }});
    }
    settleLater([ids](NoteActions& model) { model.unhide(ids); });
}

// Asks for the note with open set to false and returns its id, or nullopt when send yields no
// result.
Task<std::optional<std::string>> NoteActions::create(std::optional<std::string> folderId,
                                                     std::optional<std::string> templateId,
                                                     std::optional<std::string> title) {
    const auto self = shared_from_this();
    contract::NoteCreateArgs args{};
    args.space = space;
    args.folderId = contract::Patch<std::string>(std::move(folderId));
    args.templateId = contract::Patch<std::string>(std::move(templateId));
    args.title = std::move(title);
    args.open = false;
    auto sending = client->command(Commands::NoteCreate(std::move(args)));
    const auto made = co_await send(std::move(sending));
    co_return made ? std::optional(made->id) : std::nullopt;
}

Task<std::optional<std::string>> NoteActions::createTemplate() {
    const auto self = shared_from_this();
    auto sending = client->command(Commands::TemplateCreate({space, std::nullopt, false}));
    const auto made = co_await send(std::move(sending));
    co_return made ? std::optional(made->id) : std::nullopt;
}

Task<void> NoteActions::reorder(std::string id, std::optional<std::string> after,
                                contract::NotesListView view, std::optional<std::string> folderId) {
    const auto self = shared_from_this();
    auto sending = client->command(
        Commands::NoteReorder({std::move(id), std::move(after), view, std::move(folderId), space}));
    // The result is dropped, so the caller learns that the attempt is over, not how it went.
    co_await send(std::move(sending));
}

Task<void> NoteActions::emptyTrash() {
    const auto self = shared_from_this();
    auto sending = client->command(Commands::TrashEmpty({space}));
    const auto result = co_await send(std::move(sending));
    if (!result) co_return;
    // The three checks are independent, so one answer can bring several messages, such as 40 notes
    // deleted, 2 skipped and the rest continuing. An answer with none of these stays silent.
    if (result->deleted > 0)
        feedback.toast({notesPhrase(result->deleted) + " will be permanently deleted.",
                        ScreenToast::Tone::info,
                        std::nullopt,
                        {}});
    if (result->skipped > 0)
        postSkipped(result->skipped, " couldn\u2019t be deleted. You may not have permission.");
    if (result->continuing)
        feedback.toast({"The rest of Trash is being emptied in the background.",
                        ScreenToast::Tone::info,
                        std::nullopt,
                        {}});
}

} // namespace quorin
