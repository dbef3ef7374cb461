/*
 * Answers questions about a type role from one constant table and builds text styles out of the
 * answers. Lookups by role index the table, and the lookup by name compares against the same rows,
 * so both directions share one spelling. The role and display styles take size and leading from
 * the desktop column, and the two modifiers return changed copies, leaving the style they are
 * called on as it was.
 */
#include "design/WebText.hpp"

#include "design/TokenScales.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorin {

namespace {

struct RoleRow {
    std::string_view name;
    TypeMetrics desktop;
    TypeMetrics ios;
    double weight;
};

namespace D = QuorinTokens::TypeScale::Desktop;
namespace I = QuorinTokens::TypeScale::Ios;

// Rows stand in the order of the WebTypeRole enumerators, because row() indexes by the
// enumerator's value without a bounds check. A role inserted in the enum needs its row at the same
// place, or the roles after it read a neighbour's sizes.
constexpr std::array<RoleRow, 11> roleRows{{
    {"largeTitle", D::largeTitle, I::largeTitle, 400},
    {"title1", D::title1, I::title1, 400},
    {"title2", D::title2, I::title2, 400},
    {"title3", D::title3, I::title3, 400},
    {"headline", D::headline, I::headline, 600},
    {"body", D::body, I::body, 400},
    {"callout", D::callout, I::callout, 400},
    {"subheadline", D::subheadline, I::subheadline, 400},
    {"footnote", D::footnote, I::footnote, 400},
    {"caption1", D::caption1, I::caption1, 400},
    {"caption2", D::caption2, I::caption2, 400},
}};

const RoleRow& row(WebTypeRole role) {
    return roleRows[static_cast<std::size_t>(role)];
}

} // namespace

std::string_view rawValue(WebTypeRole role) {
    return row(role).name;
}

std::optional<WebTypeRole> webTypeRoleFromRaw(std::string_view raw) {
    for (const auto role : allWebTypeRoles)
        if (row(role).name == raw) return role;
    return std::nullopt;
}

TypeMetrics desktopMetrics(WebTypeRole role) {
    return row(role).desktop;
}
TypeMetrics iosMetrics(WebTypeRole role) {
    return row(role).ios;
}
double defaultWeight(WebTypeRole role) {
    return row(role).weight;
}

WebTextStyle WebTextStyle::role(WebTypeRole role, std::optional<double> weight) {
    const auto metrics = desktopMetrics(role);
    return {WebFontFamily::sans, metrics.size, metrics.leading, weight.value_or(defaultWeight(role)),
            bodyLetterSpacing};
}

// Letter spacing scales with the size here, unlike the fixed value role() uses: a size of 20 would
// give -0.24.
WebTextStyle WebTextStyle::display(WebTypeRole role) {
    const auto metrics = desktopMetrics(role);
    return {WebFontFamily::display, metrics.size, metrics.leading, 600, -0.012 * metrics.size};
}

WebTextStyle WebTextStyle::caps() {
    return {WebFontFamily::sans, 11, 14, 600, 0.06 * 11};
}

WebTextStyle WebTextStyle::withWeight(double newWeight) const {
    auto copy = *this;
    copy.weight = newWeight;
    return copy;
}

// `em` is turned into points at once from the current size, so 0.05 on size 20 stores 1.
WebTextStyle WebTextStyle::tracking(double em) const {
    auto copy = *this;
    copy.letterSpacing = em * size;
    return copy;
}

// Without a line height, size 14 gives 21.7, rounded to 22.
double webLeading(double fontSize, std::optional<double> lineHeight) {
    return lineHeight ? *lineHeight : std::round(1.55 * fontSize);
}

WebLineBox webLineBox(double ascent, double descent, double leading) {
    return ui::cssLineBox(ascent, descent, leading);
}

} // namespace quorin
