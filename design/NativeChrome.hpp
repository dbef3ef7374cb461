#pragma once
// The value that switches web-matched views to the native look: text sizes, accent colours
// and the two flags, with the conversions every component makes from a web text style to
// its native counterpart. Absent from the environment means the web look.
#include "design/FontFaces.hpp"
#include "design/TextStyles.hpp"
#include "design/TokenTypes.hpp"
#include "design/WebText.hpp"
#include "ui/Environment.hpp"
#include "ui/View.hpp"

#include <array>
#include <optional>

namespace quorin {

// The platform's text styles that follow the user's text size, largest first.
enum class AppleTextStyle {
    largeTitle,
    title,
    title2,
    title3,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2
};

struct AppleTextSize {
    double size;
    AppleTextStyle style;
};

inline constexpr std::array<AppleTextSize, 10> appleTextSizes{{{34, AppleTextStyle::largeTitle},
                                                               {28, AppleTextStyle::title},
                                                               {22, AppleTextStyle::title2},
                                                               {20, AppleTextStyle::title3},
                                                               {17, AppleTextStyle::body},
                                                               {16, AppleTextStyle::callout},
                                                               {15, AppleTextStyle::subheadline},
                                                               {13, AppleTextStyle::footnote},
                                                               {12, AppleTextStyle::caption},
                                                               {11, AppleTextStyle::caption2}}};

// A font as text views ask for it: the face, the point size, and for a font that follows the
// user's text size, the text style it scales with.
struct InterfaceFont {
    FaceRequest face;
    double size = 0;
    std::optional<AppleTextStyle> textStyle;

    bool operator==(const InterfaceFont&) const = default;
};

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
    InterfaceFont font(const WebTextStyle& style) const;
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
InterfaceFont interface(const NativeChrome* chrome, WebFontFamily family, double size, double weight,
                        bool italic);
} // namespace WebFont

// When on, the style in the system family without letter spacing.
WebTextStyle cardInterface(const WebTextStyle& style, bool on);

// The subtree in the web look, whatever chrome the window has: a note's own content.
ui::View noteContent(const ui::View& view);

// Content drawn on an accent fill: in the chrome's ink while the window is active.
ui::View nativeAccentInk(const ui::View& view, const NativeChrome& chrome);

// A borderless native button: a capsule of the chrome's hover colour behind the label while
// hovered or pressed, faded when disabled.
struct NativeBorderlessStyle {
    NativeChrome chrome;
    // Kept for the callers; the fill is a capsule whatever it says.
    double radius = 0;

    ui::View body(const ui::View& label, bool hovered, bool pressed) const;
};

} // namespace quorin
