#pragma once
// One tab of a main window: what it shows, its title and icon, its pinned flag, the notes of a
// joined tab with their widths, its back and forward list and the tab that opened it.
#include "screens/RouteHistory.hpp"

#include "platform/Json.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// Eight lower-case hexadecimal digits for a new folder or joined tab's id; tests pass their own.
using TabCodes = std::function<std::string()>;
// The first group of a random UUID.
std::string randomTabCode();

struct FrameTab {
    static constexpr std::string_view homeID = FrameRoute::homeTabKey;
    static constexpr std::string_view folderPrefix = "folders:";
    static constexpr std::string_view joinPrefix = "join:";

    std::string id;
    std::string path;
    std::string title;
    std::optional<std::string> icon;
    bool pinned = false;
    std::optional<std::vector<std::string>> panes;
    std::optional<std::vector<double>> sizes;
    RouteHistory history;
    std::optional<std::string> opener;

    // A folder-browsing route gets a "folders:" id of its own; any other its view key.
    static FrameTab make(const FrameRoute& route, std::optional<std::string> title,
                         std::optional<std::string> icon, const TabCodes& codes);
    static FrameTab joined(std::string id, std::vector<std::string> panes, const std::string& at,
                           std::optional<std::vector<double>> sizes, bool pinned);

    bool isHome() const { return id == homeID; }
    bool isJoined() const { return panes && panes->size() >= 2; }
    bool isFolderTab() const { return id.starts_with(folderPrefix); }
    FrameRoute route() const { return FrameRoute::parse(path); }
    // The tab's id, its route's view key or one of its panes.
    bool holds(std::string_view key) const;

    // History and opener are not part of a tab's identity.
    bool operator==(const FrameTab& other) const;
};

// The stored form: history and opener are left out, "pinned" is written only when true.
json::Json tabJson(const FrameTab& tab);
// A tab read back starts a history of its own path. A missing or mistyped member throws JsonError.
FrameTab tabFromJson(const json::Json& value);

} // namespace quorin
