/*
 * Reads JSON that a page sent into share requests, share targets and share items. Call options go
 * through the shared option readers with a length limit, while the page's answer to a question is
 * checked by type alone. Links take one path, webLinkOption, wherever they come from, so a link it
 * refuses counts as absent.
 */
#include "shell/sharing/ShareItem.hpp"

#include "shell/BridgeError.hpp"

#include <glib.h>

namespace quorin::desktop {
namespace {

constexpr std::size_t titleLimit = 300;
constexpr std::size_t textLimit = 1'000'000;
constexpr std::size_t fileNameLimit = 200;

// Keeps absent and empty apart: a missing or non-string value gives none, while "" comes back as a
// set, empty string.
std::optional<std::string> stringOf(const json::Json& options, std::string_view key) {
    if (!options.is_object()) return std::nullopt;
    const auto found = options.find(key);
    if (found == options.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

} // namespace

std::optional<std::string> webLinkOption(const json::Json& options, std::string_view key) {
    auto link = stringOf(options, key);
    if (!link || !g_uri_is_valid(link->c_str(), G_URI_FLAGS_NONE, nullptr)) return std::nullopt;
    // GLib lowers the scheme it reports; the written one must already be lower case.
    if (!link->starts_with("http:") && !link->starts_with("https:")) return std::nullopt;
    return link;
}

ShareRequest shareRequest(const json::Json& options) {
    ShareRequest request;
    auto& item = request.item;
    item.title = textOption(options, "title", titleLimit);
    // The type check decides whether there is a text at all; without it, the item could not tell a
    // missing text from an empty one.
    if (stringOf(options, "text")) item.text = textOption(options, "text", textLimit);
    item.url = webLinkOption(options, "url");
    if (stringOf(options, "fileName")) item.fileName = textOption(options, "fileName", fileNameLimit);
    // An empty text counts as none here, so {"text": ""} throws unless a link comes with it.
    if ((!item.text || item.text->empty()) && !item.url)
        throw BridgeError("invalid_argument", "There's nothing to share.");
    // A rect wins over a point. x and y count only as a pair and become a 1 by 1 rect; with just
    // one of them the anchor stays unset.
    if (auto rect = rectOption(options, "rect")) {
        request.anchor = rect;
    } else {
        const auto x = numberOption(options, "x");
        const auto y = numberOption(options, "y");
        if (x && y) request.anchor = DesktopRect{*x, *y, 1, 1};
    }
    return request;
}

std::optional<ShareTarget> shareTarget(const json::Json& options, ViewRole role) {
    if (role != ViewRole::main) return std::nullopt;
    const auto target = objectOption(options, "target");
    if (!target) return std::nullopt;
    return ShareTarget{textOption(*target, "title", titleLimit), webLinkOption(*target, "url")};
}

std::optional<ShareItem> pageShareItem(const json::Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    if (boolOption(answer, "ok") == false) return std::nullopt;
    auto text = stringOf(answer, "text");
    if (!text) return std::nullopt;
    ShareItem item;
    item.title = stringOf(answer, "title").value_or("");
    item.text = std::move(text);
    item.url = webLinkOption(answer, "url");
    item.fileName = item.title.empty() ? "Untitled" : item.title;
    return item;
}

} // namespace quorin::desktop
