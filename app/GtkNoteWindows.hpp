#pragma once
// The menu-bar note's windows on GTK 4. The panel is an undecorated window with a transparent
// background; the note's content (which draws its own glass) sits in a box clipped to the
// panel's rounded corners, tinted while pinned, that fades and springs inside it,
// with strips and corners along the edges that hand resizing to the window manager. The note
// opened as a window gets an empty header bar with the window buttons. Positions, keeping above
// other windows and moving a pinned panel by its background work on X11 only; on Wayland the
// compositor places the windows. Main thread only.
#include "menubar-note/NoteWindows.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorin {

inline constexpr int notePanelCornerRadius = 22;

// The edge a handle of the given edges hands to the window manager.
GdkSurfaceEdge surfaceEdgeOf(unsigned edges);

class GtkNoteWindows final : public menunote::NoteWindows {
  public:
    // Takes the floating reference of `content`; `kept` is what the content needs while it shows.
    GtkNoteWindows(GtkApplication* application, GtkWidget* content, menunote::PanelExtent size,
                   std::shared_ptr<void> kept = nullptr);
    ~GtkNoteWindows() override;
    GtkNoteWindows(const GtkNoteWindows&) = delete;
    GtkNoteWindows& operator=(const GtkNoteWindows&) = delete;

    void setEvents(menunote::NoteWindowEvents events) override { told = std::move(events); }
    bool knowsPositions() const override;
    menunote::PlacementScene scene() const override;
    std::optional<menunote::ScreenArea> panelScreen() const override;
    bool otherOwnWindowActive() const override;
    bool isVisible(menunote::NoteFamily family) const override;
    bool isKey(menunote::NoteFamily family) const override;
    menunote::PanelRect frame(menunote::NoteFamily family) const override;
    void setFrame(menunote::NoteFamily family, const menunote::PanelRect& frame, bool animated) override;
    void present(menunote::NoteFamily family) override;
    void orderOut(menunote::NoteFamily family) override;
    bool hasWindow() const override { return window != nullptr; }
    void makeWindow(const menunote::PanelRect& frame) override;
    void dropWindow() override;
    double alpha() const override;
    void setAlpha(double alpha) override;
    void fade(double to, std::chrono::milliseconds over, bool easeOut, std::function<void()> done) override;
    void springIn() override;
    void setPinned(bool pinned) override;

    GtkWindow* panelWindow() const { return panel; }
    GtkWindow* detachedWindow() const { return window; }
    // The glass box around the content, which moves between the two windows.
    GtkWidget* glassBox() const { return glass; }
    // The spring's scale of the content now (1 at rest).
    double contentScale() const;

  private:
    struct Fading;
    GtkWindow* windowOf(menunote::NoteFamily family) const;
    void watchKeys(GtkWindow* target, menunote::NoteFamily family);
    void addHandles(GtkWidget* overlay, menunote::PanelExtent size);
    void placeWindow(GtkWindow* target, const menunote::PanelRect& frame);
    void stopFade();
    static gboolean onKey(GtkEventControllerKey* keys, guint keyval, guint keycode, GdkModifierType state,
                          gpointer self);
    static void onActive(GObject* window, GParamSpec*, gpointer self);
    static gboolean onCloseAsked(GtkWindow* window, gpointer self);
    static void onMapped(GtkWidget* window, gpointer self);
    static void onHandlePressed(GtkGestureClick* click, int presses, double x, double y, gpointer self);
    static void onBackgroundPressed(GtkGestureClick* click, int presses, double x, double y, gpointer self);
    static void onSizeChanged(GObject* window, GParamSpec*, gpointer self);
    static gboolean fadeStep(gpointer data);

    GtkWindow* panel;
    GtkWidget* overlay;
    GtkWidget* spring;
    GtkWidget* glass;
    GtkWindow* window = nullptr;
    std::optional<menunote::PanelRect> wantedPanelFrame;
    std::optional<menunote::PanelRect> wantedWindowFrame;
    bool pinned = false;
    bool settingFrame = false;
    guint fadeSource = 0;
    menunote::NoteWindowEvents told;
    // Released after the destructor has destroyed the windows.
    std::shared_ptr<void> kept;
};

} // namespace quorin
