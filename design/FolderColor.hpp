#pragma once
// Folder colours: 25 named colours a folder wears, stored with it by id, the same in
// both appearances.
#include "design/TextMap.hpp"
#include "design/TokenTypes.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct FolderColor {
    std::string_view id;
    std::string_view name;
    RGBA color;

    static constexpr std::string_view defaultId = "sky";

    // The colour of a stored id: a current id, else an earlier edition's id through the
    // legacy map, else the default colour. Ids compare whole, case-sensitive, untrimmed.
    static const FolderColor& resolve(std::optional<std::string_view> id);

    bool operator==(const FolderColor&) const = default;
};

namespace QuorinTokens {
extern const std::array<FolderColor, 25> folderColors;
// Earlier editions' colour names to the ids of current folder colours.
const TextMap<std::string>& legacyFolderColors();
} // namespace QuorinTokens

} // namespace quorin
