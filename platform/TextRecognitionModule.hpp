#pragma once
// The one entry point of the text-recognition module, which alone links the recognition engine
// and its many libraries; the program opens it the first time it reads a picture, so that its
// start does not load them.
#include "platform/CancelToken.hpp"
#include "platform/UprightPicture.hpp"

#include <optional>
#include <string>

namespace quorin {

inline constexpr const char* textRecognitionModuleName = "libquorin-text-recognition.so";
inline constexpr const char* textRecognitionEntryName = "quorin_read_text_in_picture";

// Puts the lines of text in an upright picture laid on white into `text`, as TextRecognizer::read
// gives them; false when the reading failed or was cancelled. A C entry point returns no C++ type.
using ReadTextInPicture = bool (*)(const RgbPicture& picture, bool handwriting, const CancelToken& stop,
                                   std::string* text);

} // namespace quorin
