/*
 * Sizes a view to a fixed ratio with a one-child custom layout. Measuring and placing both go
 * through aspectFitSize, so the size reported to the parent is the one the child is given. The
 * ratio must be positive, as heights come from dividing by it.
 */
#include "design/WebCardAspect.hpp"

#include "ui/CustomLayout.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace quorin {
namespace {

class AspectFit final : public ui::Layout {
  public:
    explicit AspectFit(double ratio) : ratio(ratio) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal,
                          const std::vector<ui::LayoutSubview>& subviews) const override {
        // Measured for the case where neither side is offered.
        const double ideal =
            subviews.empty() ? 0 : subviews.front().sizeThatFits(ui::ProposedSize::ideal()).width;
        return aspectFitSize(proposal, ratio, ideal);
    }

    std::vector<ui::Rect> placeSubviews(const ui::Rect& bounds, ui::ProposedSize proposal,
                                        const std::vector<ui::LayoutSubview>& subviews) const override {
        const ui::Size size = sizeThatFits(proposal, subviews);
        // Bounds larger than the fitted size leave equal margins on opposite sides.
        const ui::Point origin{bounds.minX() + (bounds.width() - size.width) / 2,
                               bounds.minY() + (bounds.height() - size.height) / 2};
        return std::vector<ui::Rect>(subviews.size(), ui::Rect{origin, size});
    }

  private:
    double ratio;
};

} // namespace

ui::Size aspectFitSize(ui::ProposedSize proposal, double ratio, double idealWidth) {
    const auto finite = [](std::optional<double> side) {
        // An infinite side counts as not offered; otherwise it would carry over into the result.
        return side && std::isfinite(*side) ? side : std::nullopt;
    };
    const std::optional<double> width = finite(proposal.width), height = finite(proposal.height);
    if (width && height) {
        // The tighter side wins: at ratio 1.5, an offer of 300 by 100 gives min(300, 150) = 150,
        // so 150 by 100.
        const double w = std::min(*width, *height * ratio);
        return {w, w / ratio};
    }
    if (width) return {*width, *width / ratio};
    if (height) return {*height * ratio, *height};
    return {idealWidth, idealWidth / ratio};
}

ui::View aspectFit(const ui::View& content, double ratio) {
    return ui::CustomLayout(std::make_shared<AspectFit>(ratio), {content});
}

} // namespace quorin
