/*
 * Draws a view as a measured web element and prepares the style records it is drawn from.
 * webElement wraps the child in a node holding both the light and the dark record, and the node
 * picks one each time it is measured, placed or asked for an alignment guide. The scheme is
 * therefore settled by the environment at layout, not when the view is made. withRadius and
 * touchSized return changed copies of a pair, so they have to be applied before the pair is handed
 * to webElement.
 */
#include "design/WebElement.hpp"

#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "ui/ModifierNode.hpp"

#include <algorithm>
#include <array>

namespace quorin {

namespace {

// Compared with whole dot-separated parts of a key, with case significant, so "seeAll" matches and
// "seeall" does not.
constexpr std::array<std::string_view, 9> touchWords = {"input", "field",  "submit",  "cancel", "button",
                                                        "btn",   "select", "trigger", "seeAll"};

// A height of 24 or 43.5 becomes 44, while 23 and 44 stay as they are.
void raiseTouchHeight(WebComputedStyle& style) {
    if (style.height >= 24 && style.height < 44) style.height = 44;
}

// Rebuilds the element for the colour scheme of wherever it is laid out.
class WebElementNode final : public ui::ModifierNode {
  public:
    WebElementNode(ui::ViewNodePtr child, const WebStylePair& pair, bool fixedHeight, bool fixedWidth)
        : ModifierNode(std::move(child)), pair(pair), fixedHeight(fixedHeight), fixedWidth(fixedWidth) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::Environment& environment) const override {
        return element(environment)->sizeThatFits(proposal, environment);
    }
    void placeChildren(ui::Placed& self) const override {
        // Placing goes through the same builder as measuring, so under one colour scheme the
        // element placed is the one that was measured.
        placeChild(self, element(self.environment), self.frame);
    }
    std::optional<double> explicitGuide(ui::VerticalAlignment guide, ui::Size size,
                                        const ui::Environment& environment) const override {
        return element(environment)->explicitGuide(guide, size, environment);
    }
    std::optional<double> explicitGuide(ui::HorizontalAlignment guide, ui::Size size,
                                        const ui::Environment& environment) const override {
        return element(environment)->explicitGuide(guide, size, environment);
    }

  private:
    // The order of the modifiers matters. Padding comes before the frame, so a fixed width or
    // height includes the padding; the box then goes around the framed content, and the opacity
    // comes last so that it fades box and content together.
    ui::ViewNodePtr element(const ui::Environment& environment) const {
        const WebComputedStyle& style = resolve(pair, environment.colorScheme);
        const ui::Color ink = toUi(style.color);
        const ui::View content =
            ui::View(child)
                .padding(edgeInsets(style.padding))
                .frame(fixedWidth ? std::optional(style.width) : std::nullopt,
                       fixedHeight ? std::optional(style.height) : std::nullopt)
                .environment([ink](ui::Environment& values) { values.foreground = ink; });
        return webBox(content, pair).opacity(style.opacity).node();
    }

    // Copied from the caller, since the choice between its two records is made later, at layout.
    WebStylePair pair;
    bool fixedHeight;
    bool fixedWidth;
};

} // namespace

ui::EdgeInsets edgeInsets(const WebInsets& insets) {
    return {insets.top, insets.left, insets.bottom, insets.right};
}

WebStylePair withRadius(const WebStylePair& pair, double radius) {
    WebStylePair result = pair;
    result.light.radius = radius;
    result.dark.radius = radius;
    return result;
}

bool isTouchKey(std::string_view key) {
    if (key.starts_with("button.")) return true;
    // Tests the key part by part: "notes.search.input" fails on "notes" and "search", then matches
    // "input". "notes.inputs" does not match, because parts are compared whole. An empty key gives
    // false.
    while (!key.empty()) {
        const std::size_t dot = key.find('.');
        const std::string_view component = key.substr(0, dot);
        if (std::ranges::find(touchWords, component) != touchWords.end()) return true;
        if (dot == std::string_view::npos) break;
        key.remove_prefix(dot + 1);
    }
    return false;
}

WebStylePair touchSized(const WebStylePair& pair, std::string_view key) {
    if (!isTouchKey(key)) return pair;
    WebStylePair result = pair;
    raiseTouchHeight(result.light);
    raiseTouchHeight(result.dark);
    return result;
}

ui::View webElement(const ui::View& view, const WebStylePair& pair, bool fixedHeight, bool fixedWidth) {
    return ui::View(std::make_shared<WebElementNode>(view.node(), pair, fixedHeight, fixedWidth));
}

} // namespace quorin
