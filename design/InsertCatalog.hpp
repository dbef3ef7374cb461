#pragma once
// The constant catalog behind the insert sheet: its sections, the two scan tiles and the
// pictures that illustrate the tiles.
#include "design/InsertArt.hpp"
#include "design/InsertTileSpec.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace quorin::InsertCatalog {

struct PictureEntry {
    std::string_view key;
    // In drawing order, later elements over earlier ones.
    std::span<const InsertArt> elements;
};

// The seven sections in display order.
std::span<const InsertSectionSpec> sections();
std::span<const InsertTileSpec> scanTiles();
// Every picture, sorted by key (byte order).
std::span<const PictureEntry> pictures();
// The picture of a preview key; nothing for a key the catalog lacks (exact, case-sensitive).
std::optional<std::span<const InsertArt>> picture(std::string_view key);

} // namespace quorin::InsertCatalog
