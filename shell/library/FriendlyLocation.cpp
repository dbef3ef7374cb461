/*
 * Shortens a folder at or below home to a "~/" form by comparing normalised text alone, so links
 * are not resolved and neither path has to exist.
 */
#include "shell/library/FriendlyLocation.hpp"

namespace quorin {
namespace {

std::string standardised(const std::filesystem::path& path) {
    auto text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

std::string friendlyLocation(const std::filesystem::path& folder, const std::filesystem::path& home) {
    auto p = standardised(folder);
    auto h = standardised(home);
    // The added slash keeps /home/annex from counting as below /home/ann.
    bool underHome = p == h || p.starts_with(h == "/" ? h : h + "/");
    if (!home.is_absolute() || !underHome) return p;
    std::string rel;
    for (const auto& piece : std::filesystem::path(p.substr(h.size()))) {
        auto name = piece.string();
        if (name.empty() || name == "/") continue;
        if (!rel.empty()) rel += "/";
        rel += name;
    }
    // Home itself leaves no pieces and gives "~/".
    return "~/" + rel;
}

} // namespace quorin
