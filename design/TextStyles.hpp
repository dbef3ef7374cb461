/*
 * Holds the table of named text styles and the lookup of a style's row. The enum value serves as
 * the row's index, so TextStyle and textStyles must keep the same order, and a new style goes at
 * the same place in both.
 */
#pragma once
// The thirteen named text styles of the native screens.
#include "design/FontFaces.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace quorin {

// The platform text style whose user scaling a style follows.
enum class TextScaleStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    bodyStrong,
    callout,
    button,
    footnote,
    caption,
    caps,
    mono
};

struct TextStyleSpec {
    TextStyle style;
    std::string_view rawValue;
    FontFamily family;
    double size;
    FontWeight weight;
    // A fraction of the font size, negative to tighten: size 34 with -0.022 gives -0.748 points at
    // scale 1.
    double trackingEm;
    // Styles without a scaling style of their own name borrow one: bodyStrong and mono follow
    // body, button follows callout and caps follows caption2.
    TextScaleStyle relativeTo;
    bool upperCase;
};

// Raise the count along with the rows. Too many rows fail to compile, but a missing one would
// pass, leaving a zero-filled row at the end.
inline constexpr std::array<TextStyleSpec, 13> textStyles{{
    {TextStyle::largeTitle, "largeTitle", FontFamily::display, 34, FontWeight::semibold, -0.022,
     TextScaleStyle::largeTitle, false},
    {TextStyle::title, "title", FontFamily::display, 25, FontWeight::semibold, -0.022, TextScaleStyle::title,
     false},
    {TextStyle::title2, "title2", FontFamily::display, 20, FontWeight::semibold, -0.012,
     TextScaleStyle::title2, false},
    {TextStyle::title3, "title3", FontFamily::display, 17, FontWeight::medium, -0.012, TextScaleStyle::title3,
     false},
    {TextStyle::headline, "headline", FontFamily::ui, 17, FontWeight::semibold, -0.006,
     TextScaleStyle::headline, false},
    {TextStyle::body, "body", FontFamily::ui, 16, FontWeight::regular, -0.006, TextScaleStyle::body, false},
    {TextStyle::bodyStrong, "bodyStrong", FontFamily::ui, 16, FontWeight::semibold, -0.006,
     TextScaleStyle::body, false},
    {TextStyle::callout, "callout", FontFamily::ui, 14, FontWeight::regular, -0.006, TextScaleStyle::callout,
     false},
    {TextStyle::button, "button", FontFamily::ui, 14, FontWeight::semibold, -0.006, TextScaleStyle::callout,
     false},
    {TextStyle::footnote, "footnote", FontFamily::ui, 13, FontWeight::regular, -0.006,
     TextScaleStyle::footnote, false},
    {TextStyle::caption, "caption", FontFamily::ui, 12, FontWeight::regular, -0.006, TextScaleStyle::caption,
     false},
    {TextStyle::caps, "caps", FontFamily::ui, 11, FontWeight::semibold, 0.06, TextScaleStyle::caption2, true},
    {TextStyle::mono, "mono", FontFamily::mono, 14, FontWeight::regular, 0, TextScaleStyle::body, false},
}};

// The index is not checked, so `style` must be one of the named cases, not a number cast to the
// enum.
constexpr const TextStyleSpec& spec(TextStyle style) {
    return textStyles[static_cast<std::size_t>(style)];
}

// Exactly the thirteen case names, letter case included.
std::optional<TextStyle> textStyleFromRaw(std::string_view raw);

// Letter spacing in points: size times trackingEm times the user's text scale.
double trackingPoints(TextStyle style, double scale);

} // namespace quorin
