#pragma once
// One block the insert sheet offers, and a titled section of them.
#include <optional>
#include <span>
#include <string_view>

namespace quorin {

struct InsertTileSpec {
    // The block kind handed to the insert action; also the tile's identity.
    std::string_view kind;
    std::string_view label;
    // A longer name; only divider tiles have one.
    std::optional<std::string_view> name;
    // The picture key; absent on tiles that show a divider line instead.
    std::optional<std::string_view> preview;
    // A colour name of the named palette.
    std::optional<std::string_view> hue;
    // Space-separated words the sheet searches, beginning with the label's words.
    std::string_view keywords;

    bool operator==(const InsertTileSpec&) const = default;
};

struct InsertSectionSpec {
    std::string_view title;
    // In display order.
    std::span<const InsertTileSpec> tiles;
};

} // namespace quorin
