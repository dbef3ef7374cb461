/*
 * Plays a panel with plain flags and a queue of fades: showing and hiding take effect at once,
 * while a fade changes the opacity only when finishFade ends it.
 */
#include "platform/testing/ScriptedPanelWindow.hpp"

namespace quorin {

void ScriptedPanelWindow::present() {
    visible = true;
    key = true;
    ++presented;
}

void ScriptedPanelWindow::orderOut() {
    visible = false;
    key = false;
}

void ScriptedPanelWindow::fade(double to, std::chrono::milliseconds over, std::function<void()> done) {
    running.push_back({to, over, std::move(done)});
}

bool ScriptedPanelWindow::finishFade() {
    if (running.empty()) return false;
    // Taken off the queue before its completion runs, so that completion can start another fade.
    auto fade = std::move(running.front());
    running.erase(running.begin());
    opacity = fade.to;
    if (fade.done) fade.done();
    return true;
}

void ScriptedPanelWindow::loseKey() {
    key = false;
    if (told.resignedKey) told.resignedKey();
}

bool ScriptedPanelWindow::type(const PanelKey& key) {
    // Escape runs cancel first, yet holdKey is still asked and alone decides the result.
    if (key.escape && told.cancel) told.cancel();
    return told.holdKey && told.holdKey(key);
}

void ScriptedPanelWindow::escape() {
    type({"", true, true, false});
}

} // namespace quorin
