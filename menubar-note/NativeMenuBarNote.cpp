/*
 * Builds the note's parts in dependency order and forwards showing, hiding and toggling to the
 * panel controller. The host handle has an empty deleter, so it owns nothing and only lets the
 * model refer to the host weakly. Both ways of showing the panel call loadSpaces first.
 */
#include "menubar-note/NativeMenuBarNote.hpp"

namespace quorin::menunote {

NativeMenuBarNote::NativeMenuBarNote(MenuBarNoteHost& host, Parts parts)
    : quorin::MenuBarNote(host), hostHandle(&host, [](MenuBarNoteHost*) {}), stored(parts.defaults),
      model({.settings = stored,
             .loop = parts.loop,
             .reduceMotion = parts.reduceMotion,
             .screenshots = std::move(parts.screenshots)}),
      windows(parts.makeWindows(model)),
      controller(std::make_shared<PanelController>(PanelController::Parts{
          .model = model, .windows = *windows, .loop = parts.loop, .reduceMotion = parts.reduceMotion})) {
    model.setHost(hostHandle);
    model.setPanel(controller);
    controller->onShownChange = [this](bool shown) {
        if (onShownChange) onShownChange(shown);
    };
}

NativeMenuBarNote::~NativeMenuBarNote() {
    // The constructor's callback captures this, and the controller is shared, so another holder
    // could still call it.
    controller->onShownChange = [](bool) {};
}

void NativeMenuBarNote::show() {
    model.loadSpaces();
    controller->show();
}

void NativeMenuBarNote::hide() {
    controller->hide();
}

void NativeMenuBarNote::toggle() {
    // A toggle that will hide the panel skips the load.
    if (!controller->isShown()) model.loadSpaces();
    controller->toggle();
}

} // namespace quorin::menunote
