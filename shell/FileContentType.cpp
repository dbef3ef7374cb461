/*
 * Reduces loosely written content types to one from a fixed list, or to the opaque type. Each
 * candidate is checked for control characters, cut to its first field, trimmed and lower-cased,
 * and only then compared, since the comparison is exact.
 */
#include "shell/FileContentType.hpp"

#include <algorithm>
#include <array>

namespace quorin {
namespace {

constexpr std::array exactTypes = {
    std::string_view("image/png"),       std::string_view("image/jpeg"),       std::string_view("image/gif"),
    std::string_view("image/webp"),      std::string_view("image/avif"),       std::string_view("image/heic"),
    std::string_view("image/heif"),      std::string_view("image/bmp"),        std::string_view("image/tiff"),
    std::string_view("application/pdf"), std::string_view("text/plain"),       std::string_view("text/csv"),
    std::string_view("text/markdown"),   std::string_view("application/json"),
};

constexpr std::array mediaPrefixes = {std::string_view("audio/"), std::string_view("video/")};

bool isSubtypeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

bool isControlCharacter(char c) {
    // Without the cast, bytes above 0x7F would be negative where char is signed and would count as
    // control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Leading semicolons are skipped, so ";;text/plain; charset=utf-8" gives "text/plain". Text with
// no field at all gives the empty view, which matches no allowed type.
std::string_view firstNonEmptyField(std::string_view text) {
    while (!text.empty()) {
        const auto semicolon = text.find(';');
        const auto field = text.substr(0, semicolon);
        if (!field.empty() || semicolon == std::string_view::npos) return field;
        text.remove_prefix(semicolon + 1);
    }
    return text;
}

} // namespace

bool isAllowedFileType(std::string_view type) {
    if (std::ranges::find(exactTypes, type) != exactTypes.end()) return true;
    return std::ranges::any_of(mediaPrefixes, [type](std::string_view prefix) {
        // The size test refuses a bare "audio/", whose empty subtype would otherwise pass the
        // character check.
        return type.size() > prefix.size() && type.starts_with(prefix) &&
               std::ranges::all_of(type.substr(prefix.size()), isSubtypeCharacter);
    });
}

std::string pickFileType(std::initializer_list<std::optional<std::string_view>> candidates) {
    for (const auto& candidate : candidates) {
        // The whole candidate is tested before it is cut, so a line break among the parameters
        // also rules it out.
        if (!candidate || std::ranges::any_of(*candidate, isControlCharacter)) continue;
        auto type = asciiLower(trimSpaces(firstNonEmptyField(*candidate)));
        if (isAllowedFileType(type)) return type;
    }
    return std::string(opaqueFileType);
}

} // namespace quorin
