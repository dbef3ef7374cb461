/*
 * Carries out the window's commands on notes, tasks, folders, settings and notifications. Simple
 * ones are wrapped by the local command helper and handed to perform. Work with a follow-up, such
 * as opening a tab or reloading notifications, sits in a task function that awaits the engine
 * first, so a command that throws skips the follow-up. Those tasks take the model as a shared
 * pointer parameter, which keeps it alive until they end.
 */
#include "screens/FrameModel.hpp"

namespace quorin {

namespace Commands = contract::Commands;

namespace {

// Both parameters are taken by value so that the coroutine's own frame holds them while it is
// suspended, whatever happens to the function object that started it.
template <class Spec> Task<void> send(std::shared_ptr<EngineClient> client, Spec spec) {
    co_await client->command(std::move(spec));
}

// The work of a plain command for perform(): the arguments are copied in when it is made.
template <class Spec> std::function<Task<void>()> command(std::shared_ptr<EngineClient> client, Spec spec) {
    // The lambda is not mutable, so its captures are copied into send and stay intact if the
    // function is called again.
    return [client = std::move(client), spec = std::move(spec)] { return send(client, spec); };
}

} // namespace

void FrameModel::newNote(std::optional<std::string> folder, std::optional<std::string> templateId) {
    // Must be read before the folder is filled in below: a folder taken from the active route does
    // not count as one the caller named.
    const bool fromPage = folder.has_value();
    if (!folder) {
        const auto route = tabs->activeRoute();
        if (route.kind() == FrameRoute::Kind::folder) folder = route.text();
    }
    perform([self = shared_from_this(), folder = std::move(folder), templateId = std::move(templateId),
             fromPage] { return newNoteTask(self, folder, templateId, fromPage); });
}

Task<void> FrameModel::newNoteTask(std::shared_ptr<FrameModel> self, std::optional<std::string> folder,
                                   std::optional<std::string> templateId, bool fromPage) {
    contract::NoteCreateArgs args{};
    args.folderId = contract::Patch<std::string>(std::move(folder));
    args.templateId = contract::Patch<std::string>(std::move(templateId));
    auto creating = Commands::NoteCreate(std::move(args));
    const auto made = co_await self->client->command(std::move(creating));
    // The tab opens as soon as the id is known, before the editor is asked to show the note.
    self->open(FrameRoute::note(made.id), TabsModel::Opening::newTab, "Untitled", std::nullopt, fromPage);
    contract::NoteShowArgs show{};
    show.id = made.id;
    show.focus = true;
    // By now the note exists and its tab is open, so a failure to show or focus it is dropped;
    // letting it out would make the whole creation look failed.
    try {
        auto showing = contract::EditorCommands::NoteShow(std::move(show));
        co_await self->client->editor(std::move(showing));
    } catch (...) {
    }
}

// Unlike newNote this does not go through perform: the caller awaits the new note's id and
// receives any exception itself. The shared pointer is taken at the call, so the returned task
// owns the model from the start.
Task<std::string> FrameModel::newNoteWithText(std::string text) {
    return newNoteWithTextTask(shared_from_this(), std::move(text));
}

Task<std::string> FrameModel::newNoteWithTextTask(std::shared_ptr<FrameModel> self, std::string text) {
    contract::NoteCreateArgs args{};
    args.text = std::move(text);
    auto creating = Commands::NoteCreate(std::move(args));
    const auto made = co_await self->client->command(std::move(creating));
    self->open(FrameRoute::note(made.id), TabsModel::Opening::newTab, std::nullopt, std::nullopt, true);
    co_return made.id;
}

// Passes the client's own task on without a coroutine here, so the result and any failure go
// directly to whoever awaits it.
Task<contract::TaskCreateResult> FrameModel::addTask(std::string text, std::optional<std::string> dueDate) {
    contract::TaskCreateArgs args{};
    args.text = std::move(text);
    args.dueDate = contract::Patch<std::string>(std::move(dueDate));
    return client->command(Commands::TaskCreate(std::move(args)));
}

void FrameModel::notificationAction(std::string id, std::string action, std::optional<std::string> text,
                                    std::optional<std::string> thread) {
    perform(command(client, Commands::NotificationAct(
                                {std::move(id), std::move(action), std::move(text), std::move(thread)})));
}

void FrameModel::setAppearance(contract::SettingsUpdateArgs::Appearance appearance) {
    contract::SettingsUpdateArgs args{};
    args.appearance = appearance;
    perform(command(client, Commands::SettingsUpdate(std::move(args))));
}

void FrameModel::newFolder(std::string name, std::optional<std::string> parent, bool open) {
    contract::FolderCreateArgs args{};
    args.name = std::move(name);
    args.parentId = contract::Patch<std::string>(std::move(parent));
    // args is copied again when the task is made, because a capture of a non-mutable lambda can't
    // be moved out.
    perform([self = shared_from_this(), args = std::move(args), open] {
        return newFolderTask(self, args, open);
    });
}

Task<void> FrameModel::newFolderTask(std::shared_ptr<FrameModel> self, contract::FolderCreateArgs args,
                                     bool open) {
    auto creating = Commands::FolderCreate(std::move(args));
    const auto made = co_await self->client->command(std::move(creating));
    // Without open the folder is created and the tabs stay as they are.
    if (open)
        self->open(FrameRoute::folder(made.id), TabsModel::Opening::newTab, std::nullopt, std::nullopt, true);
}

void FrameModel::star(std::vector<std::string> ids, bool starred) {
    perform(command(client, Commands::NoteStar({std::move(ids), starred})));
}

void FrameModel::archive(std::vector<std::string> ids, bool archived) {
    perform(command(client, Commands::NoteArchive({std::move(ids), archived})));
}

void FrameModel::trash(std::vector<std::string> ids) {
    perform([self = shared_from_this(), ids = std::move(ids)] { return trashTask(self, ids); });
}

Task<void> FrameModel::trashTask(std::shared_ptr<FrameModel> self, std::vector<std::string> ids) {
    // The ids are copied into the command because they are needed again once it has succeeded. If
    // it throws, tabs and history keep the notes.
    auto trashing = Commands::NoteTrash({ids});
    co_await self->client->command(std::move(trashing));
    self->forgetTrashed(ids);
}

void FrameModel::forgetTrashed(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        tabs->forgetInHistory(FrameRoute::note(id));
        tabs->forget(id);
    }
    // Once after the loop is enough, as the shown note depends on the tabs left when all the ids
    // are gone.
    syncShownNote();
}

