/*
 * Measuring answers from the proposal alone and does not run the body. Only placing runs it, with
 * the frame's size, so the content is built anew at each placement and its size has no effect on
 * the reader's own.
 */
#include "ui/GeometryReader.hpp"

#include <algorithm>
#include <cmath>

namespace quorin::ui {
namespace {

class GeometryReaderNode final : public ViewNode {
  public:
    explicit GeometryReaderNode(std::function<View(Size)> body) : body(std::move(body)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment&) const override {
        const auto side = [](std::optional<double> offered) {
            // An infinite offer gives 0 as well, which keeps the reader's size finite.
            return offered && std::isfinite(*offered) ? std::max(*offered, 0.0) : 0.0;
        };
        return {side(proposal.width), side(proposal.height)};
    }

    void placeChildren(Placed& self) const override {
        const View content = body(self.frame.size);
        const Size size = content.node()->sizeThatFits(ProposedSize::of(self.frame.size),
                                                       childEnvironment(self.environment));
        placeChild(self, content.node(), {self.frame.origin, size});
    }

  private:
    std::function<View(Size)> body;
};

} // namespace

View GeometryReader(std::function<View(Size)> body) {
    return View(std::make_shared<GeometryReaderNode>(std::move(body)));
}

} // namespace quorin::ui
