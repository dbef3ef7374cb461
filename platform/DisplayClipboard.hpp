#pragma once
// The clipboard of the default GDK display. Reads are asynchronous (another program may hold
// the clipboard) and stop as soon as a kind runs over its limit; without a display the
// clipboard is empty and writes go nowhere.
#include "platform/Clipboard.hpp"
#include "platform/RunLoop.hpp"

namespace quorin {

class DisplayClipboard final : public Clipboard {
  public:
    // Replies resume on `loop`.
    explicit DisplayClipboard(RunLoop& loop) : loop(loop) {}

    Task<ClipboardContents> read(std::size_t mostBytes) override;
    void write(const ClipboardContents& contents) override;
    // The same write, for callers that never read.
    static void replace(const ClipboardContents& contents);

  private:
    RunLoop& loop;
};

} // namespace quorin