void FrameModel::switchSpace(std::string space) {
    perform(command(client, Commands::SpaceSwitch({std::move(space)})));
}

void FrameModel::refresh() {
    perform(command(client, contract::commands::engineRefresh()));
}

void FrameModel::runCatchUp() {
    perform(command(client, contract::commands::catchUpRun(std::nullopt)));
}

// Lets the editor get a note ready ahead of its being opened. Nothing is sent if that note is
// already shown or if the active tab is a note.
void FrameModel::prepare(std::string id) {
    if (shownNote_.peek() == id) return;
    if (tabs->activeRoute().isNote()) return;
    spawn(loop, prepareTask(weak_from_this(), std::move(id)));
}

Task<void> FrameModel::prepareTask(std::weak_ptr<FrameModel> weak, std::string id) {
    std::shared_ptr<EngineClient> client;
    // Only the client is held across the wait, so this early work does not keep a closed window's
    // model alive.
    if (const auto self = weak.lock()) client = self->client;
    if (!client) co_return;
    try {
        auto preparing = contract::EditorCommands::NotePrepare({std::move(id)});
        // Preparing is optional and nobody waits for the answer, so a failure is dropped.
        co_await client->editor(std::move(preparing));
    } catch (...) {
    }
}

void FrameModel::noteMenu(contract::NoteMenuAction action) {
    editor(contract::editorCommands::noteMenu(action));
}

void FrameModel::markNotificationsRead(std::vector<std::string> ids) {
    perform([self = shared_from_this(), ids = std::move(ids)] { return markReadTask(self, ids); });
}

Task<void> FrameModel::markReadTask(std::shared_ptr<FrameModel> self, std::vector<std::string> ids) {
    auto marking = Commands::NotificationMarkRead({std::move(ids), true});
    co_await self->client->command(std::move(marking));
    // The list is loaded again after the engine has accepted the change, so the answer can reflect
    // it.
    self->loadNotifications();
}

void FrameModel::markAllNotificationsRead() {
    perform([self = shared_from_this()] { return markAllReadTask(self); });
}

Task<void> FrameModel::markAllReadTask(std::shared_ptr<FrameModel> self) {
    co_await self->client->command(contract::commands::notificationMarkAllRead());
    self->loadNotifications();
}

// False until an editor state has arrived, as is canLockNote.
bool FrameModel::noteLocked() const {
    const auto& state = editorState_.get();
    return state && state->locked;
}

bool FrameModel::canLockNote() const {
    const auto& state = editorState_.get();
    return state && state->canLock;
}

} // namespace quorin
