#pragma once
// The host's address grammar: in-app addresses of page paths, how a link met in a page is
// classified, and the deep links of the application's own URL scheme.
#include "shell/Url.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct LinkTarget {
    enum class Kind { inApp, external, refused };
    Kind kind = Kind::refused;
    std::string path; // for inApp: the path with its query and fragment

    static LinkTarget inApp(std::string path) { return {Kind::inApp, std::move(path)}; }
    static LinkTarget external() { return {Kind::external, {}}; }
    static LinkTarget refused() { return {Kind::refused, {}}; }
    bool operator==(const LinkTarget&) const = default;
};

struct DeepLink {
    enum class Kind { newNote, quickAdd, open };
    Kind kind = Kind::open;
    std::string path; // for open

    static DeepLink newNote() { return {Kind::newNote, {}}; }
    static DeepLink quickAdd() { return {Kind::quickAdd, {}}; }
    static DeepLink open(std::string path) { return {Kind::open, std::move(path)}; }
    bool operator==(const DeepLink&) const = default;
};

// "app://quorin" followed by a page path (it starts with "/" but not "//"); anything else,
// and a result that is no valid URL, gives "app://quorin/".
std::string appPageURL(std::string_view path);

// Scheme and host in lower case joined by "://", and ":" and the port when there is one;
// nothing without a scheme or a host.
std::optional<std::string> linkOrigin(const Url& url);
bool sameOrigin(const Url& a, const Url& b);
// The percent-encoded path ("/" when empty), then "?" query and "#" fragment when present.
std::string pathQueryFragment(const Url& url);

// In-app for the application's own pages and for the hosted service's pages that the
// application shows itself; external for other http, https and mailto links; refused for the
// rest, text that is no URL included. `base` is the hosted service's address.
LinkTarget classifyLink(std::string_view link, std::string_view base);

// What a link of the application's scheme opens; nothing for anything else.
std::optional<DeepLink> parseDeepLink(std::string_view text, std::string_view scheme);

} // namespace quorin
