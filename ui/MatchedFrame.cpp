/*
 * Draws one shared view behind some content, at the frame of the view inside that content marked
 * with a given name. The content is placed first, then its placed tree is searched for the mark,
 * and the frame found there is run through the host's animated values before the shared view is
 * placed in it. A stateful wrapper supplies the state path under which the host keeps those values
 * between updates.
 */
#include "ui/MatchedFrame.hpp"

#include "ui/HostContext.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/Stateful.hpp"

namespace quorin::ui {
namespace {

class MatchedSourceNode final : public ModifierNode {
  public:
    MatchedSourceNode(ViewNodePtr child, std::string name)
        : ModifierNode(std::move(child)), name(std::move(name)) {}

    const std::string name;
};

// Depth-first in child order, so if several views carry the name the first one found wins.
const Placed* sourceIn(const Placed& placed, const std::string& name) {
    if (const auto* source = dynamic_cast<const MatchedSourceNode*>(placed.view.get());
        source && source->name == name)
        return &placed;
    for (const Placed& child : placed.children)
        if (const Placed* found = sourceIn(child, name)) return found;
    return nullptr;
}

class MatchedFrameNode final : public ViewNode {
  public:
    MatchedFrameNode(ViewNodePtr content, std::string name, ViewNodePtr shared,
                     std::optional<Animation> animation)
        : content(std::move(content)), name(std::move(name)), shared(std::move(shared)),
          animation(std::move(animation)) {}

    // The content alone decides the size; the shared view has no say in layout.
    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return content->sizeThatFits(proposal, environment);
    }

    void placeChildren(Placed& self) const override {
        // This has to come first: the source's frame exists only once the content is placed. It
        // also makes the content the first child, on which draw relies.
        const Placed& placedContent = placeChild(self, content, self.frame);
        const Placed* source = sourceIn(placedContent, name);
        if (!source) return;
        // Relative to this view, so that moving the whole does not slide the shared view.
        const Rect target = source->frame.offsetBy(-self.frame.minX(), -self.frame.minY());
        // The four numbers of the frame move separately, each under its own key, such as "tab:x"
        // for the name "tab".
        const auto shown = [&](const char* part, double value) {
            const auto& host = self.environment.host;
            // Under the stateful view around it, which keeps the motion for as long as it is shown.
            return host ? host->animatedValue(self.environment.statePath, name + ":" + part, value, animation)
                        : value;
        };
        // With this view at x 100 and the source at 130, the animated value is 30. If both move by
        // 200 it is still 30, so the shared view appears at 330 at once, without a slide.
        const Rect frame{
            {self.frame.minX() + shown("x", target.minX()), self.frame.minY() + shown("y", target.minY())},
            {shown("width", target.width()), shown("height", target.height())}};
        placeChild(self, shared, frame);
    }

    // The shared view goes first, behind the content it was placed after.
    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        for (auto it = self.children.rbegin(); it != self.children.rend(); ++it)
            it->view->draw(*it, context, out);
    }

    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        // Guides come from the content, so adding the background does not shift how the whole is
        // aligned.
        return content->explicitGuide(guide, size, environment);
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return content->explicitGuide(guide, size, environment);
    }

  private:
    ViewNodePtr content;
    std::string name;
    ViewNodePtr shared;
    std::optional<Animation> animation;
};

} // namespace

View matchedFrameSource(const View& view, std::string name) {
    return View(std::make_shared<MatchedSourceNode>(view.node(), std::move(name)));
}

View matchedFrameBackground(const View& content, std::string name, View shared,
                            std::optional<Animation> animation) {
    // As the last child the shared view would be asked first in hit testing and take the content's
    // clicks, so its hits are turned off. The name is copied, not moved, because the key below
    // still needs it.
    const View node(std::make_shared<MatchedFrameNode>(
        content.node(), name, shared.allowsHitTesting(false).node(), std::move(animation)));
    return Stateful("matched-frame:" + name, [node](const StateScope&) { return node; });
}

} // namespace quorin::ui
