#pragma once
// The design system's push button: a title with an optional leading icon, drawn as the web
// interface draws its buttons from the measured style of its variant and size, or as a
// platform button under a native chrome. A click runs its action; the pointer over it and a
// press show per variant and look, and a disabled one shows neither.
#include "design/WebIcon.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/View.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

enum class WebButtonVariant { primary, secondary, ghost, quiet, danger };
enum class WebButtonSize { sm, md };

inline constexpr std::array<WebButtonVariant, 5> allWebButtonVariants{
    WebButtonVariant::primary, WebButtonVariant::secondary, WebButtonVariant::ghost, WebButtonVariant::quiet,
    WebButtonVariant::danger};
inline constexpr std::array<WebButtonSize, 2> allWebButtonSizes{WebButtonSize::sm, WebButtonSize::md};

std::string_view rawValue(WebButtonVariant variant);
std::string_view rawValue(WebButtonSize size);
// Exactly the raw values, letter case included.
std::optional<WebButtonVariant> webButtonVariantFromRaw(std::string_view raw);
std::optional<WebButtonSize> webButtonSizeFromRaw(std::string_view raw);

// "button." + variant + "." + size, unless a style name replaces it.
std::string webButtonStyleKey(WebButtonVariant variant, WebButtonSize size,
                              const std::optional<std::string>& styleName = std::nullopt);

// The pair stored under the key, with the height of both records replaced when one is given.
// A key the table lacks draws the neutral face, plain text in the ink colour, and is logged
// once.
WebStylePair webButtonStyle(std::string_view key, std::optional<double> height = std::nullopt);

// The opacity of the whole web-look button: dimmed as one layer when disabled.
constexpr double webButtonOpacity(bool enabled) {
    return enabled ? 1.0 : 0.4;
}

// The measured face: the icon and the title on one line at its ideal size, inside the element
// of the style (padding, height, text colour, box, opacity).
struct WebButtonLabel {
    std::string title = {};
    std::optional<WebIcon> icon = std::nullopt;
    WebStylePair style = {};
    double iconSize = 15;
    double iconOpacity = 1;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// Members in the order the screens pass them; designated initialisers keep call sites short:
// WebButton{.title = "Save", .variant = WebButtonVariant::primary}.
struct WebButton {
    std::string title = {};
    std::optional<WebIcon> icon = std::nullopt;
    double iconSize = 15;
    double iconOpacity = 1;
    // Replaces the key made of variant and size.
    std::optional<std::string> styleName = std::nullopt;
    WebButtonVariant variant = WebButtonVariant::primary;
    WebButtonSize size = WebButtonSize::md;
    // Replaces the measured height of both records.
    std::optional<double> height = std::nullopt;
    std::function<void()> action = {};
    // Names the button's hover and press state among its siblings; empty takes the title.
    std::string identity = {};

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// The identity a button's state goes under.
std::string webButtonIdentity(const WebButton& button);

} // namespace quorin
