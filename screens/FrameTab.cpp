/*
 * Builds tabs from routes or from a set of joined notes, and converts them to and from their
 * stored JSON. The path is the source of truth for what a tab shows: route() parses it on each
 * call, and each builder starts the history from that same route. Reading is strict about types,
 * and one bad member rejects the whole tab.
 */
#include "screens/FrameTab.hpp"

#include "platform/Uuid.hpp"

#include <algorithm>

namespace quorin {

std::string randomTabCode() {
    return Uuid::random().text().substr(0, 8);
}

FrameTab FrameTab::make(const FrameRoute& route, std::optional<std::string> title,
                        std::optional<std::string> icon, const TabCodes& codes) {
    FrameTab tab;
    // Folder tabs get a fresh id, such as "folders:1a2b3c4d", so two of them can show the same
    // folder; other tabs for equal view keys share one id.
    tab.id = route.isFolderBrowsing() ? std::string(folderPrefix) + codes() : route.tabKey();
    tab.path = route.path();
    tab.title = title ? std::move(*title) : route.fallbackTitle();
    tab.icon = std::move(icon);
    tab.history = RouteHistory(route);
    return tab;
}

// The caller passes the complete id, and the note given as at becomes the path. Title and icon
// stay unset here.
FrameTab FrameTab::joined(std::string id, std::vector<std::string> panes, const std::string& at,
                          std::optional<std::vector<double>> sizes, bool pinned) {
    const auto route = FrameRoute::note(at);
    FrameTab tab;
    tab.id = std::move(id);
    tab.path = route.path();
    tab.pinned = pinned;
    tab.panes = std::move(panes);
    tab.sizes = std::move(sizes);
    tab.history = RouteHistory(route);
    return tab;
}

// With panes n1 and n2 and the path on n1, the key n2 still matches through the pane list. The
// route's key is tested separately because a folder tab's id differs from it.
bool FrameTab::holds(std::string_view key) const {
    if (id == key) return true;
    if (route().tabKey() == key) return true;
    return panes && std::find(panes->begin(), panes->end(), key) != panes->end();
}

bool FrameTab::operator==(const FrameTab& other) const {
    return id == other.id && path == other.path && title == other.title && icon == other.icon &&
           pinned == other.pinned && panes == other.panes && sizes == other.sizes;
}

json::Json tabJson(const FrameTab& tab) {
    json::Json out = {{"id", tab.id}, {"path", tab.path}, {"title", tab.title}};
    if (tab.icon) out["icon"] = *tab.icon;
    if (tab.pinned) out["pinned"] = true;
    if (tab.panes) out["panes"] = *tab.panes;
    if (tab.sizes) out["sizes"] = *tab.sizes;
    return out;
}

namespace {

// A null member counts as absent, so optional fields stored as null read back as unset and
// required ones throw. The pointer refers into the given object and must not outlive it.
const json::Json* member(const json::Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

std::string requiredText(const json::Json& object, const char* key) {
    const auto* value = member(object, key);
    if (!value || !value->is_string()) throw json::JsonError(key, "expected a string");
    return value->get<std::string>();
}

} // namespace

FrameTab tabFromJson(const json::Json& value) {
    if (!value.is_object()) throw json::JsonError("", "expected an object");
    FrameTab tab;
    tab.id = requiredText(value, "id");
    tab.path = requiredText(value, "path");
    tab.title = requiredText(value, "title");
    if (const auto* icon = member(value, "icon")) {
        if (!icon->is_string()) throw json::JsonError("icon", "expected a string");
        tab.icon = icon->get<std::string>();
    }
    if (const auto* pinned = member(value, "pinned")) {
        if (!pinned->is_boolean()) throw json::JsonError("pinned", "expected a boolean");
        tab.pinned = pinned->get<bool>();
    }
    if (const auto* panes = member(value, "panes")) {
        if (!panes->is_array()) throw json::JsonError("panes", "expected an array");
        std::vector<std::string> ids;
        for (const auto& pane : *panes) {
            if (!pane.is_string()) throw json::JsonError("panes", "expected strings");
            ids.push_back(pane.get<std::string>());
        }
        tab.panes = std::move(ids);
    }
    if (const auto* sizes = member(value, "sizes")) {
        if (!sizes->is_array()) throw json::JsonError("sizes", "expected an array");
        std::vector<double> numbers;
        for (const auto& size : *sizes) {
            if (!json::isNumber(size)) throw json::JsonError("sizes", "expected numbers");
            numbers.push_back(size.get<double>());
        }
        tab.sizes = std::move(numbers);
    }
    // Must follow the path assignment, since route() parses the path.
    tab.history = RouteHistory(tab.route());
    return tab;
}

} // namespace quorin
