/*
 * Keeps a placed tree of views and its overlay trees in step with state, and routes pointer,
 * scroll and key input to the handlers in them. Changes only mark the host stale; update later
 * rebuilds the whole tree or just the views that read what changed. Both ways end in afterLayout,
 * which tells views that they appeared, disappeared or changed size. A handler may change state
 * and so replace the tree, which is why focus, press, drag and hover are remembered as identities
 * and looked up afresh, and why handlers are copied before they are called.
 */
#include "ui/ViewHost.hpp"

#include "ui/Stateful.hpp"
#include "ui/TextEntry.hpp"
#include "ui/Transaction.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

namespace quorin::ui {

namespace {

// Paces motion only when no requestFrames callback is set.
constexpr double frameInterval = 1.0 / 60;

// Parents come before their children and siblings keep their order; afterLayout and Tab focus both
// build their order on this.
void walk(const Placed& placed, const std::function<void(const Placed&)>& visit) {
    visit(placed);
    for (const Placed& child : placed.children)
        walk(child, visit);
}

// Child frames do not follow their parent's by themselves, so moving a view means moving
// everything below it by the same amount.
void shift(Placed& placed, double dx, double dy) {
    placed.frame = placed.frame.offsetBy(dx, dy);
    for (Placed& child : placed.children)
        shift(child, dx, dy);
}

// On success the path runs from the root down to the match. On failure it is left as it was given,
// so pathTo can go on to the next tree with the same vector.
bool findPath(const Placed& placed, const std::string& identity, std::vector<const Placed*>& path) {
    path.push_back(&placed);
    if (placed.identity == identity) return true;
    for (const Placed& child : placed.children)
        if (findPath(child, identity, path)) return true;
    path.pop_back();
    return false;
}

bool enabled(const Placed& placed) {
    return placed.environment.isEnabled;
}

// The deepest view of the chain whose handlers pass the test.
const Placed* deepest(const std::vector<const Placed*>& chain,
                      const std::function<bool(const Handlers&)>& test) {
    // The chain runs from the outermost view inwards, so it is read from the back. Whether the
    // view is enabled is not tested here; callers decide that.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const Handlers* handlers = handlersOf(**it); handlers && test(*handlers)) return *it;
    return nullptr;
}

} // namespace

ViewHost::ViewHost(std::function<View()> body, std::shared_ptr<TimerClock> clock)
    : body(std::move(body)), shared(std::make_shared<HostContext>(std::move(clock))) {
    // A state change marks the host stale without asking for a whole rebuild, which leaves update
    // free to rebuild only the readers.
    shared->setInvalidationHandler([this] { markStale(); });
    shared->setViewHost(this);
}

// The context is held by shared pointer and may outlive the host, so both ways back to this object
// are cut before it goes.
ViewHost::~ViewHost() {
    shared->setViewHost(nullptr);
    shared->setInvalidationHandler({});
}

void ViewHost::setSize(Size size) {
    if (size == area) return;
    area = size;
    invalidate();
}

// Measures a newly made body and places nothing, so the current tree and its staleness stay as
// they are.
Size ViewHost::idealSize() {
    Environment environment = baseEnvironment;
    environment.host = shared;
    return body().node()->sizeThatFits(ProposedSize::ideal(), environment);
}

void ViewHost::setEnvironment(Environment environment) {
    baseEnvironment = std::move(environment);
    invalidate();
}

void ViewHost::eventArriving(HostEvent event) {
    if (event == HostEvent::press) buttonDown = true;
    // An observer may stop observing, itself or another, while it hears.
    const auto observers = eventObservers;
    // Going through a copy also means that an observer added during this event first hears the
    // next one.
    for (const auto& [token, observer] : observers)
        if (eventObservers.contains(token)) observer(event);
}

// Tokens count up and are not handed out again, so the check in eventArriving cannot mistake a new
// observer for one that was removed.
std::uint64_t ViewHost::observeEvents(EventObserver observer) {
    const std::uint64_t token = nextObserver++;
    eventObservers.emplace(token, std::move(observer));
    return token;
}

// The tree is marked stale before observers hear of the deactivation, so one that asks for the
// tree gets it built with the new flag. Becoming active sends no event.
void ViewHost::setActive(bool active) {
    if (baseEnvironment.controlActive == active) return;
    baseEnvironment.controlActive = active;
    invalidate();
    if (!active) eventArriving(HostEvent::deactivated);
}

// Nothing is rebuilt here: the flag makes the next update skip the partial path.
void ViewHost::invalidate() {
    wholeTreeStale = true;
    markStale();
}

// Asks for a redraw only on the step from fresh to stale, so ten changes before one update ask
// once. The flag is set before the callback, so an update made from inside it does its work.
void ViewHost::markStale() {
    const bool wasStale = stale;
    stale = true;
    if (!wasStale && onRedraw) onRedraw();
}

void ViewHost::update() {
    if (!stale) return;
    // Cleared before the work starts, so that a change made by a handler during the rebuild marks
    // the host stale again and is picked up by a later update.
    stale = false;
    const std::optional<Animation> animation = shared->takeTransaction();
    // Taken even when the whole tree is rebuilt, so the same changes are not handled again next
    // time.
    const StateReads::Changes changes = shared->stateReads.take();
    // Views in motion read the clock, which moved for the views around a change too.
    const bool whole = std::exchange(wholeTreeStale, false) || changes.whole || !root ||
                       shared->isAnimating() || !departing.empty();
    // When rebuildReaders gives up it has not yet altered the placed trees, so the full rebuild
    // can still compare against what was shown.
    if (whole || !rebuildReaders(changes.readers, animation)) rebuildTree(animation);
}

// Builds the tree and the overlays aside, swaps them in, and only then compares old with new. The
// animation given to beginUpdate covers this rebuild alone; the last line clears it.
void ViewHost::rebuildTree(const std::optional<Animation>& animation) {
    shared->beginUpdate(animation);
    shared->bounds = {{}, area};
    Environment environment = baseEnvironment;
    environment.host = shared;

    auto next = std::make_unique<Placed>();
    std::map<std::string, Placed> nextOverlays;
    {
        ReadTracker tracker;
        // Every view is about to be laid out again and will record its reads anew, so the old
        // records would only name views that may be gone.
        shared->stateReads.forget();
        const StateReads::Pass pass(shared->stateReads);
        *next = layout(body(), ProposedSize::of(area), environment);
        for (const auto& [key, overlay] : overlayViews) {
            // Named before its children are placed, so that theirs never equal the tree's.
            Placed placed;
            placed.view = overlay.view.node();
            placed.identity = "overlay:" + key;
            placed.environment = environment;
            // Overlays get their ideal size, not the host's, and are first placed at the zero
            // corner.
            placed.frame = {{}, placed.view->sizeThatFits(ProposedSize::ideal(), environment)};
            placed.view->placeChildren(placed);
            // Keeps the overlay inside the area. With an area 800 wide and an overlay 200 wide, an
            // origin of 700 becomes 600. An overlay 1000 wide gets an upper limit of 0 instead of
            // -200, which keeps the clamp's range valid and shows its left edge.
            const double x =
                std::clamp(overlay.origin.x, 0.0, std::max(area.width - placed.frame.width(), 0.0));
            const double y =
                std::clamp(overlay.origin.y, 0.0, std::max(area.height - placed.frame.height(), 0.0));
            // The children already have frames by now, so the whole overlay is moved and not just
            // its outer frame.
            shift(placed, x, y);
            nextOverlays.emplace(key, std::move(placed));
        }
        // Through the context, so that a change inside withAnimation animates.
        reads.watch(tracker.takeReads(), [context = shared.get()] { context->invalidate(); });
    }
    // The old tree must live until the end of this method, since afterLayout reads it through
    // plain pointers.
    std::unique_ptr<Placed> previous = std::exchange(root, std::move(next));
    std::map<std::string, Placed> previousOverlays = std::exchange(overlayTrees, std::move(nextOverlays));
    shared->dropUnseenState();
    // The main tree goes first and the overlays follow in key order, as draw paints them.
    std::vector<const Placed*> after{root.get()};
    for (const auto& [key, placed] : overlayTrees)
        after.push_back(&placed);
    afterLayout(previous ? std::vector<const Placed*>{previous.get()} : std::vector<const Placed*>{}, after,
                animation, true);
    shared->beginUpdate(std::nullopt);
}

// Rebuilds the stateful views that read changed state and leaves the rest of the tree in place.
// Returns false, with the placed trees unaltered, when a size change reaches past the outermost
// stateful view around a reader. With no readers to find it returns true and replaces nothing.
bool ViewHost::rebuildReaders(const std::set<std::string, std::less<>>& readers,
                              const std::optional<Animation>& animation) {
    // Each placed reader with the stateful views around it, outermost first; what lies inside
    // a reader is built again with it.
    std::vector<std::vector<Placed*>> found;
    std::vector<Placed*> around;
    // Every stateful view inside a placed view names its state under the path that view sees.
    const auto mayHoldReader = [&](const std::string& outer) {
        // The character after the prefix must end a path step: for the reader "a/bc", "a" may hold
        // it but "a/b" may not, because the next character is "c" and not "/".
        return std::any_of(readers.begin(), readers.end(), [&](const std::string& reader) {
            return reader.starts_with(outer) &&
                   (reader.size() == outer.size() || reader[outer.size()] == '/');
        });
    };
    // Uses the list of surrounding views as a stack, pushed on the way down and popped on the way
    // up, and copies it whenever a reader is met. Branches whose state path leads to no reader are
    // skipped.
    const std::function<void(Placed&)> visit = [&](Placed& placed) {
        if (!mayHoldReader(placed.environment.statePath)) return;
        const std::string_view path = statePathOf(placed);
        if (!path.empty()) around.push_back(&placed);
        if (!path.empty() && readers.contains(path))
            found.push_back(around);
        else
            for (Placed& child : placed.children)
                visit(child);
        if (!path.empty()) around.pop_back();
    };
    if (!readers.empty()) {
        visit(*root);
        for (auto& [key, placed] : overlayTrees)
            visit(placed);
    }

    struct Fresh {
        // The stateful views from the outermost down to the one built again.
        std::vector<Placed*> path;
        Placed placed;
    };
    std::vector<Fresh> fresh;
    shared->beginUpdate(animation);
    {
        ReadTracker tracker;
        const StateReads::Pass pass(shared->stateReads);
        for (std::vector<Placed*>& path : found) {
            const auto inside = [](const std::vector<Placed*>& chain, const Placed* view) {
                return std::find(chain.begin(), chain.end(), view) != chain.end();
            };
            // An earlier reader may have widened to a view that also surrounds this one. If B
            // inside A changed size and A was built again, then C, also inside A, is already
            // fresh.
            if (std::any_of(fresh.begin(), fresh.end(),
                            [&](const Fresh& made) { return inside(path, made.path.back()); }))
                continue;
            // Where the reader's size changes, the stateful view around it is built again instead.
            std::optional<Placed> made;
            // Each failed try drops the innermost view, so the path ends at the view that was
            // really built again.
            while (!path.empty() && !(made = relaidOut(*path.back())))
                path.pop_back();
            // No stateful view is left to absorb the new size, so the views outside must be laid
            // out too.
            if (!made) return false;
            // The opposite case: B was built alone, then C widened to A around both. B's result is
            // dropped, so the entries left never lie inside one another and replacing one cannot
            // free another's target.
            std::erase_if(fresh, [&](const Fresh& earlier) { return inside(earlier.path, path.back()); });
            fresh.push_back({path, std::move(*made)});
        }
        // Added to the watched reads instead of replacing them, because the views that were not
        // rebuilt still depend on theirs.
        reads.add(tracker.takeReads());
    }

    std::vector<Placed> replaced;
    // Needed for correctness: the pointers in the before list point into this vector, and growing
    // it would move its elements.
    replaced.reserve(fresh.size());
    std::vector<const Placed*> before;
    std::vector<const Placed*> after;
    for (Fresh& made : fresh) {
        // The stateful view stays at its address and only its children are exchanged, so its
        // parent is not touched. The copy with the old children stands in as the earlier tree for
        // the comparison.
        Placed& target = *made.path.back();
        Placed& old = replaced.emplace_back();
        old.view = target.view;
        old.identity = target.identity;
        old.frame = target.frame;
        old.environment = target.environment;
        old.children = std::exchange(target.children, std::move(made.placed.children));
        before.push_back(&old);
        after.push_back(&target);
    }
    std::vector<std::string> released;
    std::vector<std::string> kept;
    for (const Placed* old : before)
        walk(*old, [&](const Placed& placed) { keptStateOf(placed, released); });
    for (const Placed* now : after)
        walk(*now, [&](const Placed& placed) { keptStateOf(placed, kept); });
    // Most of the tree was not laid out in this pass, so its state must not count as unused. The
    // context is therefore given just the names that the old and new parts hold.
    shared->replaceKeptState(released, kept);
    afterLayout(before, after, animation, false);
    shared->beginUpdate(std::nullopt);
    return true;
}

void ViewHost::keptStateOf(const Placed& placed, std::vector<std::string>& into) {
    // What the views' own layouts keep: stateful views their state, transitions their arrival,
    // animations the value they last saw.
    if (const std::string_view path = statePathOf(placed); !path.empty())
        into.emplace_back(path);
    else if (dynamic_cast<const TransitionNode*>(placed.view.get()) || animationOf(placed))
        into.push_back(placed.identity);
}

// Works out what came and went by comparing identities, not addresses, as a rebuild makes new
// objects for the same views. Disappear handlers run before appear handlers.
void ViewHost::afterLayout(const std::vector<const Placed*>& before, const std::vector<const Placed*>& after,
                           const std::optional<Animation>& animation, bool wholeTree) {
    // In drawing order, so that views appear in the order they are drawn.
    std::vector<const Placed*> order;
    std::map<std::string, const Placed*> now;
    const auto note = [&](const Placed& placed) {
        // When an identity occurs twice the first view stands for it, so its handlers run once.
        if (now.emplace(placed.identity, &placed).second) order.push_back(&placed);
    };
    for (const Placed* placed : after)
        walk(*placed, note);

    const double start = shared->clock().now();
    for (const Placed* previous : before)
        walk(*previous, [&](const Placed& placed) {
            if (now.contains(placed.identity)) return;
            if (const Handlers* handlers = handlersOf(placed); handlers && handlers->disappear) {
                const auto gone = handlers->disappear;
                gone();
            }
            const auto* leaving = dynamic_cast<const TransitionNode*>(placed.view.get());
            if (!leaving) return;
            // Without a removal animation the view vanishes at once. Otherwise a copy of it is
            // kept, since the old tree is freed soon, and draw shows that copy until the animation
            // ends.
            if (const auto going = shared->removalAnimation(placed.identity, animation))
                departing.push_back({placed, leaving->transition(), *going, start});
        });
    // Empty on the first build, so appear handlers run for all the views that have one.
    std::set<std::string> shownBefore;
    for (const Placed* previous : before)
        walk(*previous, [&](const Placed& placed) { shownBefore.insert(placed.identity); });
    for (const Placed* placed : order) {
        const std::string& identity = placed->identity;
        const Handlers* handlers = handlersOf(*placed);
        if (!handlers) continue;
        if (handlers->appear && !shownBefore.contains(identity)) {
            const auto appear = handlers->appear;
            appear();
        }
        if (handlers->frameChange) {
            const Rect frame = placed->frame;
            const auto reported = reportedFrames.find(identity);
            if (reported == reportedFrames.end() || !(reported->second == frame)) {
                reportedFrames[identity] = frame;
                // Handed to the clock with no delay instead of being called in the middle of this
                // pass. The frame is noted first, so another pass with the same frame does not
                // queue a second report.
                shared->clock().schedule(0, [report = handlers->frameChange, frame] { report(frame); });
            }
        }
        if (handlers->widthChange) {
            const double width = placed->frame.width();
            const auto reported = reportedWidths.find(identity);
            // Moves on to the next view, so a check added below this one would be skipped whenever
            // the width is unchanged.
            if (reported != reportedWidths.end() && reported->second == width) continue;
            reportedWidths[identity] = width;
            shared->clock().schedule(0, [report = handlers->widthChange, width] { report(width); });
        }
    }
    // Only what was built again can have gone.
    const auto gone = [&](const std::string& identity) {
        // After a partial rebuild the new list lacks the untouched views. Without the second test,
        // a focused field elsewhere would lose its focus.
        return !now.contains(identity) && (wholeTree || shownBefore.contains(identity));
    };
    std::erase_if(reportedWidths, [&](const auto& entry) { return gone(entry.first); });
    std::erase_if(reportedFrames, [&](const auto& entry) { return gone(entry.first); });
    // These are reset directly and not through setFocus, so onFocusMoved is not called.
    if (focused && gone(*focused)) focused.reset();
    if (pressTarget && gone(*pressTarget)) pressTarget.reset();
    if (dragTarget && gone(*dragTarget)) dragTarget.reset();
    // Views may have moved under a pointer that stood still.
    refreshHover();
    scheduleFrame();
}

// The reference lasts until the next whole rebuild, so do not keep it across anything that may
// update the host.
const Placed& ViewHost::tree() {
    update();
    return *root;
}

const std::map<std::string, Placed>& ViewHost::overlays() {
    update();
    return overlayTrees;
}

// Paints the tree, then the views on their way out, then the overlays on top.
DisplayList ViewHost::draw() {
    update();
    DisplayList list = ui::draw(*root);
    const double now = shared->clock().now();
    std::erase_if(departing, [now](const Departing& leaving) {
        return leaving.animation.isFinished(now - leaving.start);
    });
    for (const Departing& leaving : departing) {
        DisplayList content;
        drawChildren(leaving.placed, {}, content);
        const double away = leaving.animation.progress(now - leaving.start);
        list.append(
            leaving.transition.removing(away, leaving.placed.frame, shared->bounds, std::move(content)));
    }
    for (const auto& [key, placed] : overlayTrees)
        list.append(ui::draw(placed));
    // Comes after the drawing, which still shows the animations' last step, and before
    // scheduleFrame, which asks whether something is still moving.
    shared->dropFinishedAnimations();
    scheduleFrame();
    return list;
}

// Does nothing when all is still. Otherwise it asks the requestFrames callback for a frame, or
// falls back to a timer.
void ViewHost::scheduleFrame() {
    if (!shared->isAnimating() && departing.empty()) return;
    if (requestFrames) {
        framesWanted = true;
        return requestFrames();
    }
    // Both afterLayout and draw come here, so this keeps a second timer from starting while one is
    // pending.
    if (frameTimer.isActive()) return;
    frameTimer = Timer(shared->clock(), frameInterval, [this] { invalidate(); });
}

// The wish for a frame is used up by reading it, so a tick that nobody asked for returns false and
// leaves the tree alone.
bool ViewHost::frameTick() {
    // The drawing this asks for wants the next frame again while something still moves, and
    // shows the last one once it stopped.
    if (!std::exchange(framesWanted, false)) return false;
    invalidate();
    return true;
}

std::vector<const Placed*> ViewHost::hitChain(Point point) {
    update();
    // Overlays are drawn in key order, so the last one lies on top and is tried first: where "a"
    // and "b" overlap, "b" gets the point. A point that hits no overlay falls through to the tree.
    for (auto it = overlayTrees.rbegin(); it != overlayTrees.rend(); ++it)
        if (auto chain = hitTest(it->second, point); !chain.empty()) return chain;
    return hitTest(*root, point);
}

// The identity is taken by value because the update may free or reset the string that the caller
// read it from. The result is empty when no view has it any more.
std::vector<const Placed*> ViewHost::pathTo(std::string identity) {
    update();
    std::vector<const Placed*> path;
    if (findPath(*root, identity, path)) return path;
    for (const auto& [key, placed] : overlayTrees)
        if (findPath(placed, identity, path)) return path;
    return {};
}

const Placed* ViewHost::findIdentity(std::string identity) {
    const auto path = pathTo(std::move(identity));
    return path.empty() ? nullptr : path.back();
}

void ViewHost::refreshHover() {
    std::vector<std::string> next;
    if (pointer)
        for (const Placed* placed : hitChain(*pointer))
            if (const Handlers* handlers = handlersOf(*placed);
                handlers && handlers->hover && enabled(*placed))
                next.push_back(placed->identity);
    // The new list is stored before handlers run, so a refresh that a handler sets off compares
    // against it and does not repeat the calls. Going from row and button to row and link, the
    // button hears false, the link hears true and the row hears nothing.
    const std::vector<std::string> before = std::exchange(hovered, next);
    for (const std::string& identity : before)
        if (std::find(next.begin(), next.end(), identity) == next.end())
            if (const Placed* placed = findIdentity(identity)) {
                const auto hover = handlersOf(*placed)->hover;
                hover(false);
            }
    for (const std::string& identity : next)
        if (std::find(before.begin(), before.end(), identity) == before.end())
            if (const Placed* placed = findIdentity(identity)) {
                const auto hover = handlersOf(*placed)->hover;
                hover(true);
            }
}

void ViewHost::pointerMoved(Point point) {
    update();
    pointer = point;
    refreshHover();
    if (pressTarget) {
        // Hover changes may rebuild the tree, which can end the press: keep its identity here.
        const std::string target = *pressTarget;
        const auto chain = hitChain(point);
        const bool inside = std::any_of(chain.begin(), chain.end(),
                                        [&](const Placed* placed) { return placed->identity == target; });
        // Tells the view only when the pointer crosses its edge: false on leaving, true on coming
        // back with the button still held. The target is tested again because the lookup above may
        // have rebuilt the tree.
        if (pressTarget && inside != pressInside) {
            pressInside = inside;
            if (const Placed* placed = findIdentity(target); placed && handlersOf(*placed)->press) {
                const auto press = handlersOf(*placed)->press;
                press(inside);
            }
        }
    }
    // A drag follows the pointer wherever it goes, even outside the view, and reports the view's
    // current frame.
    if (dragTarget)
        if (const Placed* placed = findIdentity(*dragTarget)) {
            const auto changed = handlersOf(*placed)->dragChanged;
            changed(DragValue{dragStart, point, placed->frame});
        }
}

// With no pointer the new hover list is empty, so the views still hovered hear false. A press or
// drag in progress goes on.
void ViewHost::pointerLeft() {
    pointer.reset();
    refreshHover();
}

// Focus moves first, then the press starts, then the drag; one press can set off all three on
// different views.
void ViewHost::pointerPressed(Point point) {
    update();
    pointer = point;
    auto chain = hitChain(point);
    if (const Placed* target = deepest(chain, [](const Handlers& handlers) { return handlers.focusable; });
        target && enabled(*target)) {
        setFocus(target->identity);
        // A focus handler that changed what is shown has the tree built again under the chain.
        chain = hitChain(point);
    }
    const Placed* pressed =
        deepest(chain, [](const Handlers& handlers) { return handlers.tap || handlers.press; });
    // Only the deepest candidate counts: if it is disabled, the press does not pass to an enabled
    // view around it, unlike a scroll.
    if (pressed && enabled(*pressed)) {
        pressTarget = pressed->identity;
        pressInside = true;
        if (const auto press = handlersOf(*pressed)->press) press(true);
    }
    const Placed* dragged =
        deepest(chain, [](const Handlers& handlers) { return bool(handlers.dragChanged); });
    if (dragged && enabled(*dragged)) {
        // Drags start on the press itself, with no minimum distance.
        dragTarget = dragged->identity;
        dragStart = point;
        const auto changed = handlersOf(*dragged)->dragChanged;
        // Start and current point are equal in this first value, so it describes a drag of no
        // distance.
        changed(DragValue{point, point, dragged->frame});
    }
}

void ViewHost::pointerReleased(Point point) {
    update();
    pointer = point;
    // The target is cleared before the handlers run, so the press is already over for whatever
    // they set off.
    if (const auto target = std::exchange(pressTarget, std::nullopt)) {
        const auto chain = hitChain(point);
        const bool inside = std::any_of(chain.begin(), chain.end(),
                                        [&](const Placed* placed) { return placed->identity == *target; });
        if (const Placed* placed = findIdentity(*target)) {
            // All handlers are copied at once, since the press handler may cause a rebuild before
            // the tap handler has run.
            const Handlers handlers = *handlersOf(*placed);
            // A view the pointer has left already heard false from pointerMoved. Pressing, moving
            // out and releasing there thus gives true, false and no tap.
            if (pressInside && handlers.press) handlers.press(false);
            if (inside && handlers.tap) handlers.tap();
        }
    }
    if (const auto target = std::exchange(dragTarget, std::nullopt))
        if (const Placed* placed = findIdentity(*target))
            if (const auto ended = handlersOf(*placed)->dragEnded)
                ended(DragValue{dragStart, point, placed->frame});
}

// Offers the scroll from the innermost view outwards. A handler that returns false passes it on,
// so an inner list at its end can let the outer one move; disabled views are passed over.
bool ViewHost::scrolled(Point point, double dx, double dy) {
    const auto chain = hitChain(point);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const Handlers* handlers = handlersOf(**it); handlers && handlers->scroll && enabled(**it)) {
            const auto scroll = handlers->scroll;
            if (scroll(dx, dy)) return true;
        }
    return false;
}

