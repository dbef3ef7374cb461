/*
 * Builds a button from a style key, a measured label and a hover effect, all inside one stateful
 * body. The variant and size, or a style name, give the key; the key gives a light and dark pair;
 * the label draws that pair, and the hover wraps the pressable result. A native chrome in the
 * environment takes over before any measured style is looked up.
 */
#include "design/WebButton.hpp"

#include "design/NativeChrome.hpp"
#include "design/PressDip.hpp"
#include "design/WebBox.hpp"
#include "design/WebButtonNativeLook.hpp"
#include "design/WebElement.hpp"
#include "design/WebHover.hpp"
#include "design/WebIconView.hpp"
#include "design/WebTextView.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"

#include <algorithm>

namespace quorin {

namespace {

// The order must match the enumerators: rawValue indexes these arrays by enumerator value, and
// fromRaw casts a position back to the enum. A new variant or size needs its name at the same
// position.
constexpr std::array<std::string_view, 5> variantNames{"primary", "secondary", "ghost", "quiet", "danger"};
constexpr std::array<std::string_view, 2> sizeNames{"sm", "md"};

template <typename Enum, std::size_t count>
std::optional<Enum> fromRaw(const std::array<std::string_view, count>& names, std::string_view raw) {
    // "md" is found at position 1 and becomes WebButtonSize::md; "MD" matches nothing and gives no
    // value.
    const auto* found = std::ranges::find(names, raw);
    if (found == names.end()) return std::nullopt;
    return static_cast<Enum>(found - names.begin());
}

// The tint for the quiet kinds, a brightness lift for the filled ones.
ui::View webButtonHover(const ui::View& button, std::string identity, WebButtonVariant variant,
                        double radius) {
    switch (variant) {
    case WebButtonVariant::primary:
    case WebButtonVariant::danger:
        return webBrightHover(button, std::move(identity), true);
    case WebButtonVariant::secondary:
    case WebButtonVariant::ghost:
    case WebButtonVariant::quiet:
        break;
    }
    return webHover(button, std::move(identity), radius, "glass-hover", true);
}

} // namespace

std::string webButtonIdentity(const WebButton& button) {
    // A button titled "Save" without an identity goes under "button:Save", so siblings sharing a
    // title need identities of their own to keep their state apart.
    return button.identity.empty() ? "button:" + button.title : button.identity;
}

std::string_view rawValue(WebButtonVariant variant) {
    return variantNames[static_cast<std::size_t>(variant)];
}

std::string_view rawValue(WebButtonSize size) {
    return sizeNames[static_cast<std::size_t>(size)];
}

std::optional<WebButtonVariant> webButtonVariantFromRaw(std::string_view raw) {
    return fromRaw<WebButtonVariant>(variantNames, raw);
}

std::optional<WebButtonSize> webButtonSizeFromRaw(std::string_view raw) {
    return fromRaw<WebButtonSize>(sizeNames, raw);
}

std::string webButtonStyleKey(WebButtonVariant variant, WebButtonSize size,
                              const std::optional<std::string>& styleName) {
    // The style name is taken whole, without the "button." prefix; otherwise ghost and sm give
    // "button.ghost.sm".
    if (styleName) return *styleName;
    std::string key = "button.";
    key += rawValue(variant);
    key += '.';
    key += rawValue(size);
    return key;
}

WebStylePair webButtonStyle(std::string_view key, std::optional<double> height) {
    const WebStylePair* stored = WebStyles::find(key);
    // A copy, so that the height set below stays with this button and does not reach the stored
    // pair.
    WebStylePair pair = stored ? *stored : WebStyles::named("button.ghost.md");
    if (height) {
        pair.light.height = *height;
        pair.dark.height = *height;
    }
    return pair;
}

ui::View WebButtonLabel::body() const {
    // The text style and gap can differ between the two records, so they are read where the scheme
    // is known. The label is captured by value because the closure outlives this call.
    const ui::View stack = ui::EnvironmentReader([label = *this](const ui::Environment& values) {
        const WebComputedStyle& style = resolve(label.style, values.colorScheme);
        std::vector<ui::View> children;
        if (label.icon)
            children.push_back(
                ui::View(WebIconView(*label.icon, label.iconSize, 2, false)).opacity(label.iconOpacity));
        children.push_back(webText(ui::Text(label.title), textStyle(style)).lineLimit(1).fixedSize());
        return ui::HStack(std::move(children), ui::VerticalAlignment::center, style.gap);
    });
    return webElement(stack, style, true, false);
}

ui::View WebButton::body() const {
    // A stateful body is built once per update, however often the layout measures it.
    return ui::Stateful(webButtonIdentity(*this), [button = *this](const ui::StateScope& scope) {
        const ui::Environment& values = scope.environment();
        if (const NativeChrome* chrome = nativeChrome(values)) return nativeButton(button, *chrome);
        const WebStylePair pair =
            webButtonStyle(webButtonStyleKey(button.variant, button.size, button.styleName), button.height);
        // An absent action is replaced by an empty lambda, since calling an empty std::function
        // throws.
        const ui::View pressable = ui::Button(
            "press", WebButtonLabel{button.title, button.icon, pair, button.iconSize, button.iconOpacity},
            button.action ? button.action : [] {}, WebPressStyle());
        // The hover follows the variant even when a style name chose the look, and takes the
        // corner radius from the record in use so that the tint fits the box. Grouping comes
        // before the opacity so that overlapping layers dim as one.
        return webButtonHover(pressable, "hover", button.variant, resolve(pair, values.colorScheme).radius)
            .compositingGroup()
            .opacity(webButtonOpacity(values.isEnabled));
    });
}

} // namespace quorin
