#pragma once
// Text recognition with Tesseract: English and every other language whose data is installed,
// on the picture of platform/UprightPicture at most 3000 pixels on its longer side. Tesseract
// has no model for handwriting; handwriting only turns its dictionaries off. A reading polls
// its token through Tesseract's cancel callback. Any thread; readings may run at once.
#include "platform/TextRecognizer.hpp"

#include <mutex>
#include <string>

namespace quorin {

class TesseractRecognizer final : public TextRecognizer {
  public:
    static constexpr int longestSide = 3000;

    std::optional<std::string> read(ByteView image, bool handwriting, const CancelToken& stop) override;

  private:
    // "eng" first, then the other installed languages joined by "+"; found once.
    std::string languages();

    std::once_flag listed;
    std::string installed;
};

} // namespace quorin
