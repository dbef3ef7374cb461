#pragma once
// A system symbol name drawn the desktop way: the assistant's mark for its names, the design's
// own icon where one stands for the name, otherwise the icon the Linux fallback table gives;
// Linux has no symbol set to draw any other name with, so that draws nothing.
#include "design/SymbolGlyphs.hpp"
#include "design/WebIcon.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

enum class SymbolWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

struct MacSymbol {
    // What a name and size draw as.
    struct Drawing {
        enum class Kind { assistantMark, icon, nothing };
        Kind kind = Kind::nothing;
        std::optional<WebIcon> icon;
        // The side of the square drawn in.
        double size = 0;
        double strokeWidth = 0;

        bool operator==(const Drawing&) const = default;
    };

    MacSymbol(std::string name, double size, SymbolWeight weight)
        : name(std::move(name)), size(size), weight(weight) {}

    std::string name;
    double size;
    SymbolWeight weight;

    Drawing drawing() const;
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
