#pragma once
// Tooltips on live view trees: a view takes one with quorinTooltip, and the chip is drawn in
// its host's overlay layer. One controller serves the whole process, on the main loop's clock;
// a press, key or scroll in any host and a window going inactive hide the chip.
#include "design/TooltipCenter.hpp"
#include "ui/View.hpp"
#include "ui/ViewHost.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quorin {

// Hovering the view (where it takes hits) shows the chip after the delay, leaving it or its
// removal hides it. An absent or blank text shows nothing; another non-empty text does not
// refresh a chip already on screen.
ui::View quorinTooltip(const ui::View& view, std::optional<std::string> text);

// The controller views and hosts talk to: the process's own, made on first use, unless a
// scope below puts another in its place.
TooltipCenter& tooltipCenter();

// While it lives, views and hosts use that controller instead (a test's, on its manual clock).
class TooltipCenterScope {
  public:
    explicit TooltipCenterScope(TooltipCenter& center);
    TooltipCenterScope(const TooltipCenterScope&) = delete;
    TooltipCenterScope& operator=(const TooltipCenterScope&) = delete;
    ~TooltipCenterScope();

  private:
    TooltipCenter* previous;
};

// A host's window as the controller sees it: its whole area is the content area, and the chip
// is an overlay fading in. Each host gets one when the first anchor in it is placed, and
// it goes with the host.
class TooltipHostSurface final : public TooltipSurface {
  public:
    static constexpr const char* overlayKey = "tooltip";

    explicit TooltipHostSurface(ui::ViewHost& host);
    TooltipHostSurface(const TooltipHostSurface&) = delete;
    TooltipHostSurface& operator=(const TooltipHostSurface&) = delete;
    ~TooltipHostSurface() override;

    std::optional<ui::Rect> contentArea() const override;
    bool mouseButtonDown() const override { return host.mouseButtonDown(); }
    ui::Size chipSize(const std::string& text) const override;
    void presentChip(const std::string& text, const ui::Rect& frame) override;
    void removeChip() override;

  private:
    ui::ViewHost& host;
    std::uint64_t observer;
};

} // namespace quorin
