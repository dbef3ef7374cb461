/*
 * Turns the tab state into a record and back, in memory and as JSON text. saved() collects the
 * open tabs, the active id and the tabs of spaces left earlier, and encodeSaved() writes such a
 * record as text. On the way back decodeSaved() checks the shape of the JSON, while restore()
 * passes the tabs to adopt(), which drops those whose ids or panes break the list's rules.
 */
#include "screens/TabsModel.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorin {

TabsModel::Saved TabsModel::saved() const {
    Saved out;
    for (const auto& tab : list())
        if (!tab.isHome()) out.tabs.push_back(tab);
    out.active = activeNow();
    out.space = spaceValue.peek();
    if (!away.peek().empty()) {
        out.spaces.emplace();
        for (const auto& [space, entry] : away.peek())
            (*out.spaces)[space] = entry.saved;
    }
    return out;
}

void TabsModel::restore(const Saved& record) {
    adopt(record.tabs, record.active);
    setSpace(record.space);
    AwayList remembered;
    if (record.spaces)
        for (const auto& [space, entry] : *record.spaces) {
            if (remembered.size() == awayLimit) break;
            if (record.space && space == *record.space) continue;
            // A remembered space carries neither a space name nor further spaces, and its closed
            // tabs start out empty because saved() doesn't record them.
            remembered.emplace_back(space,
                                    Away{Saved{entry.tabs, entry.active, std::nullopt, std::nullopt}, {}});
        }
    away.set(std::move(remembered));
}

// Rebuilds the list as home, pinned tabs, unpinned tabs, the order setPinned() and move() count
// on. Of tabs with the same id the first accepted one wins, and a saved home is skipped because
// its id is taken from the start. The active id is a copy, since a folder tab's id may be replaced
// below.
void TabsModel::adopt(const std::vector<FrameTab>& given, std::string active) {
    std::vector<FrameTab> pinned;
    std::vector<FrameTab> unpinned;
    std::set<std::string> taken{std::string(FrameTab::homeID)};
    const auto considered = std::min(given.size(), maxTabs);
    for (std::size_t i = 0; i < considered; ++i) {
        auto tab = given[i];
        if (taken.contains(tab.id)) continue;
        const auto route = tab.route();
        if (tab.panes) {
            const auto& panes = *tab.panes;
            const std::set<std::string> distinct(panes.begin(), panes.end());
            const auto note = route.noteId();
            const bool sound =
                tab.id.starts_with(FrameTab::joinPrefix) && panes.size() >= 2 && panes.size() <= maxPanes &&
                distinct.size() == panes.size() && note && distinct.contains(*note) &&
                std::none_of(panes.begin(), panes.end(), [&](const auto& p) { return taken.contains(p); });
            if (!sound) continue;
            taken.insert(tab.id);
            // Claiming the panes too means that a later tab with one of these notes as its id is
            // skipped, as is a later joined tab that shares a note.
            taken.insert(panes.begin(), panes.end());
        } else if (route.isFolderBrowsing()) {
            const auto key = route.tabKey();
            if (!(tab.id.starts_with(FrameTab::folderPrefix) || tab.id == key) || taken.contains(key))
                continue;
            // A folder tab stored under its route's key gets a generated id, and the active id
            // follows it so the same tab stays selected.
            if (!tab.id.starts_with(FrameTab::folderPrefix)) {
                const auto fresh = std::string(FrameTab::folderPrefix) + codes();
                if (tab.id == active) active = fresh;
                tab.id = fresh;
            }
            taken.insert(tab.id);
            // The key is claimed as well, so a second folder tab with the same key is dropped even
            // under another id.
            taken.insert(key);
        } else {
            if (tab.id != route.tabKey()) continue;
            taken.insert(tab.id);
        }
        (tab.pinned ? pinned : unpinned).push_back(std::move(tab));
    }
    std::vector<FrameTab> next{FrameTab::make(FrameRoute::home(), std::nullopt, std::nullopt, codes)};
    next.insert(next.end(), pinned.begin(), pinned.end());
    next.insert(next.end(), unpinned.begin(), unpinned.end());
    // An active id whose tab was dropped falls back to home.
    const bool known =
        std::any_of(next.begin(), next.end(), [&](const FrameTab& tab) { return tab.id == active; });
    setTabs(std::move(next));
    setActiveID(known ? active : std::string(FrameTab::homeID));
}

namespace {

// JSON has no number for infinity or NaN, so one such size, nested spaces included, makes
// encodeSaved() return nothing.
bool finiteSizes(const TabsModel::Saved& saved) {
    for (const auto& tab : saved.tabs)
        if (tab.sizes &&
            !std::all_of(tab.sizes->begin(), tab.sizes->end(), [](double n) { return std::isfinite(n); }))
            return false;
    if (saved.spaces)
        for (const auto& [space, entry] : *saved.spaces)
            if (!finiteSizes(entry)) return false;
    return true;
}

json::Json savedJson(const TabsModel::Saved& saved) {
    json::Json tabs = json::Json::array();
    for (const auto& tab : saved.tabs)
        tabs.push_back(tabJson(tab));
    json::Json out = {{"tabs", std::move(tabs)}, {"active", saved.active}};
    if (saved.space) out["space"] = *saved.space;
    if (saved.spaces) {
        json::Json spaces = json::Json::object();
        for (const auto& [space, entry] : *saved.spaces)
            spaces[space] = savedJson(entry);
        out["spaces"] = std::move(spaces);
    }
    return out;
}

// Throws on a wrong shape, and an error in one nested space fails the whole record. The tabs and
// the active id are required; a null "space" or "spaces" counts as absent.
TabsModel::Saved savedFromJson(const json::Json& value) {
    if (!value.is_object()) throw json::JsonError("", "expected an object");
    const auto tabs = value.find("tabs");
    const auto active = value.find("active");
    if (tabs == value.end() || !tabs->is_array()) throw json::JsonError("tabs", "expected an array");
    if (active == value.end() || !active->is_string()) throw json::JsonError("active", "expected a string");
    TabsModel::Saved saved;
    for (const auto& tab : *tabs)
        saved.tabs.push_back(tabFromJson(tab));
    saved.active = active->get<std::string>();
    if (const auto space = value.find("space"); space != value.end() && !space->is_null()) {
        if (!space->is_string()) throw json::JsonError("space", "expected a string");
        saved.space = space->get<std::string>();
    }
    if (const auto spaces = value.find("spaces"); spaces != value.end() && !spaces->is_null()) {
        if (!spaces->is_object()) throw json::JsonError("spaces", "expected an object");
        saved.spaces.emplace();
        for (const auto& [space, entry] : spaces->items())
            (*saved.spaces)[space] = savedFromJson(entry);
    }
    return saved;
}

} // namespace

std::optional<std::string> encodeSaved(const TabsModel::Saved& saved) {
    if (!finiteSizes(saved)) return std::nullopt;
    return savedJson(saved).dump();
}

// Errors from the checks above and from the JSON library both end as an empty result.
std::optional<TabsModel::Saved> decodeSaved(std::string_view text) {
    try {
        return savedFromJson(json::parse(text));
    } catch (const json::JsonError&) {
        return std::nullopt;
    } catch (const json::Json::exception&) {
        return std::nullopt;
    }
}

} // namespace quorin
