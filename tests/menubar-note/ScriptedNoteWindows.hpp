/*
 * Stands in for the windowing system so that note controller tests can run without one. Calls from
 * the controller change plain fields or append to logs, and its queries are answered from those
 * same fields, so tests can set up a scene beforehand and inspect it afterwards. Nothing happens
 * by itself: fades end and focus is lost only when the test says so, through the callbacks the
 * controller has handed over.
 */
#pragma once
// The note's two windows as plain state: what the controller did to them, and events the test
// sends as the windowing system would.
#include "menubar-note/NoteWindows.hpp"

#include <string>
#include <vector>

namespace quorin::testing {

class ScriptedNoteWindows final : public menunote::NoteWindows {
  public:
    struct Surface {
        bool visible = false;
        bool key = false;
        menunote::PanelRect frame;
    };
    // A fade is only recorded; opacity keeps its value until finishFade.
    struct Fade {
        double to = 0;
        std::chrono::milliseconds over{0};
        bool easeOut = false;
        std::function<void()> done;
    };

    menunote::NoteWindowEvents events;
    bool positions = true;
    menunote::PlacementScene placement;
    bool ownWindowActive = false;
    Surface panel;
    // Empty until makeWindow, and again after dropWindow.
    std::optional<Surface> window;
    int windowsMade = 0;
    double opacity = 1;
    std::vector<Fade> fades;
    int springs = 0;
    std::vector<bool> pins;
    std::vector<bool> animatedFrames;

    // The last fade reaches its end.
    void finishFade() {
        // Needs at least one recorded fade. The callback is moved out and the opacity set before
        // it runs, because it may hide the panel, which clears fades, or start another fade.
        auto done = std::move(fades.back().done);
        opacity = fades.back().to;
        if (done) done();
    }
    // Another program's window took the focus.
    void loseFocus() {
        // Cleared before the event, so a handler that asks isKey already gets false.
        panel.key = false;
        if (events.panelResignedKey) events.panelResignedKey();
    }

    void setEvents(menunote::NoteWindowEvents next) override { events = std::move(next); }
    bool knowsPositions() const override { return positions; }
    menunote::PlacementScene scene() const override { return placement; }
    std::optional<menunote::ScreenArea> panelScreen() const override {
        // The first overlapping screen wins, so for a panel across two screens their order
        // decides. A panel off every screen gives no result.
        for (const auto& screen : placement.screens)
            if (screen.frame.overlaps(panel.frame)) return screen;
        return std::nullopt;
    }
    bool otherOwnWindowActive() const override { return ownWindowActive; }
    bool isVisible(menunote::NoteFamily family) const override { return surface(family).visible; }
    bool isKey(menunote::NoteFamily family) const override { return surface(family).key; }
    menunote::PanelRect frame(menunote::NoteFamily family) const override { return surface(family).frame; }
    void setFrame(menunote::NoteFamily family, const menunote::PanelRect& frame, bool animated) override {
        // The frame takes its final value at once, even for an animated move; the flag is only
        // logged.
        surface(family).frame = frame;
        animatedFrames.push_back(animated);
    }
    void present(menunote::NoteFamily family) override {
        auto& shown = surface(family);
        shown.visible = true;
        shown.key = true;
        // At most one of the two surfaces may be key, so showing one takes the focus from the
        // other but leaves it visible.
        if (family == menunote::NoteFamily::window)
            panel.key = false;
        else if (window)
            window->key = false;
    }
    void orderOut(menunote::NoteFamily family) override {
        auto& gone = surface(family);
        gone.visible = false;
        gone.key = false;
        // Hiding the panel drops its fades without running their callbacks, and leaves the opacity
        // as it was.
        if (family == menunote::NoteFamily::panel) fades.clear();
    }
    bool hasWindow() const override { return window.has_value(); }
    void makeWindow(const menunote::PanelRect& frame) override {
        // A new window starts hidden and without focus until present, and replaces an earlier one.
        window = Surface{false, false, frame};
        ++windowsMade;
    }
    void dropWindow() override { window.reset(); }
    double alpha() const override { return opacity; }
    void setAlpha(double alpha) override { opacity = alpha; }
    void fade(double to, std::chrono::milliseconds over, bool easeOut, std::function<void()> done) override {
        fades.push_back({to, over, easeOut, std::move(done)});
    }
    void springIn() override { ++springs; }
    void setPinned(bool pinned) override { pins.push_back(pinned); }

  private:
    // The window family may be changed only after makeWindow, since an empty optional is
    // dereferenced otherwise.
    Surface& surface(menunote::NoteFamily family) {
        return family == menunote::NoteFamily::panel ? panel : *window;
    }
    const Surface& surface(menunote::NoteFamily family) const {
        // Queries are allowed before the window exists: they read this blank surface, so isVisible
        // and isKey answer false.
        static const Surface none;
        if (family == menunote::NoteFamily::panel) return panel;
        return window ? *window : none;
    }
};

} // namespace quorin::testing
