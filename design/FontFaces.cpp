/*
 * Maps the native and web font families, with a weight and a slant, to the face requested from the
 * font system. Named weights fall into four columns that index the weight and name tables, and
 * numeric weights are first bucketed to a named weight where a family has static faces. Both
 * family vocabularies share one mapping to face names.
 */
#include "design/FontFaces.hpp"

#include <array>
#include <utility>

namespace quorin {

namespace {

// In the enum's order, because rawValue indexes it by the enum's number.
constexpr std::array<std::pair<FontFamily, std::string_view>, 5> familyNames{{
    {FontFamily::ui, "ui"},
    {FontFamily::display, "display"},
    {FontFamily::mono, "mono"},
    {FontFamily::modern, "modern"},
    {FontFamily::rounded, "rounded"},
}};

// The values are positions in the weight and name tables, so their order has to match those
// columns.
enum class Column { regular, medium, semibold, bold };

// Weights lighter than regular fall to the regular column, and heavy and black to bold.
Column columnOf(FontWeight weight) {
    switch (weight) {
    case FontWeight::medium:
        return Column::medium;
    case FontWeight::semibold:
        return Column::semibold;
    case FontWeight::bold:
    case FontWeight::heavy:
    case FontWeight::black:
        return Column::bold;
    default:
        return Column::regular;
    }
}

constexpr std::array<double, 4> columnWeights{400, 500, 600, 700};

// Rows in family order, columns regular, medium, semibold, bold.
constexpr std::array<std::array<std::string_view, 4>, 4> uprightNames{{
    {"InstrumentSans-Regular", "InstrumentSans-Regular_Medium", "InstrumentSans-Regular_SemiBold",
     "InstrumentSans-Regular_Bold"},
    {"Spectral-Regular", "Spectral-Medium", "Spectral-SemiBold", "Spectral-Bold"},
    {"JetBrainsMono-Regular", "JetBrainsMonoRoman-Medium", "JetBrainsMonoRoman-Bold",
     "JetBrainsMonoRoman-Bold"},
    {"Inter-Regular", "Inter-Regular_Medium", "Inter-Regular_SemiBold", "Inter-Regular_Bold"},
}};

constexpr std::array<std::string_view, 4> displayItalicNames{
    "Spectral-Italic", "Spectral-MediumItalic", "Spectral-SemiBoldItalic", "Spectral-BoldItalic"};

} // namespace

std::string_view rawValue(FontFamily family) {
    return familyNames[static_cast<std::size_t>(family)].second;
}

std::optional<FontFamily> fontFamilyFromRaw(std::string_view raw) {
    for (const auto& [family, name] : familyNames)
        if (name == raw) return family;
    return std::nullopt;
}

std::string_view faceFamilyName(FontFamily family) {
    switch (family) {
    case FontFamily::ui:
        return FaceFamily::instrumentSans;
    case FontFamily::display:
        return FaceFamily::spectral;
    case FontFamily::mono:
        return FaceFamily::jetBrainsMono;
    case FontFamily::modern:
        return FaceFamily::inter;
    case FontFamily::rounded:
        return systemSansFamily;
    }
    return systemSansFamily;
}

std::string_view faceFamilyName(WebFontFamily family) {
    switch (family) {
    case WebFontFamily::sans:
        return faceFamilyName(FontFamily::ui);
    case WebFontFamily::display:
        return faceFamilyName(FontFamily::display);
    case WebFontFamily::mono:
        return faceFamilyName(FontFamily::mono);
    case WebFontFamily::system:
        return systemSansFamily;
    }
    return systemSansFamily;
}

// Relies on the enum's order from lightest to heaviest: regular is at position 3, giving (3 + 1) *
// 100 = 400.
int cssWeight(FontWeight weight) {
    return (static_cast<int>(weight) + 1) * 100;
}

// Each limit belongs to the heavier side: 449 is regular and 450 is medium.
FontWeight bucketedWeight(double weight) {
    if (weight < 450) return FontWeight::regular;
    if (weight < 550) return FontWeight::medium;
    if (weight < 650) return FontWeight::semibold;
    return FontWeight::bold;
}

std::string_view postScriptName(FontFamily family, bool italic, FontWeight weight) {
    // Has to come before the table lookup, as the upright table has no row for rounded. An italic
    // flag on a family other than display yields the upright name.
    if (family == FontFamily::rounded) return {};
    const auto column = static_cast<std::size_t>(columnOf(weight));
    if (italic && family == FontFamily::display) return displayItalicNames[column];
    return uprightNames[static_cast<std::size_t>(family)][column];
}

FaceRequest faceRequest(FontFamily family, FontWeight weight, bool italic) {
    // Rounded skips the columns, so heavy stays 800 here, while another family would get 700.
    if (family == FontFamily::rounded)
        return {systemSansFamily, static_cast<double>(cssWeight(weight)), italic};
    // The face of the name table's column: mono has no semibold, so it takes the bold face.
    const auto column = columnOf(weight);
    const bool monoSemibold = family == FontFamily::mono && column == Column::semibold;
    const double faceWeight = monoSemibold ? 700 : columnWeights[static_cast<std::size_t>(column)];
    return {faceFamilyName(family), faceWeight, italic && family == FontFamily::display};
}

// A weight of 430 stays 430 for sans and mono but becomes 400 for display and system. Only display
// passes the italic flag on.
FaceRequest faceRequest(WebFontFamily family, double weight, bool italic) {
    switch (family) {
    case WebFontFamily::sans:
    case WebFontFamily::mono:
        return {faceFamilyName(family), weight, false};
    case WebFontFamily::display:
        return faceRequest(FontFamily::display, bucketedWeight(weight), italic);
    case WebFontFamily::system:
        break;
    }
    return {systemSansFamily, columnWeights[static_cast<std::size_t>(columnOf(bucketedWeight(weight)))],
            false};
}

} // namespace quorin
