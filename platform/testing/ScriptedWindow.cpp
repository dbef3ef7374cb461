/*
 * Keeps the window's state in plain fields and tells the host's handlers when it changes. Focus
 * passes through setActive, so show, hide and minimize report it only when it really changes. What
 * the user does goes a step further than the host's own calls: userCloses asks shouldClose before
 * it closes, and userSetsFrame reports the change that setFrame makes silently.
 */
#include "platform/testing/ScriptedWindow.hpp"

namespace quorin {

ScriptedWindow::ScriptedWindow(bool canPlace, WindowSize size)
    : placeable(canPlace), current{canPlace ? std::optional<WindowPoint>(WindowPoint{}) : std::nullopt,
                                   size} {}

void ScriptedWindow::setFrame(const WindowFrame& frame) {
    current.size = frame.size;
    // A frame without an origin keeps the old position; a window that can't be placed keeps none
    // at all.
    if (placeable && frame.origin) current.origin = frame.origin;
}

void ScriptedWindow::center() {
    ++centered;
    // The default 1280 by 820 window lands at 320, 130. The call is counted even when the window
    // can't be placed.
    if (placeable)
        current.origin =
            WindowPoint{(screen.width - current.size.width) / 2, (screen.height - current.size.height) / 2};
}

void ScriptedWindow::show() {
    visible = true;
    minimized = false;
    setActive(true);
}

void ScriptedWindow::hide() {
    visible = false;
    setActive(false);
}

void ScriptedWindow::close() {
    if (closed) return;
    // Set first, so a close made from a handler below returns at once and willClose runs only
    // once.
    closed = true;
    hide();
    if (told.willClose) told.willClose();
}

bool ScriptedWindow::userCloses() {
    if (told.shouldClose && !told.shouldClose()) return false;
    close();
    return true;
}

void ScriptedWindow::setActive(bool active) {
    if (key == active) return;
    key = active;
    if (told.activeChanged) told.activeChanged(active);
}

void ScriptedWindow::userSetsFrame(const WindowFrame& frame) {
    setFrame(frame);
    if (told.frameChanged) told.frameChanged();
}

void ScriptedWindow::setTitle(const std::string& title) {
    shownTitle = title;
    titles.push_back(title);
}

void ScriptedWindow::minimize() {
    minimized = true;
    setActive(false);
}

void ScriptedWindow::setFullScreen(bool value) {
    if (fullScreen == value) return;
    fullScreen = value;
    if (told.fullScreenChanged) told.fullScreenChanged();
}

} // namespace quorin
