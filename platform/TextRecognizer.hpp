#pragma once
// Reading the text in a picture. A reading blocks the thread that asks for it, so it runs off
// the main thread, and it gives up early once its token is cancelled.
#include "platform/Bytes.hpp"
#include "platform/CancelToken.hpp"

#include <optional>
#include <string>

namespace quorin {

class TextRecognizer {
  public:
    virtual ~TextRecognizer() = default;

    // The text of an image file, one recognised line per line, joined by "\n"; the empty text
    // when it holds none. None when the bytes are no image this build reads, when recognition
    // fails, and when the token is cancelled first. Handwriting reads the picture without the
    // language's word lists.
    virtual std::optional<std::string> read(ByteView image, bool handwriting, const CancelToken& stop) = 0;
};

} // namespace quorin
