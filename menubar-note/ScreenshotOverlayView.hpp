#pragma once
// The capture overlay as the view layer shows it: the frozen screen filling the overlay, the
// hovered window's highlight, the selection with its size in pixels, and the pointer and keys
// going to the overlay's model. The first pick is passed on; later ones are ignored.
#include "menubar-note/ScreenshotOverlay.hpp"
#include "ui/Image.hpp"
#include "ui/Observable.hpp"
#include "ui/ViewHost.hpp"

#include <functional>
#include <memory>

namespace quorin::menunote {

inline constexpr std::string_view overlayIdentifier = "screenshot-overlay";
inline constexpr std::string_view overlayHelp = "Click a window to capture it, drag to select an area, press "
                                                "Return for the whole screen or Escape to cancel.";

class LiveOverlay : public std::enable_shared_from_this<LiveOverlay> {
  public:
    LiveOverlay(ScreenshotOverlay overlay, std::function<void(ScreenshotPick)> onDone);

    // Every view it hands out holds it weakly.
    ui::View body();
    const ScreenshotOverlay& state() const { return overlay; }
    bool finished() const { return done; }
    // Hears whether the pointer is to show the camera, at each change.
    void setCursorHandler(std::function<void(bool camera)> handler) { onCursor = std::move(handler); }
    // Hover before the pointer first moves.
    void hoverAt(ui::Point point);

  private:
    void changed();
    void pointerOver(std::size_t window, bool inside);
    void dragged(ui::Point start, ui::Point location);
    void released(ui::Point location);
    bool keyed(unsigned keyval);
    void finish(ScreenshotPick pick);

    ScreenshotOverlay overlay;
    ui::Image frozen;
    std::function<void(ScreenshotPick)> onDone;
    std::function<void(bool)> onCursor;
    ui::Observable<int> revision;
    bool done = false;
};

// Gives the overlay the keyboard, for Return and Escape.
void focusOverlay(ui::ViewHost& host);

} // namespace quorin::menunote
