#pragma once
// A clipboard for tests: holds what a test puts on it and keeps every write. It answers what it
// holds as it is.
#include "platform/Clipboard.hpp"

#include <vector>

namespace quorin {

class ScriptedClipboard final : public Clipboard {
  public:
    Task<ClipboardContents> read(std::size_t mostBytes) override;
    void write(const ClipboardContents& contents) override;

    ClipboardContents held;
    std::vector<ClipboardContents> writes;
    // The limit of every read, in order.
    std::vector<std::size_t> reads;
};

} // namespace quorin
