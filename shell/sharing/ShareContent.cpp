/*
 * Builds what a share offers from a page's item, then decides which actions suit it and what text
 * they carry. The actions depend only on which parts of the content are filled, so shareContent
 * and menuShareContent settle in advance what canPerform and shareActions will allow.
 */
#include "shell/sharing/ShareContent.hpp"

#include "platform/Log.hpp"
#include "shell/SafeFileName.hpp"

#include <glib.h>

#include <algorithm>
#include <array>

namespace quorin::desktop {
namespace {

// Escapes everything but unreserved characters, non-ASCII text included, so an "&" in a title
// becomes "%26" and can't start a new mailto field.
std::string escaped(const std::string& text) {
    char* escapedText = g_uri_escape_string(text.c_str(), nullptr, FALSE);
    std::string result(escapedText);
    g_free(escapedText);
    return result;
}

} // namespace

// A link wins outright: with one, text and file stay empty. An empty text is left unset, so a text
// that is set is never empty.
ShareContent shareContent(const ShareItem& item, const files::PrivateTemp& temp) {
    ShareContent content{item.title, {}, {}, {}};
    if (item.url) {
        content.link = item.url;
        return content;
    }
    if (!item.text || item.text->empty()) return content;
    content.text = item.text;
    if (!item.fileName || item.fileName->empty()) return content;
    std::string_view name = *item.fileName;
    if (name.ends_with(".md")) name.remove_suffix(3);
    try {
        const auto folder = temp.freshFolder(files::shareUse);
        // A failed write is logged and leaves the content without its file; the text can still be
        // shared.
        content.file = files::writePrivateFile(folder, safeFileName(name, "md"), asBytes(*item.text));
    } catch (const std::exception& error) {
        Log("com.quorin.shell", "share").error({"the note file for sharing wasn't written: ", error.what()});
    }
    return content;
}

// Hides the link while shareContent runs, so that text and file are filled too, then puts it back.
ShareContent menuShareContent(const ShareItem& item, const files::PrivateTemp& temp) {
    auto withoutLink = item;
    withoutLink.url.reset();
    auto content = shareContent(withoutLink, temp);
    content.link = item.url;
    return content;
}

bool canPerform(ShareAction action, const ShareContent& content) {
    switch (action) {
    case ShareAction::copy:
    case ShareAction::email:
        return !content.empty();
    case ShareAction::openLink:
        return content.link.has_value();
    case ShareAction::saveAs:
        return content.text.has_value();
    }
    return false;
}

std::vector<ShareAction> shareActions(const ShareContent& content) {
    // This order is the order of the returned actions.
    constexpr std::array order{ShareAction::copy, ShareAction::email, ShareAction::openLink,
                               ShareAction::saveAs};
    std::vector<ShareAction> actions;
    std::ranges::copy_if(order, std::back_inserter(actions),
                         [&](ShareAction action) { return canPerform(action, content); });
    return actions;
}

std::string_view shareActionTitle(ShareAction action) {
    switch (action) {
    case ShareAction::copy:
        return "Copy";
    case ShareAction::email:
        return "E-mail";
    case ShareAction::openLink:
        return "Open Link";
    case ShareAction::saveAs:
        return "Save As…";
    }
    return {};
}

std::string copiedText(const ShareContent& content) {
    return content.text.value_or(content.link.value_or(""));
}

std::string mailtoAddress(const ShareContent& content) {
    std::string body = content.text.value_or("");
    // The blank line goes in only between text and link, so a link alone starts the body.
    if (content.link) body += body.empty() ? *content.link : "\n\n" + *content.link;
    std::string address = "mailto:?subject=" + escaped(content.title);
    if (!body.empty()) address += "&body=" + escaped(body);
    return address;
}

} // namespace quorin::desktop
