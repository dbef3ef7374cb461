#pragma once
// The value that switches web-matched views to the native look: text sizes, accent colours
// and the two flags, with the conversions every component makes from a web text style to
// its native counterpart. Absent from the environment means the web look.
#include "design/FontFaces.hpp"
#include "design/TextStyles.hpp"
#include "design/TokenTypes.hpp"
#include "design/WebText.hpp"
#include "ui/Button.hpp"
#include "ui/Environment.hpp"
#include "ui/Font.hpp"
#include "ui/View.hpp"

#include <array>
#include <optional>

namespace quorin {

// The platform's text sizes, largest first.
inline constexpr std::array<double, 10> appleTextSizes{34, 28, 22, 20, 17, 16, 15, 13, 12, 11};

// The system face at a size, its weight bucketed to regular, medium, semibold or bold.
ui::Font systemFont(double size, double weight, bool italic = false);

struct NativeChrome {
    double title = 0;
    double title3 = 0;
    double body = 0;
    double small = 0;
    RGBA accent;
    RGBA onAccent;
    RGBA hover;
    // Sizes snap to four bands and fonts follow the user's text size.
    bool dynamicType = false;
    // Text keeps the web look's own fonts and sizes; only the rest of the chrome is native.
    bool brandText = false;

    // The chrome text should use: absent under brand text, so that it keeps the web fonts.
    std::optional<NativeChrome> forText() const;

    WebTextStyle text(TextStyle style) const;
    // Mono and system styles pass unchanged; sans and display ones take native sizes.
    WebTextStyle text(const WebTextStyle& style) const;
    // The system face at the style's size and bucketed weight; leading and spacing are the
    // text view's.
    ui::Font font(const WebTextStyle& style) const;
    // The chrome size that stands for a web point size.
    double size(double webSize) const;

    // The nearest of the platform's text sizes; a tie goes to the larger.
    static double appleSize(double size);
    // The band of a size under dynamic type: 28, 20, 17 or 15 (also for a NaN).
    static double fourSize(double size);

    bool operator==(const NativeChrome&) const = default;
};

// nullptr under the web look.
const NativeChrome* nativeChrome(const ui::Environment& environment);
// Absent restores the web look.
void setNativeChrome(ui::Environment& environment, std::optional<NativeChrome> chrome);

namespace WebFont {
// The one font for text that must follow the current look: the web face without a chrome or
// under brand text, otherwise the system face (monospaced for mono).
ui::Font interface(const NativeChrome* chrome, WebFontFamily family, double size, double weight, bool italic);
} // namespace WebFont

// When on, the style in the system family without letter spacing.
WebTextStyle cardInterface(const WebTextStyle& style, bool on);

// The subtree in the web look, whatever chrome the window has: a note's own content.
ui::View noteContent(const ui::View& view);

// Content drawn on an accent fill: in the chrome's ink while the window is active.
ui::View nativeAccentInk(const ui::View& view, const NativeChrome& chrome);

// A borderless native button style: a capsule of the chrome's hover colour behind the label
// while hovered or pressed, faded when disabled. Each button keeps its own hover flag.
struct NativeBorderlessStyle {
    NativeChrome chrome;
    // Kept for the callers; the fill is a capsule whatever it says.
    double radius = 0;

    // The face for given hover and press flags.
    ui::View body(const ui::View& label, bool hovered, bool pressed) const;
    // As a button style: tracks the pointer itself, and the whole capsule takes the hits.
    ui::View operator()(const ui::ButtonConfiguration& configuration) const;
};

} // namespace quorin
