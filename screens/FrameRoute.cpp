/*
 * Turns application paths into routes and routes back into paths, and gives each route its tab
 * key, title, symbol, equality and hash. parse() trims the text, splits it into path and query,
 * and picks a kind by the first piece of the path; what it doesn't know becomes a web route. The
 * kind decides which of the other fields count: the list view, the task view, the day flag or the
 * payload. path() writes a form that parse() reads, so a new kind has to be added to both.
 */
#include "screens/FrameRoute.hpp"

#include "screens/PathEncoding.hpp"

#include "engine/contract/Enums.hpp"
#include "engine/contract/ValueSemantics.hpp"

#include <array>
#include <regex>
#include <utility>
#include <vector>

namespace quorin {

namespace {

// For "a" the value is none, for "a=" it is an empty string; parse() treats the two differently
// for a settings screen.
struct QueryItem {
    std::string name;
    std::optional<std::string> value;
};

// The parts of a URL reference the way the web interface reads an application path.
struct Components {
    // Decoded, as web routes keep it.
    std::string path;
    // As written, for the pieces: each is decoded once, so an escaped "/" or "%" in an id
    // stays in its piece instead of being decoded twice.
    std::string writtenPath;
    std::vector<QueryItem> items;

    // With a repeated name the first one wins. The pointer leads into items and is good only while
    // these components live and items is unchanged.
    const QueryItem* first(std::string_view name) const {
        for (const auto& item : items)
            if (item.name == name) return &item;
        return nullptr;
    }
};

// None when a byte isn't allowed in a URL reference or when the path, a name or a value can't be
// decoded; one bad query item fails the whole text.
std::optional<Components> parseComponents(std::string_view text) {
    for (const char c : text)
        if (!urlReferenceAllows(static_cast<unsigned char>(c))) return std::nullopt;
    // The fragment is cut off first, so a "?" after "#" doesn't start a query. Without a "#", find
    // gives npos and substr keeps the whole text.
    const auto hash = text.find('#');
    const auto reference = text.substr(0, hash);
    const auto question = reference.find('?');
    const auto written = reference.substr(0, question);
    auto path = percentDecode(written);
    if (!path) return std::nullopt;
    Components parts{std::move(*path), std::string(written), {}};
    if (question == std::string_view::npos) return parts;
    auto query = reference.substr(question + 1);
    // Takes one item per round. "a=1&&b" gives a with value "1", then an empty item that is
    // dropped, then b with no value.
    while (true) {
        const auto amp = query.find('&');
        const auto item = query.substr(0, amp);
        // Only the first "=" separates, so "q=a=b" has the value "a=b". The split comes before the
        // decoding, so that an escaped "=" or "&" stays inside its name or value.
        const auto equals = item.find('=');
        auto name = percentDecode(item.substr(0, equals));
        if (!name) return std::nullopt;
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            value = percentDecode(item.substr(equals + 1));
            if (!value) return std::nullopt;
        }
        if (!item.empty()) parts.items.push_back({std::move(*name), std::move(value)});
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return parts;
}

// The first item gets "?" and later ones "&": "/graph" with note a and depth 2 becomes
// "/graph?note=a&depth=2". With no items the path comes back unchanged.
std::string withQuery(std::string path, const std::vector<std::pair<std::string, std::string>>& items) {
    char separator = '?';
    for (const auto& [name, value] : items) {
        path.push_back(separator);
        path += encodeQueryValue(name) + "=" + encodeQueryValue(value);
        separator = '&';
    }
    return path;
}

// Tabs and the space separators; line breaks stay.
constexpr std::array<std::string_view, 18> blanks{" ",
                                                  "\t",
                                                  "\xC2\xA0",
                                                  "\xE1\x9A\x80",
                                                  "\xE2\x80\x80",
                                                  "\xE2\x80\x81",
                                                  "\xE2\x80\x82",
                                                  "\xE2\x80\x83",
                                                  "\xE2\x80\x84",
                                                  "\xE2\x80\x85",
                                                  "\xE2\x80\x86",
                                                  "\xE2\x80\x87",
                                                  "\xE2\x80\x88",
                                                  "\xE2\x80\x89",
                                                  "\xE2\x80\x8A",
                                                  "\xE2\x80\xAF",
                                                  "\xE2\x81\x9F",
                                                  "\xE3\x80\x80"};

// The blanks are UTF-8 sequences of one to three bytes, so they are compared as strings and not
// byte by byte. The result is a view into the caller's text.
std::string_view trimSpaces(std::string_view text) {
    bool trimmed = true;
    // One pass tries each blank once at either end, so mixed blanks need more. In a tab, a space
    // and "x", the space is tried before the tab is gone; the second pass removes it. The loop
    // ends after a pass that removes nothing.
    while (trimmed) {
        trimmed = false;
        for (const auto blank : blanks) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                trimmed = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// Splits at slashes and drops empty pieces: "//folders/a/" gives "folders" and "a", while "" and
// "/" give none. Splitting comes before decoding, so "a%2Fb" is the single piece "a/b".
std::vector<std::string> pieces(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The start may equal the size after a closing slash; the empty rest is then dropped and the
    // loop breaks.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto piece =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!piece.empty()) out.push_back(decodedOrKept(piece));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

// Tests the shape alone, not the ranges of month and day. The pattern is built once, at the first
// call.
bool isDay(const std::string& text) {
    static const std::regex day("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    return std::regex_match(text, day);
}

// The slash keeps neighbours apart: "/ai" and "/ai/x" are under "/ai", "/aim" isn't. A query
// straight after the top doesn't match either.
bool isOrUnder(std::string_view path, std::string_view top) {
    return path == top || path.starts_with(std::string(top) + "/");
}

} // namespace

FrameRoute FrameRoute::notes(ListView view) {
    FrameRoute route(Kind::notes);
    route.list = view;
    return route;
}

FrameRoute FrameRoute::tasks(TaskView view) {
    FrameRoute route(Kind::tasks);
    route.task = view;
    return route;
}

// The flag is kept beside the payload because an empty payload alone couldn't tell no day from an
// empty one.
FrameRoute FrameRoute::calendar(std::optional<std::string> day) {
    FrameRoute route(Kind::calendar, day.value_or(std::string()));
    route.hasDay = day.has_value();
    return route;
}

// Accepts any text and never reports failure: an empty path gives home, an unknown one a web
// route. Pieces beyond those a kind uses are ignored, so "/starred/x" is the same as "/starred".
FrameRoute FrameRoute::parse(std::string_view text) {
    const auto trimmed = trimSpaces(text);
    // Text without a leading slash is read as if it had one, so "tasks" and "/tasks" give the same
    // route.
    std::string rooted = trimmed.starts_with('/') ? std::string(trimmed) : "/" + std::string(trimmed);
    const auto components = parseComponents(rooted);
    // If the text can't be read as a URL reference, the trimmed text itself serves as the path,
    // without an added slash, and item() below finds no query.
    const std::string path = components ? components->path : std::string(trimmed);
    const auto parts = pieces(components ? components->writtenPath : std::string(trimmed));
    if (parts.empty()) return home();
    const auto item = [&](std::string_view name) -> const QueryItem* {
        return components ? components->first(name) : nullptr;
    };
    const std::string& first = parts[0];
    // Points into parts, which must stay unchanged from here on.
    const std::string* second = parts.size() > 1 ? &parts[1] : nullptr;

    if (first == "documents" || first == "home") return home();
    if (first == "catch-up") return catchUp();
    if (first == "notes") return notes(ListView::all);
    // Both words lead to the same view; path() writes it as "/drafts".
    if (first == "drafts" || first == "unsorted") return notes(ListView::unsorted);
    if (first == "starred") return notes(ListView::starred);
    if (first == "archive") return notes(ListView::archive);
    if (first == "trash") return notes(ListView::trash);
    if (first == "templates") return notes(ListView::templates);
    // The piece was decoded by pieces(), so it is encoded again for the web path.
    if (first == "shared") return second ? web("/shared/" + encodePathSegment(*second)) : shared();
    if (first == "changes") return changes();
    if (first == "inbox") return tasks(TaskView::inbox);
    if (first == "tasks") {
        // A missing or unknown view falls back to today.
        const auto view = second ? contract::fromRawValue<TaskView>(*second) : std::nullopt;
        return tasks(view.value_or(TaskView::today));
    }
    if (first == "calendar") {
        std::optional<std::string> day;
        // The query's date goes before the path's piece, even when it isn't a day:
        // "/calendar/2024-05-01?date=soon" gives the calendar without a day.
        if (const auto* date = item("date"); date && date->value)
            day = date->value;
        else if (second)
            day = *second;
        if (day && isDay(*day)) return calendar(day);
        return calendar();
    }
    if (first == "search") {
        // A missing q, or one without a value, gives a search with empty text.
        const auto* query = item("q");
        return search(query && query->value ? *query->value : std::string());
    }
    // Without an id the list of folders is a web page; isFolderBrowsing() relies on exactly this
    // path. Tags work the same way.
    if (first == "folders") return second ? folder(*second) : web("/folders");
    if (first == "tags") return second ? tag(*second) : web("/tags");
    if (first == "d") return second ? note(*second) : home();
    if (first == "settings") {
        // Only the screen survives from the query: "/settings?screen=a&x=1" becomes
        // "/settings?screen=a".
        const auto* screen = item("screen");
        if (screen && screen->value) return web(path + "?screen=" + encodeQueryValue(*screen->value));
        return web(path);
    }
    if (first == "graph") {
        // Keeps the three known names when they have a non-empty value, in the order written, and
        // drops the others. That order is part of the payload, so it also counts in the comparison
        // of routes.
        std::vector<std::pair<std::string, std::string>> kept;
        if (components)
            for (const auto& each : components->items)
                if ((each.name == "note" || each.name == "depth" || each.name == "view") && each.value &&
                    !each.value->empty())
                    kept.emplace_back(each.name, *each.value);
        return web(withQuery("/graph", kept));
    }
    if (first == "review") {
        const auto* noteItem = item("note");
        if (noteItem && noteItem->value && !noteItem->value->empty())
            return web(withQuery("/review", {{"note", *noteItem->value}}));
        return web("/review");
    }
    // This is the decoded path, so a query on an unknown path is lost here.
    return web(path);
}

// Payloads are encoded on the way out, so that a "/" inside an id doesn't split it into two pieces
// when parse() reads the path again. Web routes already hold a whole path and return it as it is.
std::string FrameRoute::path() const {
    switch (what) {
    case Kind::notes:
        switch (list) {
        case ListView::starred:
            return "/starred";
        case ListView::archive:
            return "/archive";
        case ListView::trash:
            return "/trash";
        case ListView::templates:
            return "/templates";
        case ListView::unsorted:
            return "/drafts";
        case ListView::all:
        // These two views have no path of their own here, so they read back as all notes; a single
        // folder or tag has its own kind.
        case ListView::folder:
        case ListView::tag:
            break;
        }
        return "/notes";
    case Kind::folder:
        return "/folders/" + encodePathSegment(payload);
    case Kind::tag:
        return "/tags/" + encodePathSegment(payload);
    case Kind::tasks:
        return "/tasks/" + std::string(contract::rawValue(task));
    case Kind::calendar:
        return hasDay ? "/calendar?date=" + encodeQueryValue(payload) : "/calendar";
    case Kind::search:
        return payload.empty() ? "/search" : withQuery("/search", {{"q", payload}});
    case Kind::note:
        return "/d/" + encodePathSegment(payload);
    case Kind::web:
        return payload;
    case Kind::catchUp:
        return "/catch-up";
    case Kind::shared:
        return "/shared";
    case Kind::changes:
        return "/changes";
    case Kind::home:
        break;
    }
    return "/documents";
}

// Routes with the same key count as the same tab, so a key leaves out what may change within a
// tab: the tasks view, the day and the search text. A folder, tag or note keeps its id in the key.
// open() uses the key to find the tab whose title it sets.
std::string FrameRoute::tabKey() const {
    switch (what) {
    case Kind::notes:
        return "view:" + std::string(contract::rawValue(list));
    case Kind::folder:
        return "view:folder:" + payload;
    case Kind::tag:
        return "view:tag:" + payload;
    case Kind::tasks:
        return "view:tasks";
    case Kind::calendar:
        return "view:calendar";
    case Kind::search:
        return "view:search";
    case Kind::note:
        // A note's key is its bare id, without the "view:" that marks the keys of the other
        // screens.
        return payload;
    case Kind::web:
        if (isOrUnder(payload, "/vault")) return "view:vault";
        // Any query shares the one graph tab, but a path below "/graph" doesn't match and gets a
        // key of its own.
        if (payload == "/graph" || payload.starts_with("/graph?")) return "view:graph";
        if (isOrUnder(payload, "/ai")) return "view:ai";
        if (payload.starts_with("/settings")) return "view:settings";
        // The whole payload with its query is the key, so "/review?note=a" and "/review?note=b"
        // are two tabs.
        return "view:web:" + payload;
    case Kind::catchUp:
        return "view:catch-up";
    case Kind::shared:
        return "view:shared";
    case Kind::changes:
        return "view:changes";
    case Kind::home:
        break;
    }
    return std::string(homeTabKey);
}

// Needs nothing but the route itself. A folder, tag or note therefore gets a general word, since
// the payload holds its id and not its name.
std::string FrameRoute::fallbackTitle() const {
    switch (what) {
    case Kind::notes:
        switch (list) {
        case ListView::all:
            return "All notes";
        case ListView::starred:
            return "Bookmarks";
        case ListView::archive:
            return "Archive";
        case ListView::trash:
            return "Trash";
        case ListView::templates:
            return "Templates";
        case ListView::unsorted:
            return "Drafts";
        case ListView::folder:
            return "Folder";
        case ListView::tag:
            return "Tag";
        }
        return "All notes";
    case Kind::folder:
        return "Folder";
    case Kind::tag:
        return "Tag";
    case Kind::tasks:
        return "Tasks";
    case Kind::calendar:
        return "Calendar";
    case Kind::search:
        return payload.empty() ? "Search" : "Search: " + payload;
    case Kind::note:
        return "Untitled";
    case Kind::web:
        // Exact tests serve the two lists and prefix tests the pages with queries or paths below
        // them. An unmatched path ends at the program's name.
        if (isOrUnder(payload, "/vault")) return "Vault";
        if (payload == "/folders") return "Folders";
        if (payload == "/tags") return "Tags";
        if (payload.starts_with("/settings")) return "Settings";
        if (payload.starts_with("/help")) return "Help";
        if (payload.starts_with("/graph")) return "Vesk DNA";
        if (payload.starts_with("/review")) return "Reviews";
        if (payload.starts_with("/shared/")) return "Shared folder";
        return "Quorin";
    case Kind::catchUp:
        return "Catch me up";
    case Kind::shared:
        return "Shared with me";
    case Kind::changes:
        return "Changes";
    case Kind::home:
        break;
    }
    return "Home";
}

// Follows the same cases as fallbackTitle(), except that web routes share one symbol whatever
// their path.
std::string FrameRoute::symbol() const {
    switch (what) {
    case Kind::notes:
        switch (list) {
        case ListView::all:
            return "doc.text";
        case ListView::starred:
            return "web:bookmark";
        case ListView::archive:
            return "archivebox";
        case ListView::trash:
            return "trash";
        case ListView::templates:
            return "square.on.square";
        case ListView::unsorted:
            return "tray";
        case ListView::folder:
            return "folder";
        case ListView::tag:
            return "number";
        }
        return "doc.text";
    case Kind::folder:
        return "folder";
    case Kind::tag:
        return "number";
    case Kind::tasks:
        return "checklist";
    case Kind::calendar:
        return "calendar";
    case Kind::search:
        return "magnifyingglass";
    case Kind::note:
        return "doc";
    case Kind::web:
        return "globe";
    case Kind::catchUp:
        return "newspaper";
    case Kind::shared:
        return "person.2";
    case Kind::changes:
        return "clock.arrow.circlepath";
    case Kind::home:
        break;
    }
    return "house";
}

// The kind is checked first because the payload of other kinds holds something else, such as a
// folder's id or a search text.
std::optional<std::string> FrameRoute::noteId() const {
    if (what != Kind::note) return std::nullopt;
    return payload;
}

// Compares only the fields that count for the kind, and must stay in step with hashInto(): equal
// routes have to feed the hasher the same data.
bool FrameRoute::operator==(const FrameRoute& other) const {
    if (what != other.what) return false;
    switch (what) {
    case Kind::notes:
        return list == other.list;
    case Kind::tasks:
        return task == other.task;
    case Kind::calendar:
        return hasDay == other.hasDay && contract::equal(payload, other.payload);
    case Kind::folder:
    case Kind::tag:
    case Kind::search:
    case Kind::note:
    case Kind::web:
        return contract::equal(payload, other.payload);
    // These kinds carry no data, so the same kind is enough.
    case Kind::home:
    case Kind::catchUp:
    case Kind::shared:
    case Kind::changes:
        break;
    }
    return true;
}

void FrameRoute::hashInto(contract::Hasher& hasher) const {
    // The kind goes in first, so that a folder and a tag with the same id feed the hasher
    // differently.
    hasher.combine(static_cast<std::uint64_t>(what));
    switch (what) {
    case Kind::notes:
        contract::hashInto(hasher, list);
        break;
    case Kind::tasks:
        contract::hashInto(hasher, task);
        break;
    case Kind::calendar:
        // The flag is hashed as well as the day, as equality compares both. Without a day
        // calendar() leaves the payload empty, so skipping it loses nothing.
        hasher.combineByte(hasDay ? 1 : 0);
        if (hasDay) contract::hashInto(hasher, payload);
        break;
    case Kind::folder:
    case Kind::tag:
    case Kind::search:
    case Kind::note:
    case Kind::web:
        contract::hashInto(hasher, payload);
        break;
    case Kind::home:
    case Kind::catchUp:
    case Kind::shared:
    case Kind::changes:
        break;
    }
}

// True for a single folder and for the list of all folders, which is a web route. open() then
// titles the active tab instead of looking for the route's key.
bool FrameRoute::isFolderBrowsing() const {
    return what == Kind::folder || (what == Kind::web && payload == "/folders");
}

} // namespace quorin
