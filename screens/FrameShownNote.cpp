/*
 * Keeps the editor and the tab titles in step with the active tab. syncShownNote compares the
 * active route with what was last sent, then starts showTask for a new note or the delayed
 * closeTask when no note is active. refreshTitles names tag and folder tabs from the folder tree,
 * while watchTabMeta and tabMetaLoop bring note titles and trash state from an engine watch. The
 * coroutines hold the model weakly and lock it again after each wait.
 */
#include "screens/FrameModel.hpp"
#include "screens/Observation.hpp"

#include "engine/EngineFailure.hpp"

#include "platform/ContinuousSleep.hpp"

namespace quorin {

void FrameModel::syncShownNote() {
    if (const auto owner = host.lock()) owner->frameTabsChanged();
    const auto& active = tabs->active();
    const auto note = active.route().noteId();
    if (!note) {
        // shownNote_ stays set during the wait and the token marks a close as pending, so further
        // calls without a note start no second wait.
        if (shownNote_.peek() && !closeNoteToken) {
            closeNoteToken = CancelToken();
            spawn(loop, closeTask(weak_from_this(), *closeNoteToken));
        }
        refreshTitles();
        return;
    }
    // A note became active before the close ran: cancelling makes closeTask return after its
    // pause, and the reset lets a later departure start a new wait.
    if (closeNoteToken) {
        closeNoteToken->cancel();
        closeNoteToken.reset();
    }
    ShownNote shown{*note, std::nullopt, std::nullopt, {}};
    for (const auto& tab : tabs->tabs()) {
        // Tested before each push, so the list never exceeds maxOtherTabs; skipped tabs take up no
        // place.
        if (shown.tabs.size() == maxOtherTabs) break;
        if (tab.isHome() || tab.isJoined() || tab.id == active.id) continue;
        const auto other = tab.route().noteId();
        if (other) shown.tabs.push_back(contract::PaneTab{*other, tabs->label(tab)});
    }
    if (active.isJoined()) {
        shown.panes = active.panes;
        shown.sizes = active.sizes;
    }
    // Both must match: moving to another pane of the same joined tab keeps the panes but changes
    // the note, so a command is still sent.
    if (shownNote_.peek() == *note && shownPanes.peek() == shown) return;
    // Set before the task starts, since noteShowFailed ignores a failure whose id is not the one
    // held here.
    shownNote_.set(*note);
    shownPanes.set(shown);
    contract::NoteShowArgs args{};
    args.id = *note;
    args.panes = shown.panes;
    args.sizes = shown.sizes;
    if (!shown.tabs.empty()) args.tabs = shown.tabs;
    spawn(loop, showTask(weak_from_this(), *note, std::move(args)));
    refreshTitles();
}

Task<void> FrameModel::showTask(std::weak_ptr<FrameModel> weak, std::string id, contract::NoteShowArgs args) {
    std::shared_ptr<EngineClient> client;
    if (const auto self = weak.lock()) client = self->client;
    if (!client) co_return;
    std::optional<contract::NoteShownResult> shown;
    std::exception_ptr failure;
    try {
        auto command = contract::EditorCommands::NoteShow(std::move(args));
        shown = co_await client->editor(std::move(command));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (const auto self = weak.lock()) self->noteShowFailed(id, failure);
        co_return;
    }
    if (const auto self = weak.lock()) {
        if (shown->ready) self->drawnNote_.set(shown->id);
    } else {
        co_return;
    }
    // A failed metadata query is swallowed: the note stays shown and its title is left as it was.
    std::optional<contract::NoteMeta> meta;
    try {
        meta = co_await client->query(contract::views::noteMeta(id));
    } catch (...) {
    }
    if (const auto self = weak.lock(); self && meta) self->applyNoteMeta(*meta);
}

void FrameModel::noteShowFailed(const std::string& id, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EngineFailure& failure) {
        if (shownNote_.peek() != id) return;
        // Cleared so that the next syncShownNote for this note gets past its early return and
        // sends the command again.
        shownNote_.set(std::nullopt);
        const auto code = failure.code();
        if (code == "engine_not_ready" || code == "page_gone") return;
        showToast(FrameToast::make(failure.message(), FrameToast::Tone::error));
    } catch (...) {
    }
}

Task<void> FrameModel::closeTask(std::weak_ptr<FrameModel> weak, CancelToken token) {
    std::chrono::nanoseconds wait{};
    RunLoop* loop = nullptr;
    const Clock* clock = nullptr;
    if (const auto self = weak.lock()) {
        wait = self->keepNoteMounted;
        loop = &self->loop;
        clock = &self->clock;
    }
    if (!loop) co_return;
    co_await pauseContinuous(*loop, *clock, wait, token);
    // Cancellation, the model's lifetime and the active route can all change during the pause, so
    // each is tested again before anything is closed.
    if (token.isCancelled()) co_return;
    const auto self = weak.lock();
    if (!self) co_return;
    if (self->tabs->active().route().isNote()) co_return;
    // Dropped so that a later move away from a note can schedule its own close.
    self->closeNoteToken.reset();
    self->shownNote_.set(std::nullopt);
    spawn(self->loop, [](std::shared_ptr<EngineClient> client) -> Task<void> {
        try {
            co_await client->editor(contract::editorCommands::noteClose());
        } catch (...) {
        }
    }(self->client));
}

