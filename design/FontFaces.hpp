#pragma once
// Font families, named weights and the faces that stand behind them.
#include <optional>
#include <string_view>

namespace quorin {

// The platform's nine named weights; rules compare them for equality only.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The native screens' families, in their listing order.
enum class FontFamily { ui, display, mono, modern, rounded };

// The web-matched text's families.
enum class WebFontFamily { sans, display, mono, system };

// Linux has no fixed interface face: this one stands in for "system" and "rounded".
inline constexpr std::string_view systemSansFamily = "Inter";

namespace FaceFamily {
inline constexpr std::string_view instrumentSans = "Instrument Sans";
inline constexpr std::string_view spectral = "Spectral";
inline constexpr std::string_view jetBrainsMono = "JetBrains Mono";
inline constexpr std::string_view inter = "Inter";
} // namespace FaceFamily

std::string_view rawValue(FontFamily family);
// Exactly the five raw values, letter case included.
std::optional<FontFamily> fontFamilyFromRaw(std::string_view raw);

// The one mapping from every family vocabulary to the face family fontconfig knows.
std::string_view faceFamilyName(FontFamily family);
std::string_view faceFamilyName(WebFontFamily family);

// The CSS number of a named weight (ultraLight 100 ... black 900).
int cssWeight(FontWeight weight);
// A numeric weight bucketed to a named one: below 450 regular, below 550 medium, below 650
// semibold, else bold.
FontWeight bucketedWeight(double weight);

// The face name of a family, italic flag and weight; kept as data for faces that are chosen
// by family, weight and style on this system. Empty for rounded.
std::string_view postScriptName(FontFamily family, bool italic, FontWeight weight);

// A face request as fontconfig and Pango take it: a family, a CSS weight and a slant.
struct FaceRequest {
    std::string_view family;
    double weight = 400;
    bool italic = false;

    bool operator==(const FaceRequest&) const = default;
};

// Only the display face (and the system face of rounded) has italics; the others ignore the flag.
// Static faces take the weight of their name table column; the variable sans and mono faces of
// the web text take the numeric weight as it is, and "system" snaps to 400, 500, 600 or 700.
FaceRequest faceRequest(FontFamily family, FontWeight weight, bool italic);
FaceRequest faceRequest(WebFontFamily family, double weight, bool italic);

} // namespace quorin
