#pragma once
// The window side of the menu-bar note, as the model reaches it: shown or hidden, pinned,
// detached, resized. The panel's window implements it; the model holds it weakly.
#include "menubar-note/MenuBarNoteSettings.hpp"

namespace quorin::menunote {

class NotePanel {
  public:
    virtual ~NotePanel() = default;
    virtual bool isShown() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void togglePin() = 0;
    virtual void openAsWindow() = 0;
    virtual void backToMenuBar() = 0;
    virtual void applySize(PanelSize size) = 0;
    // While held (calls nest), losing the focus does not hide the panel.
    virtual void holdOpen(bool held) = 0;
};

} // namespace quorin::menunote
