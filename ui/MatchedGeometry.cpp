#include "ui/MatchedGeometry.hpp"

#include "ui/HostContext.hpp"
#include "ui/ModifierNode.hpp"

namespace quorin::ui {

namespace {

class MatchedGeometryNode final : public ModifierNode {
  public:
    MatchedGeometryNode(ViewNodePtr child, std::string id, GeometryNamespace space)
        : ModifierNode(std::move(child)), id(std::move(id)), space(std::move(space)) {}

    void placeChildren(Placed& self) const override {
        const auto& host = self.environment.host;
        if (!host) return ModifierNode::placeChildren(self);
        // Kept under the owner rather than the view, so that a view elsewhere in the tree that
        // takes the identity over starts from where the last one was shown.
        const std::string key = "matched:" + space.name() + ":" + id + ":";
        const auto shown = [&](const char* part, double target) {
            return host->animatedValue(space.owner(), key + part, target, std::nullopt);
        };
        const Rect& target = self.frame;
        const Rect frame = makeRect(shown("x", target.minX()), shown("y", target.minY()),
                                    shown("width", target.width()), shown("height", target.height()));
        placeChild(self, child, frame);
    }

  private:
    std::string id;
    GeometryNamespace space;
};

} // namespace

View matchedGeometryEffect(const View& view, std::string id, const GeometryNamespace& space) {
    return View(std::make_shared<MatchedGeometryNode>(view.node(), std::move(id), space));
}

} // namespace quorin::ui
