#pragma once
// The value that switches web-matched views to the native look: text sizes, accent colours
// and the two flags. Absent from the environment means the web look.
#include "design/TextStyles.hpp"
#include "design/TokenTypes.hpp"
#include "design/WebText.hpp"
#include "ui/Environment.hpp"

#include <optional>

namespace quorin {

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

} // namespace quorin
