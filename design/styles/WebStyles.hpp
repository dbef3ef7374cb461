#pragma once
// The web style table: the computed style of every element of the web interface, measured in
// the light and in the dark appearance, under a dotted key. The rows are generated from the
// rows-*.json files beside this header.
#include "design/FontFaces.hpp"
#include "design/TokenTypes.hpp"
#include "design/styles/WebStyleKeys.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quorin {

struct WebInsets {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;

    bool operator==(const WebInsets&) const = default;
};

// A linear gradient drawn over the background colour; the stops carry no positions.
struct WebGradient {
    double angle = 0;
    std::span<const RGBA> stops;

    bool operator==(const WebGradient& other) const {
        return angle == other.angle && std::ranges::equal(stops, other.stops);
    }
};

struct WebComputedStyle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    WebInsets padding;
    WebInsets margin;
    double radius = 0;
    RGBA background;
    std::optional<WebGradient> gradient;
    std::span<const ShadowLayer> shadows;
    double borderWidth = 0;
    RGBA borderColor;
    RGBA color;
    double opacity = 1;
    WebFontFamily family = WebFontFamily::sans;
    double fontSize = 0;
    double fontWeight = 400;
    std::optional<double> lineHeight; // empty: CSS "normal"
    double letterSpacing = 0;
    double gap = 0;
    double backdropBlur = 0;

    bool operator==(const WebComputedStyle& other) const;
};

struct WebStylePair {
    WebComputedStyle light;
    WebComputedStyle dark;

    bool operator==(const WebStylePair&) const = default;
};

// A key of the table, checked while compiling: a literal that is not a key fails to build.
class StyleKey {
  public:
    consteval StyleKey(const char* text) : position(positionOf(text)) {}

    constexpr std::size_t index() const { return position; }

  private:
    static consteval std::size_t positionOf(std::string_view key) {
        const auto& keys = WebStyleData::keys;
        const auto* found = std::lower_bound(keys.begin(), keys.end(), key);
        if (found == keys.end() || *found != key) styleKeyIsNotInTheTable();
        return static_cast<std::size_t>(found - keys.begin());
    }
    // Never defined: reaching it in a constant expression stops the build.
    static void styleKeyIsNotInTheTable();

    std::size_t position;
};

// A CSS colour variable of the web interface and its two values.
struct WebColorVariable {
    std::string_view name;
    ColorPair value;
};

namespace WebStyles {

// All keys, sorted bytewise.
std::span<const std::string_view> keys();
std::size_t count();
// The row of a key built at run time; nullptr (and one log line per unknown key) when the
// table has no such row.
const WebStylePair* find(std::string_view key);
const WebStylePair& named(StyleKey key);
// For the phone look: the row "phone." + key where the table has one, else the row of key.
const WebStylePair* findPhoneLook(std::string_view key);

// The colour variables, sorted by name; a lookup is exact and case-sensitive.
std::span<const WebColorVariable> vars();
std::optional<ColorPair> variable(std::string_view name);

// Pad-sized metrics are never chosen on this platform.
inline constexpr bool isPad = false;
constexpr double touchSide(double side) {
    return side;
}

} // namespace WebStyles
} // namespace quorin