void FrameModel::applyNoteMeta(const contract::NoteMeta& meta) {
    const auto& known = noteMeta_.peek();
    if (const auto held = known.find(meta.id); held != known.end() && held->second == meta) return;
    auto next = known;
    next[meta.id] = meta;
    noteMeta_.set(std::move(next));
    if (meta.found) tabs->setTitle(meta.title.empty() ? "Untitled" : meta.title, meta.icon, meta.id);
    if (meta.inTrash && tabs->active().route() != FrameRoute::note(meta.id)) tabs->forget(meta.id);
}

void FrameModel::refreshTitles() {
    watchTabMeta();
    const auto& tree = folders->value().current();
    if (!tree) return;
    // A copy, because setTitle acts on the same tabs while the loop runs.
    const auto list = tabs->tabs();
    for (const auto& tab : list) {
        const auto route = tab.route();
        if (route.kind() == FrameRoute::Kind::tag) {
            for (const auto& tag : tree->tags)
                if (tag.id == route.text()) {
                    tabs->setTitle("#" + tag.name, std::nullopt, tab.id);
                    break;
                }
        } else if (route.kind() == FrameRoute::Kind::folder) {
            for (const auto& folder : tree->folders)
                if (folder.id == route.text()) {
                    tabs->setTitle(folder.name, std::nullopt, tab.id);
                    break;
                }
        }
    }
}

void FrameModel::watchTabMeta() {
    std::vector<std::string> all;
    for (const auto& tab : tabs->tabs()) {
        if (tab.panes)
            all.insert(all.end(), tab.panes->begin(), tab.panes->end());
        else if (const auto note = tab.route().noteId())
            all.push_back(*note);
    }
    // Only the watched list is cut to maxBriefIds; pruning uses the full one. With a limit of 2
    // and tabs on a, b and c, the watch covers a and b, while c keeps its stored state.
    auto ids = all;
    if (ids.size() > maxBriefIds) ids.resize(maxBriefIds);
    // Order counts, so rearranged tabs replace the watch, while an unchanged list keeps the
    // running one.
    if (ids == tabMetaIds) return;
    tabMetaIds = ids;
    pruneNoteState(std::set<std::string>(all.begin(), all.end()));
    if (tabMeta) tabMeta->cancel();
    if (tabMetaToken) tabMetaToken->cancel();
    tabMetaToken.reset();
    if (ids.empty()) {
        tabMeta.reset();
        return;
    }
    tabMeta = client->watch(contract::views::notesMeta(ids));
    tabMetaToken = CancelToken();
    spawn(loop, tabMetaLoop(weak_from_this(), loop, tabMeta, *tabMetaToken));
}

Task<void> FrameModel::tabMetaLoop(std::weak_ptr<FrameModel> weak, RunLoop& loop,
                                   std::weak_ptr<ValueStore<contract::NotesMetaValue>> store,
                                   CancelToken token) {
    while (!token.isCancelled()) {
        // Keeps the store alive across the wait below, even if watchTabMeta replaces it meanwhile.
        std::shared_ptr<ValueStore<contract::NotesMetaValue>> held;
        {
            const auto self = weak.lock();
            held = store.lock();
            if (!self || !held) co_return;
            const auto& value = held->value().current();
            self->applyTabMeta(value ? value->notes : std::vector<contract::NoteBrief>{});
        }
        co_await nextChange(loop, held->value(), token);
    }
}

void FrameModel::pruneNoteState(std::set<std::string> keeping) {
    // The active note's state survives even when the caller's list lacks it.
    if (const auto note = tabs->active().route().noteId()) keeping.insert(*note);
    const auto prune = [&](auto& observed) {
        auto next = observed.peek();
        std::erase_if(next, [&](const auto& entry) { return !keeping.contains(entry.first); });
        observed.set(std::move(next));
    };
    prune(noteMeta_);
    prune(noteTools_);
}

void FrameModel::applyTabMeta(const std::vector<contract::NoteBrief>& briefs) {
    for (const auto& brief : briefs) {
        if (!brief.found) continue;
        tabs->setTitle(brief.title.empty() ? "Untitled" : brief.title, brief.icon, brief.id);
        if (brief.inTrash && tabs->active().route() != FrameRoute::note(brief.id)) tabs->forget(brief.id);
    }
}

} // namespace quorin
