#pragma once
// The badge of a note template: a tinted rounded square with the template's line icon. The icon
// name picks both the icon and the tint from fixed tables, so a template looks the same wherever
// it is shown.
#include "design/TokenTypes.hpp"
#include "design/WebIcon.hpp"
#include "ui/View.hpp"

#include <string>
#include <string_view>

namespace quorin {

struct WebTemplateTile {
    static constexpr double side = 36;
    static constexpr double iconSize = 18;
    static constexpr double radius = 10;

    struct Look {
        WebIcon icon;
        RGBA tint;

        bool operator==(const Look&) const = default;
    };

    // Exact names only; any other name shows `fileText` on the first tint.
    static Look look(std::string_view name);
    // The tint mixed in Oklab with the scheme's heading colour, 78 percent tint.
    static RGBA iconColor(const RGBA& tint, ColorScheme scheme);

    std::string name;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
