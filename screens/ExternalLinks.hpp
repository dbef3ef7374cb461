#pragma once
// Which outside links a window hands to its owner. Links come from note content, including notes
// others shared, so only web and mail addresses leave the program.
#include <string>
#include <string_view>

namespace quorin {

enum class ExternalLink {
    // An http, https or mailto address: the owner may open it.
    open,
    // An absolute address of any other scheme (file:, javascript:, smb:, custom handlers): dropped.
    refused,
    // No absolute address: the text is read as an application path.
    notAUrl,
};

ExternalLink classifyExternalLink(std::string_view text);

} // namespace quorin
