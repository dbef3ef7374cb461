#pragma once
// The value that switches web-matched views to the native look: text sizes, accent colours
// and the two flags. Absent from the environment means the web look.
#include "design/TokenTypes.hpp"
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
    bool dynamicType = false;
    bool brandText = false;

    bool operator==(const NativeChrome&) const = default;
};

// nullptr under the web look.
const NativeChrome* nativeChrome(const ui::Environment& environment);
// Absent restores the web look.
void setNativeChrome(ui::Environment& environment, std::optional<NativeChrome> chrome);

} // namespace quorin
