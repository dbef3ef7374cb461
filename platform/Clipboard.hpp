#pragma once
// The desktop's clipboard: plain text, HTML and a picture (as PNG). Main thread only.
#include "platform/Bytes.hpp"
#include "platform/Task.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace quorin {

struct ClipboardContents {
    std::optional<std::string> text;
    std::optional<std::string> html;
    // PNG data.
    std::optional<Bytes> image;

    bool operator==(const ClipboardContents&) const = default;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // What the clipboard holds now, each kind only when it is valid and at most `mostBytes`
    // long: UTF-8 text, UTF-8 HTML, and a picture as PNG, a TIFF picture converted.
    virtual Task<ClipboardContents> read(std::size_t mostBytes) = 0;
    // Replaces what the clipboard holds; nothing at all clears it. A picture that is not one
    // this system can read is left out, and one in another format than PNG is put as PNG.
    virtual void write(const ClipboardContents& contents) = 0;
};

} // namespace quorin
