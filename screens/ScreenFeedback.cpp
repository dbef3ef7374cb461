/*
 * Fills only the text of fresh contents, which then replace the clipboard's.
 */
#include "screens/ScreenFeedback.hpp"

#include "platform/DisplayClipboard.hpp"

namespace quorin {

void ScreenFeedback::systemCopy(const std::string& text) {
    ClipboardContents contents;
    contents.text = text;
    DisplayClipboard::replace(contents);
}

} // namespace quorin
