/*
 * Drives the note's two windows from the model's commands and the windows' own events. The
 * isDetached setting picks which one show() and hide() act on. Hiding the panel takes time: hide()
 * raises the hiding flag and starts a fade, finishHiding() takes the panel off screen, and a
 * show() in between lowers the flag again. Callbacks given to the windows and the loop check the
 * alive token first, since they may run late.
 */
#include "menubar-note/PanelController.hpp"

namespace quorin::menunote {

PanelController::PanelController(Parts given) : parts(std::move(given)) {
    std::weak_ptr<bool> live = alive;
    // The key handler checks the token itself because it must return a value; false lets the press
    // go on to the content.
    parts.windows.setEvents({
        .panelResignedKey = whileAlive([this] { resignedKey(); }),
        .panelMoved = whileAlive([this] {
            // An unpinned panel's moves are not recorded, so they cannot overwrite the stored
            // pinned place.
            if (settings().isPinned.current() && parts.windows.isVisible(NoteFamily::panel) &&
                parts.windows.knowsPositions()) {
                const auto frame = parts.windows.frame(NoteFamily::panel);
                settings().pinnedOrigin.set(PanelPoint{frame.x, frame.y});
            }
        }),
        .panelResizeEnded = whileAlive([this] { saveFrame(); }),
        .windowCloseAsked = whileAlive([this] { windowClosed(); }),
        .cancel = whileAlive([this] { hide(); }),
        .key = [this, live](const KeyPress& press) { return !live.expired() && key(press); },
    });
}

PanelController::~PanelController() {
    *alive = false;
    // The token expires only when the members are destroyed, after this body, so the handlers are
    // taken back first.
    parts.windows.setEvents({});
}

// The callback holds the token weakly; a strong pointer would keep it alive and make the check
// pass after the controller is gone.
template <class Fn> std::function<void()> PanelController::whileAlive(Fn fn) {
    return [live = std::weak_ptr<bool>(alive), fn = std::move(fn)] {
        if (!live.expired()) fn();
    };
}

// A panel that is fading out counts as not shown, so toggle() during the fade brings it back.
bool PanelController::isShown() const {
    if (settings().isDetached.current())
        return parts.windows.hasWindow() && parts.windows.isVisible(NoteFamily::window);
    return parts.windows.isVisible(NoteFamily::panel) && !hiding;
}

PanelRect PanelController::targetFrame() const {
    auto scene = parts.windows.scene();
    scene.anchor = anchor();
    scene.pinned = settings().isPinned.current();
    scene.pinnedOrigin = settings().pinnedOrigin.current();
    scene.size = settings().panelSize.current();
    // Without screens there is no placement, but the stored size still counts, so it is returned
    // at a zero origin.
    if (const auto placed = menunote::targetFrame(scene)) return *placed;
    return {0, 0, scene.size.width, scene.size.height};
}

void PanelController::show() {
    if (settings().isDetached.current()) {
        showWindow();
        return;
    }
    auto& windows = parts.windows;
    hiding = false;
    // A panel caught in mid-fade continues from its present opacity. One coming from off screen
    // was left at 1 by finishHiding(), so it must start at 0 or it would flash before fading in.
    windows.setAlpha(windows.isVisible(NoteFamily::panel) ? windows.alpha() : 0);
    const auto target = targetFrame();
    if (windows.frame(NoteFamily::panel) != target) windows.setFrame(NoteFamily::panel, target, false);
    applyPin();
    parts.model.syncPlace();
    windows.present(NoteFamily::panel);
    parts.model.setPanelVisible(true);
    animateIn();
    onShownChange(true);
}

void PanelController::animateIn() {
    if (parts.reduceMotion()) {
        parts.windows.setAlpha(1);
        return;
    }
    parts.windows.springIn();
    // Starting this fade also silences the done callback of a fade-out still running.
    parts.windows.fade(1, fadeInTime, false, {});
}

void PanelController::hide() {
    if (hiding) return;
    auto& windows = parts.windows;
    if (settings().isDetached.current()) {
        if (windows.hasWindow()) windows.orderOut(NoteFamily::window);
        parts.model.setPanelVisible(false);
        onShownChange(false);
        return;
    }
    if (!windows.isVisible(NoteFamily::panel)) return;
    hiding = true;
    // Listeners hear of the hide as the fade starts; the model is told only in finishHiding(),
    // once the panel is off screen.
    onShownChange(false);
    if (parts.reduceMotion()) {
        finishHiding();
        return;
    }
    windows.fade(0, fadeOutTime, true, whileAlive([this] { finishHiding(); }));
}

void PanelController::finishHiding() {
    // A show() during the fade keeps the panel.
    if (!hiding) return;
    parts.windows.orderOut(NoteFamily::panel);
    parts.windows.setAlpha(1);
    hiding = false;
    parts.model.setPanelVisible(false);
}

void PanelController::toggle() {
    if (!isShown()) {
        show();
        return;
    }
    const auto family = settings().isDetached.current() ? NoteFamily::window : NoteFamily::panel;
    // An unpinned panel that is visible without the focus is brought forward instead of hidden. A
    // pinned panel or the detached window is hidden whether it has the focus or not.
    if (parts.windows.isKey(family) || settings().isPinned.current() || settings().isDetached.current())
        hide();
    else
        show();
}

void PanelController::showWindow() {
    auto& windows = parts.windows;
    // An existing window keeps its frame; only a new one is placed.
    if (!windows.hasWindow()) windows.makeWindow(targetFrame());
    parts.model.syncPlace();
    windows.present(NoteFamily::window);
    parts.model.setPanelVisible(true);
    onShownChange(true);
}

void PanelController::openAsWindow() {
    auto& windows = parts.windows;
    // Read before the panel is ordered out, so the window opens exactly where the visible panel
    // was.
    const auto frame =
        windows.isVisible(NoteFamily::panel) ? windows.frame(NoteFamily::panel) : targetFrame();
    hiding = false;
    windows.orderOut(NoteFamily::panel);
    windows.setAlpha(1);
    parts.model.setPanelVisible(false);
    settings().isDetached.set(true);
    // Made here with the panel's frame, so showWindow() finds a window and does not place one
    // itself.
    windows.makeWindow(frame);
    showWindow();
}

void PanelController::backToMenuBar() {
    auto& windows = parts.windows;
    std::optional<PanelRect> last;
    if (windows.hasWindow()) {
        // The frame must be read before the window is dropped. Only its size carries over to the
        // panel; show() works out the position afresh.
        last = windows.frame(NoteFamily::window);
        windows.orderOut(NoteFamily::window);
        windows.dropWindow();
    }
    settings().isDetached.set(false);
    if (last) settings().panelSize.set(PanelExtent{last->width, last->height});
    show();
}

void PanelController::togglePin() {
    settings().isPinned.set(!settings().isPinned.current());
    applyPin();
    // Pinning stores the place the panel has now. Unpinning leaves the stored origin alone, and
    // placement ignores it while the pin is off.
    if (settings().isPinned.current() && parts.windows.knowsPositions()) {
        const auto frame = parts.windows.frame(NoteFamily::panel);
        settings().pinnedOrigin.set(PanelPoint{frame.x, frame.y});
    }
}

void PanelController::applyPin() {
    const bool pinned = settings().isPinned.current();
    // Empty until the first call, so the first state is applied even when it is unpinned.
    if (appliedPinned == pinned) return;
    appliedPinned = pinned;
    parts.windows.setPinned(pinned);
}

void PanelController::applySize(PanelSize size) {
    const auto extent = panelSizeExtent(size);
    // Stored before the visibility checks, so a hidden panel opens at the new size next time.
    settings().panelSize.set(extent);
    auto& windows = parts.windows;
    const bool animated = !parts.reduceMotion();
    if (settings().isDetached.current() && windows.hasWindow()) {
        const auto frame = windows.frame(NoteFamily::window);
        // The top edge stays put: a window at y 300 and 400 high has its top at 700, so at 500
        // high it moves to y 200.
        windows.setFrame(NoteFamily::window,
                         {frame.x, frame.maxY() - extent.height, extent.width, extent.height}, animated);
        return;
    }
    if (!windows.isVisible(NoteFamily::panel)) return;
    const auto frame = windows.frame(NoteFamily::panel);
    // The top centre stays put: going from 300 to 400 wide at x 100 gives x 50.
    PanelRect next{frame.x + (frame.width - extent.width) / 2, frame.maxY() - extent.height, extent.width,
                   extent.height};
    if (const auto screen = windows.panelScreen()) next = clampToScreen(next, *screen);
    windows.setFrame(NoteFamily::panel, next, animated);
}

void PanelController::saveFrame() {
    // The detached window's size reaches the settings through backToMenuBar() instead.
    if (settings().isDetached.current()) return;
    const auto frame = parts.windows.frame(NoteFamily::panel);
    settings().panelSize.set(PanelExtent{frame.width, frame.height});
    if (settings().isPinned.current() && parts.windows.knowsPositions())
        settings().pinnedOrigin.set(PanelPoint{frame.x, frame.y});
}

void PanelController::holdOpen(bool held) {
    // Holds are counted, so after two holds and one release the panel still stays open. A release
    // without a hold stops at zero.
    heldOpen += held ? 1 : -1;
    if (heldOpen < 0) heldOpen = 0;
}

void PanelController::resignedKey() {
    if (settings().isPinned.current() || settings().isDetached.current() || heldOpen != 0 ||
        !parts.windows.isVisible(NoteFamily::panel))
        return;
    // The focus may be on its way to a window of ours; look once it has arrived.
    parts.loop.post(whileAlive([this] {
        if (parts.windows.otherOwnWindowActive()) return;
        if (!parts.windows.isKey(NoteFamily::panel)) hide();
    }));
}

void PanelController::windowClosed() {
    // The window is not dropped and isDetached stays set, so the next show() goes to the window
    // again, not to the panel.
    parts.windows.orderOut(NoteFamily::window);
    parts.model.setPanelVisible(false);
    onShownChange(false);
}

bool PanelController::key(const KeyPress& press) {
    const auto shortcut = panelShortcut(KeyChord::read(press));
    if (!shortcut) return false;
    parts.model.perform(*shortcut);
    return true;
}

} // namespace quorin::menunote