// These handlers return nothing, so the innermost enabled one always uses up the click.
bool ViewHost::middleReleased(Point point) {
    const auto chain = hitChain(point);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const Handlers* handlers = handlersOf(**it); handlers && handlers->middleClick && enabled(**it)) {
            const auto run = handlers->middleClick;
            run();
            return true;
        }
    return false;
}

bool ViewHost::keyPressed(const KeyPress& key) {
    update();
    // GDK reports Shift+Tab as a key of its own on common layouts, so both keys are accepted here
    // and either sign of Shift means backwards.
    if (key.key == GDK_KEY_Tab || key.key == GDK_KEY_ISO_Left_Tab) {
        std::vector<std::string> order;
        const auto collect = [&](const Placed& placed) {
            if (const Handlers* handlers = handlersOf(placed);
                handlers && handlers->focusable && enabled(placed))
                order.push_back(placed.identity);
        };
        walk(*root, collect);
        for (const auto& [name, placed] : overlayTrees)
            walk(placed, collect);
        if (order.empty()) return false;
        const bool backwards = key.key == GDK_KEY_ISO_Left_Tab || key.modifiers.shift;
        const auto at = focused ? std::find(order.begin(), order.end(), *focused) : order.end();
        std::size_t index = 0;
        // Without a focused view in the list, Tab starts at the first and Shift+Tab at the last.
        // Otherwise it wraps: of three views, forwards from 2 gives (2 + 1) % 3 = 0, and backwards
        // from 0 gives (0 + 2) % 3 = 2. Adding size - 1 avoids going below zero in an unsigned
        // number.
        if (at == order.end())
            index = backwards ? order.size() - 1 : 0;
        else
            index = (static_cast<std::size_t>(at - order.begin()) + (backwards ? order.size() - 1 : 1)) %
                    order.size();
        setFocus(order[index]);
        return true;
    }
    if (!focused) return false;
    // The focused view is offered the key first, then the views around it, until one returns true.
    const auto path = pathTo(*focused);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (const Handlers* handlers = handlersOf(**it); handlers && handlers->keyDown && enabled(**it)) {
            const auto keyDown = handlers->keyDown;
            if (keyDown(key)) return true;
        }
    // A live host's text widget takes Return itself and submits through its own signal.
    if (key.key != GDK_KEY_Return && key.key != GDK_KEY_KP_Enter) return false;
    if (const Placed* holder = findIdentity(*focused); holder && enabled(*holder))
        if (const TextEntryNode* entry = focusedEntryOf(*holder); entry && entry->submit()) {
            const auto submit = entry->submit();
            submit();
            return true;
        }
    return false;
}

