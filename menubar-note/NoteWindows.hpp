#pragma once
// The two windows the note lives in, as the panel controller drives them: the undecorated panel
// under the status item and the ordinary window it becomes when opened as a window, with the
// one content that moves between them. Frames are in the placement's coordinates (origin at the
// bottom left of the desktop, y upwards); where the windowing system keeps positions to itself
// (Wayland) only their sizes mean anything. Main thread only.
#include "menubar-note/PanelPlacement.hpp"
#include "menubar-note/PanelShortcuts.hpp"

#include <chrono>
#include <functional>
#include <optional>

namespace quorin::menunote {

enum class NoteFamily { panel, window };

struct NoteWindowEvents {
    // The panel lost the keyboard focus.
    std::function<void()> panelResignedKey;
    // The pinned panel was dragged somewhere else.
    std::function<void()> panelMoved;
    // A resize of the panel by its edges ended.
    std::function<void()> panelResizeEnded;
    // The window's close button or Ctrl+W.
    std::function<void()> windowCloseAsked;
    // Escape or Ctrl+W in the panel.
    std::function<void()> cancel;
    // A key press in either window before its content sees it; true: it was a command.
    std::function<bool(const KeyPress& press)> key;
};

class NoteWindows {
  public:
    virtual ~NoteWindows() = default;

    virtual void setEvents(NoteWindowEvents events) = 0;
    // Whether frames have origins here, and the panel can be placed and pinned in place.
    virtual bool knowsPositions() const = 0;
    // The screens, the main one and the pointer, for placing the panel.
    virtual PlacementScene scene() const = 0;
    // The screen the panel is on; none when it is on none or positions are unknown.
    virtual std::optional<ScreenArea> panelScreen() const = 0;
    // Another window of this program has the keyboard focus (a menu or chooser over the panel).
    virtual bool otherOwnWindowActive() const = 0;

    // For the window family: false while there is no window.
    virtual bool isVisible(NoteFamily family) const = 0;
    virtual bool isKey(NoteFamily family) const = 0;
    virtual PanelRect frame(NoteFamily family) const = 0;
    virtual void setFrame(NoteFamily family, const PanelRect& frame, bool animated) = 0;
    // On screen in front, with the keyboard focus.
    virtual void present(NoteFamily family) = 0;
    virtual void orderOut(NoteFamily family) = 0;

    virtual bool hasWindow() const = 0;
    // A new window at the frame, replacing any earlier one, with the content moved into it.
    virtual void makeWindow(const PanelRect& frame) = 0;
    // The content goes back into the panel and the window is given up.
    virtual void dropWindow() = 0;

    // The panel's opacity, and a fade of it that tells `done` when it ends (never after another
    // fade started or the panel was ordered out).
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void fade(double to, std::chrono::milliseconds over, bool easeOut,
                      std::function<void()> done) = 0;
    // The content grows from 96 % about its top centre to full size on the opening spring.
    virtual void springIn() = 0;
    // Kept above other windows and on every desktop, moved by dragging its background, tinted.
    virtual void setPinned(bool pinned) = 0;
};

} // namespace quorin::menunote
