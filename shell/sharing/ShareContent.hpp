#pragma once
// What a share hands to the chooser: a link alone, else the text, carried by a Markdown file
// when the item names one. Files are written into a fresh folder of the private temporary
// folder, so nothing another user placed there is written to or read.
#include "platform/PrivateTemp.hpp"
#include "shell/sharing/ShareItem.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorin::desktop {

struct ShareContent {
    // The subject for e-mail.
    std::string title;
    std::optional<std::string> link;
    std::optional<std::string> text;
    // Holds the text, when the item named a file.
    std::optional<std::filesystem::path> file;

    bool empty() const { return !link && !text; }
    bool operator==(const ShareContent&) const = default;
};

// The link when there is one; else nothing without text; else the text, and the file named by
// the item's file name (a final ".md" taken off, then made safe) when it has one. A file that
// cannot be written leaves the text alone.
ShareContent shareContent(const ShareItem& item, const files::PrivateTemp& temp);

// For the Share submenu: the text or its file, and the link beside it.
ShareContent menuShareContent(const ShareItem& item, const files::PrivateTemp& temp);

// What the chooser can do with a share.
enum class ShareAction { copy, email, openLink, saveAs };

// The actions that suit the content, in the chooser's order.
std::vector<ShareAction> shareActions(const ShareContent& content);
bool canPerform(ShareAction action, const ShareContent& content);
std::string_view shareActionTitle(ShareAction action);

// What Copy puts on the clipboard: the text, else the link.
std::string copiedText(const ShareContent& content);

// A "mailto:" address with the title as subject and the text, then the link, as body. No file
// travels with it.
std::string mailtoAddress(const ShareContent& content);

} // namespace quorin::desktop
