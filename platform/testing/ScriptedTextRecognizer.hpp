#pragma once
// A text recognizer for tests: each reading takes the next scripted reply, in order, from any
// thread. A reply may wait for the test to release it, or until its token is cancelled.
#include "platform/TextRecognizer.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace quorin {

class ScriptedTextRecognizer final : public TextRecognizer {
  public:
    struct Reply {
        std::optional<std::string> text;
        enum class Wait { none, release, stop } wait = Wait::none;

        // Answers at once.
        static Reply answer(std::optional<std::string> text) { return {std::move(text), Wait::none}; }
        // Answers the text once release() is called, cancelled or not.
        static Reply held(std::optional<std::string> text) { return {std::move(text), Wait::release}; }
        // Waits until the reading's token is cancelled, then answers none.
        static Reply untilStopped() { return {std::nullopt, Wait::stop}; }
    };

    struct Call {
        Bytes image;
        bool handwriting;
        // Whether its token was cancelled by the time it answered.
        bool stopped = false;
    };

    std::optional<std::string> read(ByteView image, bool handwriting, const CancelToken& stop) override;

    // Without a reply scripted, a reading answers the empty text.
    void script(Reply reply);
    // Lets the oldest held reading answer.
    void release();
    // Every reading so far, in the order they began.
    std::vector<Call> calls() const;
    // Waits until `count` readings have begun; false when a few seconds pass first.
    bool waitForCalls(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

  private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Reply> replies;
    std::vector<Call> made;
    std::size_t released = 0;
    std::size_t heldSoFar = 0;
};

} // namespace quorin
