/*
 * Wraps a view in the box, spacing and colours of a computed web style that has a light and a dark
 * form. The wrapping is put off until layout, because only then is the colour scheme known;
 * sizing, placement and guides each build the same chain of modifiers from the environment they
 * are given. Separate helpers adjust a style pair beforehand, changing both forms alike so that a
 * switch of scheme keeps the geometry they set.
 */
#include "ui/WebElement.hpp"

#include "ui/ModifierNode.hpp"
#include "ui/View.hpp"
#include "ui/WebBox.hpp"

#include <algorithm>
#include <array>

namespace quorin::ui {

namespace {

// The array size must match the list: a larger one would add empty words, which match the empty
// component in a key such as "a..b".
constexpr std::array<std::string_view, 9> touchWords = {"input", "field",  "submit",  "cancel", "button",
                                                        "btn",   "select", "trigger", "seeAll"};

// Heights from 24 up to but not including 44 become 44: 24 and 43 are raised, while 23 and 44
// stay.
void raiseTouchHeight(WebComputedStyle& style) {
    if (style.height >= 24 && style.height < 44) style.height = 44;
}

// Rebuilds the element for the colour scheme of wherever it is laid out.
class WebElementNode final : public ModifierNode {
  public:
    WebElementNode(ViewNodePtr child, const WebStylePair& pair, bool fixedHeight, bool fixedWidth)
        : ModifierNode(std::move(child)), pair(pair), fixedHeight(fixedHeight), fixedWidth(fixedWidth) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return element(environment)->sizeThatFits(proposal, environment);
    }
    void placeChildren(Placed& self) const override {
        placeChild(self, element(self.environment), self.frame);
    }
    // Asks the rebuilt element rather than the bare child, so that its padding and frame can count
    // in the answer.
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return element(environment)->explicitGuide(guide, size, environment);
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return element(environment)->explicitGuide(guide, size, environment);
    }

  private:
    // The order of the modifiers matters. Padding comes before the frame, so a fixed width or
    // height includes it: a height of 44 with 10 above and below leaves 24 for the child. Opacity
    // comes last and so covers the box as well as the content.
    ViewNodePtr element(const Environment& environment) const {
        const WebComputedStyle& style = resolve(pair, environment.colorScheme);
        // Copied so that the closure below, kept by the node, does not depend on `style`.
        const RGBA ink = style.color;
        return View(child)
            .padding(edgeInsets(style.padding))
            .frame(fixedWidth ? std::optional(style.width) : std::nullopt,
                   fixedHeight ? std::optional(style.height) : std::nullopt)
            .environment([ink](Environment& values) { values.foreground = ink; })
            .webBox(pair)
            .opacity(style.opacity)
            .node();
    }

    WebStylePair pair;
    bool fixedHeight;
    bool fixedWidth;
};

} // namespace

EdgeInsets edgeInsets(const WebInsets& insets) {
    return {insets.top, insets.left, insets.bottom, insets.right};
}

WebStylePair withRadius(const WebStylePair& pair, double radius) {
    WebStylePair result = pair;
    result.light.radius = radius;
    result.dark.radius = radius;
    return result;
}

// Matches whole components between dots, case included: "form.submit.main" matches at its second
// component, "form.inputs" does not. An empty key gives false.
bool isTouchKey(std::string_view key) {
    if (key.starts_with("button.")) return true;
    while (!key.empty()) {
        const std::size_t dot = key.find('.');
        const std::string_view component = key.substr(0, dot);
        if (std::ranges::find(touchWords, component) != touchWords.end()) return true;
        if (dot == std::string_view::npos) break;
        key.remove_prefix(dot + 1);
    }
    return false;
}

// The new height becomes a frame only for elements made with `fixedHeight`.
WebStylePair touchSized(const WebStylePair& pair, std::string_view key) {
    if (!isTouchKey(key)) return pair;
    WebStylePair result = pair;
    raiseTouchHeight(result.light);
    raiseTouchHeight(result.dark);
    return result;
}

View View::webElement(const WebStylePair& pair, bool fixedHeight, bool fixedWidth) const {
    return View(std::make_shared<WebElementNode>(content, pair, fixedHeight, fixedWidth));
}

} // namespace quorin::ui
