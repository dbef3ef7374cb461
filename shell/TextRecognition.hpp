#pragma once
// The text-recognition service behind the page's "recognizeText": readings run one at a time on
// a worker thread of their own, strictly in the order they were asked for, each starting once
// the one before it has been answered. Each has a time limit, counted on the continuous clock
// from its start; whichever comes first, its text or the limit, answers it, and a late text is
// dropped. The limit stops the reading through its token. Nothing is kept between readings.
#include "platform/Bytes.hpp"
#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Task.hpp"
#include "platform/TextRecognizer.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

// What the worker and the time limits share with the service; they hold it weakly.
struct RecognitionLine;

class TextRecognition {
  public:
    // Texts are cut to their first this many user-perceived characters.
    static constexpr std::size_t textLimit = 100'000;

    // The loop, the clock and the recognizer outlive the service.
    TextRecognition(RunLoop& loop, const Clock& clock, TextRecognizer& recognizer);
    // Stops the reading under way and answers every waiting one with none.
    ~TextRecognition();
    TextRecognition(const TextRecognition&) = delete;
    TextRecognition& operator=(const TextRecognition&) = delete;

    // Main thread. The image's text, the empty text included; none when the bytes are no image,
    // recognition failed or the limit passed first.
    Task<std::optional<std::string>> recognize(Bytes image, bool handwriting, std::chrono::nanoseconds limit);

  private:
    SerialQueue worker{"com.quorin.text-recognition"};
    std::shared_ptr<RecognitionLine> line;
};

} // namespace quorin
