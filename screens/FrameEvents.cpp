/*
 * Receives the engine's events and applies them to the model's signals and tabs. handle picks a
 * case by the event's type; navigation and pane changes go on to their own methods. Changes to
 * which note or panes are active end in syncShownNote, which must run after the tabs and signals
 * it depends on are updated.
 */
#include "screens/ExternalLinks.hpp"
#include "screens/FrameModel.hpp"

#include "platform/Log.hpp"

namespace quorin {

namespace {

const Log& log() {
    static const Log instance("com.quorin.screens", "frame");
    return instance;
}

// Joins several lambdas into one callable for std::visit. An exact event type wins over the
// generic lambda at the end of the list, so events without a case of their own are ignored.
template <class... Fns> struct Cases : Fns... { using Fns::operator()...; };
template <class... Fns> Cases(Fns...) -> Cases<Fns...>;

} // namespace

void FrameModel::handle(const contract::EngineEvent& event) {
    std::visit(Cases{
                   [&](const contract::EngineReadyEvent&) {
                       // What was known of the shown note and the gate is cleared first, so the
                       // sync below starts afresh.
                       shownNote_.set(std::nullopt);
                       gate_.set(std::nullopt);
                       lastGateEvent_.set(std::nullopt);
                       gateSeen_.set(true);
                       syncShownNote();
                       loadNotifications();
                   },
                   [&](const contract::GateChangedEvent& changed) {
                       gateSeen_.set(true);
                       lastGateEvent_.set(changed);
                       gate_.set(changed.gate);
                       // While a gate is up the shown note is left alone; the sync happens when
                       // the gate is lifted.
                       if (!changed.gate) syncShownNote();
                   },
                   [&](const contract::PlaceChangedEvent& changed) {
                       shownNote_.set(std::nullopt);
                       // The tabs enter the new space before the sync, which would otherwise work
                       // from the previous space's tabs.
                       tabs->enter(changed.space);
                       syncShownNote();
                   },
                   [&](const contract::ToastEvent& toast) { showToast(FrameToast::fromEvent(toast)); },
                   [&](const contract::NavigateRequestEvent& request) { navigate(request); },
                   [&](const contract::PanesChangeEvent& change) { applyPanesChange(change); },
                   [&](const contract::NoteReadyEvent& ready) {
                       drawnNote_.set(ready.id);
                       // An empty title leaves the tab's present title and icon in place.
                       if (ready.title.empty()) return;
                       const auto& metas = noteMeta_.peek();
                       const auto meta = metas.find(ready.id);
                       tabs->setTitle(ready.title, meta == metas.end() ? std::nullopt : meta->second.icon,
                                      ready.id);
                   },
                   [&](const contract::NoteMeta& meta) { applyNoteMeta(meta); },
                   [&](const contract::EditorStateEvent& state) {
                       editorState_.set(state);
                       focusMode_.set(state.focus);
                   },
                   [&](const contract::EditorPanelEvent& panel) { editorPanel_.set(panel.panel); },
                   [&](const contract::NoteToolsEvent& tools) {
                       const auto& now = noteTools_.peek();
                       const auto held = now.find(tools.noteId);
                       // An unchanged value returns early, so observers are not woken and the map
                       // is not copied.
                       if (held != now.end() && held->second == tools) return;
                       auto next = now;
                       next[tools.noteId] = tools;
                       noteTools_.set(std::move(next));
                   },
                   [](const auto&) {},
               },
               event.payload());
}

void FrameModel::navigate(const contract::NavigateRequestEvent& request) {
    if (request.external) {
        switch (classifyExternalLink(request.route)) {
        case ExternalLink::open:
            if (const auto owner = host.lock()) owner->frameOpenURL(request.route);
            return;
        case ExternalLink::refused:
            log().info({"an outside link of a scheme the program does not open was dropped"});
            return;
        // Text that is no address is treated as a route inside the program and goes on below.
        case ExternalLink::notAUrl:
            break;
        }
    }
    // A note id takes precedence over the route, and is encoded so that it stays a single path
    // segment.
    const auto path = request.noteId ? "/d/" + encodePathSegment(*request.noteId) : request.route;
    const auto route = FrameRoute::parse(path);
    if (sentElsewhere(route)) return;
    // A note replaces the active tab only if that tab is a note too and no new tab was asked for.
    // From a folder page a note therefore opens in a new tab.
    const bool replace = route.isNote() && tabs->active().route().isNote() && !request.newTab;
    tabs->show(route, replace ? TabsModel::Opening::replace : TabsModel::Opening::newTab, true);
    syncShownNote();
}

void FrameModel::applyPanesChange(const contract::PanesChangeEvent& change) {
    using Action = contract::PanesChangeEvent::Action;
    // Every action applies to the tab active at this moment; a change lacking the values its
    // action needs is ignored.
    const auto id = tabs->activeID();
    switch (change.action) {
    case Action::join:
        if (!change.note) return;
        if (tabs->join(id, *change.note)) syncShownNote();
        return;
    case Action::unjoin:
        if (!change.gap) return;
        tabs->unjoin(id, static_cast<int>(*change.gap));
        syncShownNote();
        return;
    case Action::move:
        if (!change.from || !change.to) return;
        tabs->movePane(id, static_cast<int>(*change.from), static_cast<int>(*change.to));
        syncShownNote();
        return;
    case Action::detach:
        if (!change.note) return;
        tabs->detachPane(id, *change.note);
        syncShownNote();
        return;
    case Action::sizes:
        // Sizes that are unset and sizes explicitly set to none both arrive at the tabs as none.
        tabs->setSizes(id, change.sizes.isSet() ? change.sizes.value() : std::nullopt);
        if (const auto owner = host.lock()) owner->frameTabsChanged();
        // The same panes stay shown, so instead of a sync the new sizes are written into a copy of
        // the shown panes. Nothing is set if no panes are shown or the active tab is not joined.
        if (auto shown = shownPanes.peek()) {
            const auto& active = tabs->active();
            if (active.isJoined()) {
                shown->sizes = active.sizes;
                shownPanes.set(std::move(shown));
            }
        }
        return;
    }
}

} // namespace quorin
