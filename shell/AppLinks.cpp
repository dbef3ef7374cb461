/*
 * Sorts addresses by string work on parsed URLs and keeps no state between calls. classifyLink
 * compares a link's origin with the application's own and then with the service's; an in-app
 * result carries the path, query and fragment as parsed, not decoded. parseDeepLink is stricter:
 * it bounds the length, flattens host and path into segments, holds each one to a small alphabet
 * and rebuilds a page path from what passed.
 */
#include "shell/AppLinks.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace quorin {
namespace {

constexpr std::array<std::string_view, 25> inAppSections = {
    "documents", "notes",   "d",          "ai",        "graph",    "tasks",   "inbox",
    "calendar",  "review",  "changes",    "daily",     "shared",   "vault",   "templates",
    "starred",   "archive", "trash",      "drafts",    "unsorted", "folders", "tags",
    "settings",  "help",    "onboarding", "quick-add",
};

// "d", "new" and "quick-add" are absent because parseDeepLink handles them in branches of their
// own; "new/x" falls through to this list and is refused by it.
constexpr std::array<std::string_view, 21> deepLinkSections = {
    "documents", "ai",        "tasks", "calendar", "inbox",   "settings", "vesk-ai",
    "trash",     "templates", "help",  "notes",    "starred", "drafts",   "archive",
    "folders",   "tags",      "graph", "review",   "shared",  "changes",  "vault",
};

constexpr std::size_t longestDeepLink = 600;

bool isAsciiAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string asciiLower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string asciiUpper(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "^[A-Za-z0-9_-]{1,64}$"
bool isDeepLinkSegment(std::string_view segment) {
    return !segment.empty() && segment.size() <= 64 && std::ranges::all_of(segment, [](char c) {
        return isAsciiAlphanumeric(c) || c == '_' || c == '-';
    });
}

// "^[0-9A-Z]{26}$"
bool isNoteId(std::string_view id) {
    return id.size() == 26 &&
           std::ranges::all_of(id, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// "^inbox-[0-9a-z]{1,40}$"
bool isInboxId(std::string_view id) {
    if (!id.starts_with("inbox-")) return false;
    const auto rest = id.substr(6);
    return !rest.empty() && rest.size() <= 40 &&
           std::ranges::all_of(rest, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// "^((block|comment)-)?[0-9A-Za-z]{1,40}$", without the "#".
bool isNoteAnchor(std::string_view fragment) {
    // At most one prefix is dropped, so "block-a1" passes as "a1", while "block-comment-a1" fails
    // on the hyphen that remains.
    for (std::string_view kind : {"block-", "comment-"})
        if (fragment.starts_with(kind)) {
            fragment.remove_prefix(kind.size());
            break;
        }
    return !fragment.empty() && fragment.size() <= 40 && std::ranges::all_of(fragment, isAsciiAlphanumeric);
}

// Keeps empty pieces: "/a//b" gives "", "a", "", "b", and the callers skip the empty ones. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto slash = path.find('/');
        pieces.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return pieces;
        path.remove_prefix(slash + 1);
    }
}

bool isInAppSection(const Url& url) {
    // Here decoding comes before the split, so an encoded slash separates pieces too. The first
    // non-empty piece decides alone: "/notes/x" is judged by "notes", and "/" has no such piece
    // and is not in-app.
    const auto path = percentDecode(url.path);
    if (!path) return false;
    for (auto piece : splitPath(*path))
        if (!piece.empty()) return std::ranges::find(inAppSections, piece) != inAppSections.end();
    return false;
}

} // namespace

std::string appPageURL(std::string_view path) {
    if (!path.starts_with('/') || path.starts_with("//")) path = "/";
    auto address = "app://quorin" + std::string(path);
    if (!parseUrl(address)) return "app://quorin/";
    return address;
}

std::optional<std::string> linkOrigin(const Url& url) {
    if (url.scheme.empty() || !url.host || url.host->empty()) return std::nullopt;
    auto origin = asciiLower(url.scheme) + "://" + asciiLower(*url.host);
    if (url.port) origin += ":" + std::to_string(*url.port);
    return origin;
}

bool sameOrigin(const Url& a, const Url& b) {
    const auto origin = linkOrigin(a);
    // Two URLs without an origin would compare equal as empty optionals; the first test makes them
    // differ.
    return origin && origin == linkOrigin(b);
}

std::string pathQueryFragment(const Url& url) {
    auto text = url.path.empty() ? std::string("/") : url.path;
    if (url.query) text += "?" + *url.query;
    if (url.fragment) text += "#" + *url.fragment;
    return text;
}

LinkTarget classifyLink(std::string_view link, std::string_view base) {
    const auto url = parseUrl(link);
    if (!url) return LinkTarget::refused();
    if (linkOrigin(*url) == "app://quorin") return LinkTarget::inApp(pathQueryFragment(*url));
    const auto service = parseUrl(base);
    // A base that does not parse only turns this rule off. A service page outside the listed
    // sections falls through to the scheme test below.
    if (service && sameOrigin(*url, *service) && isInAppSection(*url))
        return LinkTarget::inApp(pathQueryFragment(*url));
    if (url->scheme == "http" || url->scheme == "https" || url->scheme == "mailto")
        return LinkTarget::external();
    return LinkTarget::refused();
}

std::optional<DeepLink> parseDeepLink(std::string_view text, std::string_view scheme) {
    if (text.size() > longestDeepLink) return std::nullopt;
    const auto url = parseUrl(text);
    if (!url || url->scheme != asciiLower(std::string(scheme))) return std::nullopt;

    std::vector<std::string> segments;
    const auto host = url->host.value_or("");
    std::vector<std::string_view> pieces{host};
    for (auto piece : splitPath(url->path))
        pieces.push_back(piece);
    for (auto piece : pieces) {
        if (piece.empty()) continue;
        // Split first, decode after: "%2F" becomes a slash inside one segment, which
        // isDeepLinkSegment refuses, so an escape cannot add a level.
        auto segment = percentDecode(piece);
        if (!segment || !isDeepLinkSegment(*segment)) return std::nullopt;
        segments.push_back(std::move(*segment));
    }

    if (segments.empty()) return DeepLink::open("/documents");
    const auto& first = segments.front();
    if (segments.size() == 1 && first == "new") return DeepLink::newNote();
    if (segments.size() == 1 && first == "quick-add") return DeepLink::quickAdd();
    if (first == "d") {
        if (segments.size() != 2) return std::nullopt;
        auto id = segments[1];
        // Inbox ids are tried as written because their grammar is lower case; raising them first
        // would break the prefix. Other ids are raised, so a note id typed in lower case still
        // opens.
        if (!isInboxId(id)) {
            id = asciiUpper(std::move(id));
            if (!isNoteId(id)) return std::nullopt;
        }
        auto path = "/d/" + id;
        // An unfit fragment is dropped and the note still opens, whereas an unfit id refuses the
        // whole link.
        if (url->fragment && isNoteAnchor(*url->fragment)) path += "#" + *url->fragment;
        return DeepLink::open(std::move(path));
    }
    // The section itself counts among the three: "folders/a/b" passes and "folders/a/b/c" does
    // not.
    if (std::ranges::find(deepLinkSections, first) == deepLinkSections.end() || segments.size() > 3)
        return std::nullopt;
    std::string path;
    for (const auto& segment : segments)
        path += "/" + segment;
    return DeepLink::open(std::move(path));
}

} // namespace quorin
