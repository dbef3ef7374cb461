#pragma once
// What a library path may be, and what a note file's name says.
#include "platform/Json.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct NoteName {
    enum class Provider { dropbox, icloud, numbered, onedrive };
    struct Copy {
        Provider provider;
        std::string label;
        bool operator==(const Copy&) const = default;
    };

    std::string id;
    std::optional<Copy> copy;
    bool placeholder = false;

    bool operator==(const NoteName&) const = default;
};

std::string_view rawValue(NoteName::Provider provider);

namespace LibraryPaths {

inline constexpr std::string_view noteSuffix = ".qnote";
// The folder into which removing a passphrase opens sealed files whose plain names can't be
// learnt, each under its stored path.
inline constexpr std::string_view recoveredFolder = "recovered";

bool isValid(std::string_view path);
// A request value that must be a valid path; otherwise "invalid_path" "Invalid library path." with no path.
std::string requirePath(const json::Json* value);
// The empty text (the root) passes unchanged; everything else goes through requirePath.
std::string pathOrRoot(const json::Json* value);
bool containsControlCharacter(std::string_view text);
std::optional<std::string> placeholderTarget(std::string_view name);
// "." + name + ".icloud"
std::string placeholderName(std::string_view name);
std::optional<NoteName> parseNoteName(std::string_view fileName);
// "^[A-Za-z0-9_-]{1,64}$"
bool isGenericId(std::string_view text);

} // namespace LibraryPaths
} // namespace quorin
