#include "ui/EnvironmentReader.hpp"

namespace quorin::ui {

namespace {

class EnvironmentReaderNode final : public ViewNode {
  public:
    explicit EnvironmentReaderNode(std::function<View(const Environment&)> body) : body(std::move(body)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return content(environment)->sizeThatFits(proposal, environment);
    }
    void placeChildren(Placed& self) const override {
        placeChild(self, content(self.environment), self.frame);
    }
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return content(environment)->explicitGuide(guide, size, environment);
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return content(environment)->explicitGuide(guide, size, environment);
    }

  private:
    ViewNodePtr content(const Environment& environment) const { return body(environment).node(); }

    std::function<View(const Environment&)> body;
};

} // namespace

View EnvironmentReader(std::function<View(const Environment&)> body) {
    return View(std::make_shared<EnvironmentReaderNode>(std::move(body)));
}

} // namespace quorin::ui
