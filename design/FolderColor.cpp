/*
 * Turns a stored folder colour id into one of the current colours and always ends at an entry of
 * the fixed table. An id is looked up among the current colours first, then translated through the
 * map of earlier names and looked up again, and failing both gives the default. The results are
 * references into the table, so they stay valid while the program runs.
 */
#include "design/FolderColor.hpp"

#include <algorithm>
#include <utility>

namespace quorin {

namespace {

// A linear search over whole ids; null means that the id is not a current one, which the caller
// takes as the cue to try the next source.
const FolderColor* current(std::string_view id) {
    const auto& colors = QuorinTokens::folderColors;
    const auto found =
        std::find_if(colors.begin(), colors.end(), [&](const FolderColor& color) { return color.id == id; });
    return found == colors.end() ? nullptr : &*found;
}

} // namespace

// Channels run from 0 to 255 and alpha from 0 to 1. The default id must stay in this table, and
// changing an id cuts off folders stored with it unless the legacy map gains an entry for the old
// one.
const std::array<FolderColor, 25> QuorinTokens::folderColors{{
    FolderColor{"red", "Red", {223, 119, 119, 1}},
    FolderColor{"coral", "Coral", {226, 141, 115, 1}},
    FolderColor{"orange", "Orange", {228, 167, 114, 1}},
    FolderColor{"amber", "Amber", {226, 189, 115, 1}},
    FolderColor{"yellow", "Yellow", {223, 209, 119, 1}},
    FolderColor{"olive", "Olive", {199, 206, 136, 1}},
    FolderColor{"lime", "Lime", {183, 215, 127, 1}},
    FolderColor{"green", "Green", {139, 209, 133, 1}},
    FolderColor{"emerald", "Emerald", {130, 211, 168, 1}},
    FolderColor{"teal", "Teal", {130, 211, 200, 1}},
    FolderColor{"cyan", "Cyan", {125, 202, 217, 1}},
    FolderColor{"sky", "Sky", {119, 183, 223, 1}},
    FolderColor{"blue", "Blue", {119, 157, 223, 1}},
    FolderColor{"indigo", "Indigo", {125, 131, 217, 1}},
    FolderColor{"violet", "Violet", {148, 125, 217, 1}},
    FolderColor{"purple", "Purple", {174, 129, 213, 1}},
    FolderColor{"plum", "Plum", {194, 133, 209, 1}},
    FolderColor{"magenta", "Magenta", {213, 129, 202, 1}},
    FolderColor{"pink", "Pink", {223, 119, 174, 1}},
    FolderColor{"rose", "Rose", {221, 120, 146, 1}},
    FolderColor{"sand", "Sand", {198, 178, 144, 1}},
    FolderColor{"clay", "Clay", {193, 161, 149, 1}},
    FolderColor{"stone", "Stone", {178, 171, 164, 1}},
    FolderColor{"sage", "Sage", {166, 186, 156, 1}},
    FolderColor{"slate", "Slate", {156, 169, 186, 1}},
}};

// Built on the first call and kept, so later calls return the same map. Each value has to be an id
// of the current table, because a translated id is not translated a second time.
const TextMap<std::string>& QuorinTokens::legacyFolderColors() {
    static const TextMap<std::string> map = [] {
        // The size is written out: with fewer entries than 42, the rest would be empty pairs and
        // add an empty key to the map.
        const std::array<std::pair<std::string_view, std::string_view>, 42> entries{{
            {"amber-mint", "sage"},       {"aurora", "green"},         {"blossoms", "coral"},
            {"blue-haze", "sky"},         {"blue-plaster", "blue"},    {"cold-press", "stone"},
            {"crackle-green", "sage"},    {"cypresses", "sage"},       {"deco", "red"},
            {"dusk-tiles", "blue"},       {"folded-mist", "stone"},    {"galvanized", "slate"},
            {"grey-sand", "stone"},       {"harbor-blue", "sky"},      {"irises", "emerald"},
            {"kraft", "amber"},           {"midnight-rose", "blue"},   {"navy-crackle", "blue"},
            {"neon-silk", "pink"},        {"night-feather", "stone"},  {"old-street", "orange"},
            {"parchment", "amber"},       {"peach-haze", "orange"},    {"peeling-paint", "amber"},
            {"plaster", "stone"},         {"poppy-print", "coral"},    {"procession", "amber"},
            {"red-lacquer", "red"},       {"ribbed-linen", "orange"},  {"ripple-sketch", "stone"},
            {"ruled-page", "slate"},      {"runners", "amber"},        {"rust", "orange"},
            {"seafoam-drift", "emerald"}, {"studio-collage", "coral"}, {"summer-sky", "sky"},
            {"tarp-blue", "sky"},         {"ultramarine", "indigo"},   {"watercolour-marsh", "stone"},
            {"weathered-wood", "amber"},  {"winter-canvas", "blue"},   {"wood-thrush", "orange"},
        }};
        TextMap<std::string> built;
        built.reserve(entries.size());
        for (const auto& [earlier, id] : entries)
            built.emplace(earlier, id);
        return built;
    }();
    return map;
}

// "red" is found directly, "aurora" goes through the map to "green", and "Red" matches neither and
// ends at "sky", as does an absent id.
const FolderColor& FolderColor::resolve(std::optional<std::string_view> id) {
    if (id) {
        if (const FolderColor* color = current(*id)) return *color;
        const auto& legacy = QuorinTokens::legacyFolderColors();
        if (const auto mapped = legacy.find(*id); mapped != legacy.end()) {
            if (const FolderColor* color = current(mapped->second)) return *color;
        }
    }
    // Dereferenced without a check, which holds because "sky" is in the table.
    return *current(defaultId);
}

} // namespace quorin
