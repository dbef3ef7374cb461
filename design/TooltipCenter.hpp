#pragma once
// The application's own tooltips: one controller owns the only chip that can be on screen. A
// hovered anchor schedules its chip after 0.7 s (at once within a second of the last chip
// going away); clicks, keys, scrolling, leaving the anchor and the window going inactive hide it.
// The chip is drawn in the window's own overlay layer, below the anchor or above it when
// there is no room, and kept inside the content area.
#include "ui/Geometry.hpp"
#include "ui/TimerClock.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quorin {

// Where chips are drawn: the window of an anchor.
class TooltipSurface {
  public:
    virtual ~TooltipSurface() = default;
    // The content area in window coordinates; absent while the window is not visible.
    virtual std::optional<ui::Rect> contentArea() const = 0;
    virtual bool mouseButtonDown() const = 0;
    // The chip's own size for that tooltip text.
    virtual ui::Size chipSize(const std::string& text) const = 0;
    virtual void presentChip(const std::string& text, const ui::Rect& frame) = 0;
    virtual void removeChip() = 0;
};

struct TooltipAnchor {
    std::optional<std::string> text;
    // In window coordinates.
    ui::Rect frame;
    // Null while the anchor is in no window.
    TooltipSurface* surface = nullptr;
};

struct TooltipParts {
    std::string text;
    std::optional<std::string> shortcut;

    bool operator==(const TooltipParts&) const = default;
};

// The help text and the shortcut that closes it in parentheses: modifier symbols and a key
// ("⌘K"), a bare key name ("Esc", "F5"), or the desktop's written form ("Ctrl+K",
// "Ctrl+Shift+Tab"). Anything else stays whole, as does text over several lines.
TooltipParts splitTooltip(const std::string& text);

// The chip's frame: centred under the anchor 6 points below it, else 6 points above it,
// kept 4 points inside the content area (the trailing edge wins when it is too wide).
ui::Rect tooltipFrame(const ui::Rect& anchor, ui::Size chip, const ui::Rect& content);

class TooltipCenter {
  public:
    static constexpr double hoverDelay = 0.7;
    static constexpr double warmPeriod = 1.0;

    explicit TooltipCenter(ui::TimerClock& clock) : clock(clock) {}

    // The pointer entered the anchor (nothing while a mouse button is held).
    void anchorEntered(const std::shared_ptr<TooltipAnchor>& anchor);
    void anchorExited(const std::shared_ptr<TooltipAnchor>& anchor);
    // The anchor left its window or the view tree.
    void anchorRemoved(const std::shared_ptr<TooltipAnchor>& anchor);
    // Blanking the text of the anchor on screen hides it; another non-empty text does not
    // refresh a chip already shown.
    void anchorTextChanged(const std::shared_ptr<TooltipAnchor>& anchor, std::optional<std::string> text);

    // Hover entry point: shows after the delay.
    void show(const std::shared_ptr<TooltipAnchor>& anchor);
    // Shows at once.
    void showNow(const std::shared_ptr<TooltipAnchor>& anchor);
    // Any pointer press, key press or scroll in the application, the window going inactive or
    // the application resigning active.
    void hide();
    // The window of those anchors goes away: a chip it shows or is about to show goes with it.
    void surfaceGone(const TooltipSurface& surface);

    const std::optional<std::string>& showing() const { return shownText; }
    const std::optional<ui::Rect>& shownFrame() const { return chipFrame; }
    bool isScheduled() const { return timer.isActive(); }

  private:
    void present();

    ui::TimerClock& clock;
    std::weak_ptr<TooltipAnchor> owner;
    TooltipSurface* shownOn = nullptr;
    ui::Timer timer;
    double lastHidden = -1e300;
    std::optional<std::string> shownText;
    std::optional<ui::Rect> chipFrame;
};

} // namespace quorin
