/*
 * Hands out held uncut, only noting mostBytes; written contents replace held and so answer the
 * next read.
 */
#include "platform/testing/ScriptedClipboard.hpp"

namespace quorin {

Task<ClipboardContents> ScriptedClipboard::read(std::size_t mostBytes) {
    reads.push_back(mostBytes);
    co_return held;
}

void ScriptedClipboard::write(const ClipboardContents& contents) {
    held = contents;
    writes.push_back(contents);
}

} // namespace quorin
