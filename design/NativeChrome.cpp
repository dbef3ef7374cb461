/*
 * Converts web text styles, fonts and button faces to the native look described by a NativeChrome.
 * The chrome travels in the environment: setNativeChrome stores or clears it, nativeChrome reads
 * it, and noteContent clears it for a subtree. Text sizes take one of two paths. Under dynamicType
 * a size is snapped by appleSize and then banded by fourSize; otherwise it becomes one of the
 * chrome's own four sizes.
 */
#include "design/NativeChrome.hpp"

#include "design/UiColors.hpp"
#include "design/WebTextView.hpp"
#include "ui/Interaction.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {

namespace {

enum class SizeSource { title, title3, body, small };

// `fixed` names the chrome size used without dynamic type, while `dynamicBase` is the size fed to
// the snapping and banding with it. A base of 25 lies midway between 22 and 28, snaps to 28 and
// ends in the 28 band.
struct StyleRow {
    double weight;
    SizeSource fixed;
    double dynamicBase;
};

// In the order of TextStyle.
constexpr std::array<StyleRow, 13> styleRows{{
    {600, SizeSource::title, 34},
    {600, SizeSource::title, 25},
    {600, SizeSource::title3, 20},
    {500, SizeSource::title3, 17},
    {600, SizeSource::title3, 17},
    {400, SizeSource::body, 16},
    {600, SizeSource::body, 16},
    {400, SizeSource::body, 14},
    {600, SizeSource::body, 14},
    {400, SizeSource::body, 13},
    {400, SizeSource::small, 12},
    {600, SizeSource::small, 15},
    {400, SizeSource::body, 14},
}};

constexpr double titleWeight = 600;

// Halves away from zero.
double leadingFor(double size) {
    // For example 15 gives 18.75, so 19, and 17 gives 21.25, so 21.
    return std::round(1.25 * size);
}

double mappedWeight(double weight) {
    return cssWeight(bucketedWeight(weight));
}

// Carries the hover and press flags as plain values; NativeBorderlessStyle makes a new node from
// the current flags each time its body runs.
class BorderlessFaceNode final : public ui::ModifierNode {
  public:
    BorderlessFaceNode(ui::ViewNodePtr child, RGBA hover, bool hovered, bool pressed)
        : ModifierNode(std::move(child)), hover(hover), hovered(hovered), pressed(pressed) {}

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        const bool enabled = self.environment.isEnabled;
        // The fade multiplies the opacity handed down, so a disabled button inside a parent at 0.5
        // draws at 0.2.
        const ui::DrawContext faded{context.opacity * (enabled ? 1.0 : 0.4)};
        if (enabled && (hovered || pressed)) {
            // Half the shorter side rounds the ends fully: a face 60 by 24 gets a radius of 12.
            const double capsule = std::min(self.frame.width(), self.frame.height()) / 2;
            // Filled before the children are drawn, so the capsule lies behind the label. The fill
            // takes the inherited opacity explicitly, since only the children receive the faded
            // context.
            out.fill(self.frame, toUi(hover.opacity(pressed ? 1.0 : 0.6)).opacity(faded.opacity), capsule);
        }
        drawChildren(self, faded, out);
    }

  private:
    RGBA hover;
    bool hovered;
    bool pressed;
};

} // namespace

ui::Font systemFont(double size, double weight, bool italic) {
    ui::Font font = WebFont::font(WebFontFamily::system, size, mappedWeight(weight), false);
    font.italic = italic;
    return font;
}

std::optional<NativeChrome> NativeChrome::forText() const {
    if (brandText) return std::nullopt;
    return *this;
}

double NativeChrome::appleSize(double size) {
    // Largest first and only a strictly nearer size replaces it: ties keep the larger, and a
    // NaN (nearer to nothing) keeps the largest.
    double best = appleTextSizes.front();
    // For 14, both 15 and 13 are 1 away; 15 comes first and 13 is not strictly nearer, so 15
    // stays. This depends on appleTextSizes being sorted from largest to smallest.
    for (const double entry : appleTextSizes)
        if (std::abs(entry - size) < std::abs(best - size)) best = entry;
    return best;
}

double NativeChrome::fourSize(double size) {
    // A NaN fails each comparison and gets 15 here, but one that went through appleSize first
    // arrives as 34 and gets 28.
    if (size >= 24) return 28;
    if (size >= 18) return 20;
    if (size >= 16) return 17;
    return 15;
}

double NativeChrome::size(double webSize) const {
    // The bounds are inclusive and tested from the top, so 16.5 takes title3 and 16 takes body. A
    // NaN ends at small.
    if (webSize >= 21.5) return title;
    if (webSize >= 16.5) return title3;
    if (webSize >= 12.5) return body;
    return small;
}

