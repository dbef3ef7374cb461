#pragma once
// What the page shares, read from its calls and answers. Links count only with the scheme
// "http" or "https", written in lower case; any other link is no link.
#include "platform/Json.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/ViewRole.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin::desktop {

struct ShareItem {
    // The subject for e-mail; possibly empty.
    std::string title;
    std::optional<std::string> text;
    std::optional<std::string> url;
    // The name of the Markdown file that carries the text.
    std::optional<std::string> fileName;

    bool operator==(const ShareItem&) const = default;
};

// What a main window's page offers to the Share submenu.
struct ShareTarget {
    std::string title;
    std::optional<std::string> url;

    bool operator==(const ShareTarget&) const = default;
};

// A "share" call: the item and where on the page to show the choices.
struct ShareRequest {
    ShareItem item;
    std::optional<DesktopRect> anchor;

    bool operator==(const ShareRequest&) const = default;
};

// The string under `key` when it parses as a link of a web scheme; none otherwise.
std::optional<std::string> webLinkOption(const json::Json& options, std::string_view key);

// Title (300 characters), text (1,000,000), url, fileName (200), and "rect" or "x" and "y".
// Throws "invalid_argument" / "There's nothing to share." when there is neither text nor link.
ShareRequest shareRequest(const json::Json& options);

// The target of a "setShareTarget" call from a page of that role; none clears it.
std::optional<ShareTarget> shareTarget(const json::Json& options, ViewRole role);

// The page's answer to {"type": "share"}: none when it says "ok" false or has no text. The
// note file is named by the title, or "Untitled".
std::optional<ShareItem> pageShareItem(const json::Json& answer);

} // namespace quorin::desktop