// Losing the window's focus ends the press without a tap and the drag without a dragEnded call.
// The focused view is kept.
void ViewHost::focusChanged(bool hasFocus) {
    if (hasFocus) return;
    if (const auto target = std::exchange(pressTarget, std::nullopt); target && pressInside)
        if (const Placed* placed = findIdentity(*target))
            if (const auto press = handlersOf(*placed)->press) press(false);
    dragTarget.reset();
}

void ViewHost::setFocus(std::optional<std::string> identity) {
    if (identity == focused) return;
    // Stored before the handlers run, so they see the new focus. The old view hears false before
    // the new one hears true, and an empty identity only clears the focus.
    const auto previous = std::exchange(focused, identity);
    for (const auto& [which, gained] : {std::pair{previous, false}, std::pair{identity, true}})
        if (which)
            if (const Placed* placed = findIdentity(*which))
                if (const Handlers* handlers = handlersOf(*placed); handlers && handlers->focusChange) {
                    const auto change = handlers->focusChange;
                    change(gained);
                }
    // Passes the member and not the argument, so if a handler moved the focus again, the place
    // where it ended is reported.
    if (onFocusMoved) onFocusMoved(focused);
}

// Showing a key again replaces its view and origin. The key also sets the stacking, and the
// overlay is placed at the next update.
void ViewHost::showOverlay(const std::string& key, View view, Point origin) {
    overlayViews.insert_or_assign(key, Overlay{std::move(view), origin});
    invalidate();
}

void ViewHost::hideOverlay(const std::string& key) {
    // An unknown key causes no rebuild.
    if (overlayViews.erase(key) > 0) invalidate();
}

} // namespace quorin::ui
