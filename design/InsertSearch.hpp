#pragma once
// Which sections and tiles the insert sheet lists for a search text.
#include "design/InsertTileSpec.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// The search text without surrounding spaces and tabs (line breaks stay), in lower case.
std::string normalizedInsertQuery(std::string_view query);

// Whether a normalised query finds a keyword string. Empty finds everything; a query with a
// space must occur as it is in the lower-cased keywords; any other must begin one of their
// words, a word being a run of letters and numbers, compared character by character.
bool matchesSearch(std::string_view normalizedQuery, std::string_view keywords);

// The words of the quick table picker that keep "Data and more" listed without tiles.
inline constexpr std::string_view quickTableKeywords = "table grid rows columns size";

struct InsertSheetOptions {
    // Adds the scan tiles after "Media". This system has no document scanner.
    bool scanner = false;
    // Without stock photos the "image-from-unsplash" tile is left out.
    bool stockPhotos = false;
    // Only sections with these exact titles, in catalog order.
    std::optional<std::vector<std::string>> sampleTitles;
};

struct VisibleInsertSection {
    std::string_view title;
    std::vector<InsertTileSpec> tiles;

    bool operator==(const VisibleInsertSection&) const = default;
};

// The catalog's sections filtered for the raw search text; a section left without tiles is
// dropped, except "Data and more" while the query finds the quick table words.
std::vector<VisibleInsertSection> visibleInsertSections(std::string_view query,
                                                        const InsertSheetOptions& options);

} // namespace quorin
