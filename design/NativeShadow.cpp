/*
 * Gives a view its elevation shadow by recording the view's drawing in a separate list and
 * emitting that list as the content of a single drop shadow command. nativeShadow only attaches
 * the modifier; pair is consulted at draw time, when the environment's colour scheme picks the
 * layers. Without a level the children are drawn straight through.
 */
#include "design/NativeShadow.hpp"

#include "design/ShadowTokens.hpp"
#include "design/UiColors.hpp"
#include "ui/ModifierNode.hpp"

#include <algorithm>

namespace quorin {

namespace {

class NativeShadowModifier final : public ui::ModifierNode {
  public:
    NativeShadowModifier(ui::ViewNodePtr child, std::optional<NativeShadow> level)
        : ModifierNode(std::move(child)), level(level) {}

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        if (!level) {
            drawChildren(self, context, out);
            return;
        }
        const ShadowPair& layers = pair(*level);
        const std::vector<ShadowLayer>& list = layers.resolve(self.environment.colorScheme);
        ui::DropShadowCommand command;
        for (std::size_t i = 0; i < std::min<std::size_t>(list.size(), 2); ++i) {
            const ShadowLayer& layer = list[i];
            // A blur of 12 gives a radius of 6 and reaches the command as 12 again.
            const double radius = layer.blur * 0.5;
            // The drop shadow node blurs by twice the platform radius.
            command.layers.push_back({toUi(layer.color), layer.x, layer.y, 2 * radius});
        }
        ui::DisplayList content;
        drawChildren(self, context, content);
        // A view that draws nothing leaves no command behind; the test must come before the list
        // is moved away.
        if (content.empty()) return;
        command.content = std::make_shared<const ui::DisplayList>(std::move(content));
        out.add(std::move(command));
    }

  private:
    std::optional<NativeShadow> level;
};

} // namespace

const ShadowPair& pair(NativeShadow level) {
    namespace Shadow = QuorinTokens::Shadow;
    switch (level) {
    case NativeShadow::raised:
        return Shadow::raised();
    case NativeShadow::card:
        return Shadow::resting();
    case NativeShadow::lifted:
        return Shadow::lifted();
    case NativeShadow::floating:
        return Shadow::floating();
    case NativeShadow::overlay:
        return Shadow::overlay();
    }
    // Reached only by a value outside the enumerators, each of which returns above.
    return Shadow::raised();
}

ui::View nativeShadow(const ui::View& view, std::optional<NativeShadow> level) {
    return ui::View(std::make_shared<NativeShadowModifier>(view.node(), level));
}

} // namespace quorin