WebTextStyle NativeChrome::text(TextStyle style) const {
    // The style's enum value is the row index, so TextStyle and styleRows must keep the same order
    // and length.
    const StyleRow& row = styleRows[static_cast<std::size_t>(style)];
    WebTextStyle result{WebFontFamily::system, 0, 0, row.weight, 0};
    if (dynamicType) {
        result.size = fourSize(appleSize(row.dynamicBase));
    } else {
        switch (row.fixed) {
        case SizeSource::title:
            result.size = title;
            break;
        case SizeSource::title3:
            result.size = title3;
            break;
        case SizeSource::body:
            result.size = body;
            break;
        case SizeSource::small:
            result.size = small;
            break;
        }
        // Compares the resulting size, not its source: if title3 equals title, a style of weight
        // 500 is raised to 600 as well.
        if (result.size == title && result.weight <= titleWeight) result.weight = titleWeight;
    }
    result.leading = leadingFor(result.size);
    return result;
}

WebTextStyle NativeChrome::text(const WebTextStyle& style) const {
    // System styles count as already converted, so converting a style twice does not change its
    // size again.
    if (style.family == WebFontFamily::mono || style.family == WebFontFamily::system) return style;
    WebTextStyle result = style;
    result.family = WebFontFamily::system;
    result.letterSpacing = 0;
    if (dynamicType) {
        const double apple = appleSize(style.size);
        // The snapped size decides, not the web size: 24 snaps to 22 and misses this branch, while
        // 25 snaps to 28 and takes it. The leading of 35 equals leadingFor(28).
        if (apple >= 24) {
            result.size = 28;
            result.leading = 35;
            result.weight = std::max(style.weight, titleWeight);
            return result;
        }
        // The same bands as fourSize below 24, so 14 snaps to 15 and stays 15.
        result.size = apple >= 18 && apple < 24 ? 20 : apple >= 16 && apple < 18 ? 17 : 15;
    } else {
        result.size = size(style.size);
        if (result.size == title && style.weight <= titleWeight) result.weight = titleWeight;
    }
    result.leading = leadingFor(result.size);
    return result;
}

// The platform's text-style font of the same size would follow the user's text size; this
// system has one text scale for all text, so both cases are the fixed-size font.
ui::Font NativeChrome::font(const WebTextStyle& style) const {
    return systemFont(style.size, style.weight);
}

const NativeChrome* nativeChrome(const ui::Environment& environment) {
    return environment.nativeChrome.get<NativeChrome>();
}

void setNativeChrome(ui::Environment& environment, std::optional<NativeChrome> chrome) {
    // An empty EnvironmentValue stands for the web look, so passing no chrome also removes one
    // inherited from further up.
    environment.nativeChrome = chrome ? ui::EnvironmentValue::of(*chrome) : ui::EnvironmentValue();
}

ui::Font WebFont::interface(const NativeChrome* chrome, WebFontFamily family, double size, double weight,
                            bool italic) {
    if (!chrome || chrome->brandText) return WebFont::font(family, size, weight, italic);
    // Mono text is left out of the snapping: under dynamic type a sans size of 14 becomes 15,
    // while mono keeps 14 and only has its weight bucketed.
    if (family != WebFontFamily::mono && chrome->dynamicType) {
        ui::Font font = chrome->font(
            {WebFontFamily::system, NativeChrome::fourSize(NativeChrome::appleSize(size)), 0, weight, 0});
        font.italic = italic;
        return font;
    }
    if (family == WebFontFamily::mono) {
        ui::Font font = WebFont::font(WebFontFamily::mono, size, mappedWeight(weight), false);
        font.italic = italic;
        return font;
    }
    return systemFont(size, weight, italic);
}

WebTextStyle cardInterface(const WebTextStyle& style, bool on) {
    if (!on) return style;
    // Size, weight and leading stay as they were, unlike in NativeChrome::text, which also picks a
    // native size.
    WebTextStyle result = style;
    result.family = WebFontFamily::system;
    result.letterSpacing = 0;
    return result;
}

ui::View noteContent(const ui::View& view) {
    return view.environment([](ui::Environment& environment) { setNativeChrome(environment, std::nullopt); });
}

ui::View nativeAccentInk(const ui::View& view, const NativeChrome& chrome) {
    const ui::Color ink = toUi(chrome.onAccent);
    return view.environment([ink](ui::Environment& environment) {
        // In an inactive window the inherited foreground is left alone.
        if (environment.controlActive) environment.foreground = ink;
    });
}

ui::View NativeBorderlessStyle::body(const ui::View& label, bool hovered, bool pressed) const {
    // Padding and minimum height come before the node is made, so the capsule covers the padded
    // area and not just the label.
    const ui::View sized = label.padding({0, 8, 0, 8}).frame(ui::FrameLimits().minHeight(24));
    return ui::View(std::make_shared<BorderlessFaceNode>(sized.node(), chrome.hover, hovered, pressed));
}

ui::View NativeBorderlessStyle::operator()(const ui::ButtonConfiguration& configuration) const {
    // The style is copied into the closure, so the view does not depend on this object's lifetime.
    return ui::Stateful("hover", [style = *this, configuration](const ui::StateScope& scope) {
        const ui::State<bool> over = scope.state("over", false);
        return style.body(configuration.label, over.get(), configuration.isPressed)
            .contentShape(ui::Capsule())
            .onHover([over](bool inside) { over.set(inside); });
    });
}

} // namespace quorin
