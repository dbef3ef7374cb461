/*
 * Finds the settings section a path names by cutting off the query, splitting the rest at slashes
 * and looking up the second piece in a fixed list.
 */
#include "screens/SettingsSection.hpp"

#include <array>
#include <vector>

namespace quorin {

namespace {
// The count is part of the type: adding a name without raising it does not compile.
constexpr std::array<std::string_view, 22> sections = {"account",
                                                       "ai",
                                                       "billing",
                                                       "security",
                                                       "privacy",
                                                       "devices",
                                                       "connected-apps",
                                                       "appearance",
                                                       "writing",
                                                       "notifications",
                                                       "sync",
                                                       "library",
                                                       "data",
                                                       "desktop",
                                                       "about",
                                                       "workspace",
                                                       "members",
                                                       "workspace-privacy",
                                                       "workspace-guests",
                                                       "workspace-billing",
                                                       "workspace-data",
                                                       "this-device"};
} // namespace

std::optional<std::string> settingsSectionFromPath(std::string_view path) {
    // Without a "?" find gives npos, and substr then keeps the whole path.
    path = path.substr(0, path.find('?'));
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // start may equal the size, after a trailing slash or for an empty path; that round adds an
    // empty piece and ends the loop.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Dropping the empty pieces lets "/settings//sync/" read as "settings" and "sync".
    std::erase(parts, std::string_view());
    // Pieces after the second are ignored, so "/settings/sync/x" still gives "sync".
    if (parts.size() < 2 || parts[0] != "settings") return std::nullopt;
    // The match is exact, so "Sync" finds nothing.
    for (const auto section : sections)
        if (section == parts[1]) return std::string(section);
    return std::nullopt;
}

} // namespace quorin
