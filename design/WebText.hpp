#pragma once
// The web-matched text vocabulary: type roles, their size tables and the text style record.
#include "design/FontFaces.hpp"
#include "design/TokenTypes.hpp"
#include "ui/TextLineBox.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace quorin {

enum class WebTypeRole {
    largeTitle,
    title1,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption1,
    caption2
};

inline constexpr std::array<WebTypeRole, 11> allWebTypeRoles{
    WebTypeRole::largeTitle, WebTypeRole::title1,   WebTypeRole::title2,  WebTypeRole::title3,
    WebTypeRole::headline,   WebTypeRole::body,     WebTypeRole::callout, WebTypeRole::subheadline,
    WebTypeRole::footnote,   WebTypeRole::caption1, WebTypeRole::caption2};

std::string_view rawValue(WebTypeRole role);
// Exactly the eleven names, letter case included.
std::optional<WebTypeRole> webTypeRoleFromRaw(std::string_view raw);

TypeMetrics desktopMetrics(WebTypeRole role);
TypeMetrics iosMetrics(WebTypeRole role);
double defaultWeight(WebTypeRole role);

struct WebTextStyle {
    WebFontFamily family = WebFontFamily::sans;
    double size = 0;
    // The CSS line height, not an extra gap.
    double leading = 0;
    double weight = 400;
    double letterSpacing = 0;

    static constexpr double bodyLetterSpacing = -0.096;

    static WebTextStyle role(WebTypeRole role, std::optional<double> weight = std::nullopt);
    static WebTextStyle display(WebTypeRole role);
    static WebTextStyle caps();

    WebTextStyle withWeight(double newWeight) const;
    WebTextStyle tracking(double em) const;

    bool operator==(const WebTextStyle&) const = default;
};

// A CSS line height, or 1.55 times the font size rounded (halves away from zero) without one.
double webLeading(double fontSize, std::optional<double> lineHeight);

// The CSS line box of the text views, under the name the web text uses.
using WebLineBox = ui::LineBox;
WebLineBox webLineBox(double ascent, double descent, double leading);

} // namespace quorin
