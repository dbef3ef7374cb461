#pragma once
// Text recognition with Tesseract: English and every other language whose data is installed,
// on the picture of platform/UprightPicture at most 3000 pixels on its longer side. Tesseract
// has no model for handwriting; handwriting only turns its dictionaries off. A reading polls
// its token through Tesseract's cancel callback. Any thread; readings may run at once.
//
// Tesseract lives in a module of ours opened at the first reading, so that the program starts
// without loading it and its libraries; without the module every reading gives none.
#include "platform/TextRecognitionModule.hpp"
#include "platform/TextRecognizer.hpp"

#include <filesystem>
#include <mutex>

namespace quorin {

class TesseractRecognizer final : public TextRecognizer {
  public:
    static constexpr int longestSide = 3000;

    // The module in "lib/quorin" beside the program's folder, in the build tree as installed.
    TesseractRecognizer();
    explicit TesseractRecognizer(std::filesystem::path module);

    std::optional<std::string> read(ByteView image, bool handwriting, const CancelToken& stop) override;

  private:
    ReadTextInPicture entry();

    std::filesystem::path module;
    std::once_flag opened;
    ReadTextInPicture readText = nullptr;
};

// Where the program's own module of that name is: "lib/quorin" beside the program's folder.
std::filesystem::path programModule(const char* name);

} // namespace quorin
