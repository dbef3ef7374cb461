/*
 * Runs image readings through a single queue. A job waits until startNext hands it to the worker
 * and starts its limit; the text and the limit then race to answer, which replies and starts the
 * next job. Each reading has a number that its callbacks carry, and a callback whose number is no
 * longer the running one does nothing. The worker only reads and cuts the text, then posts back to
 * the loop, where the line's state is changed.
 */
#include "shell/TextRecognition.hpp"

#include "platform/Awaitables.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

#include <algorithm>
#include <deque>

namespace quorin {

using Text = std::optional<std::string>;

struct RecognitionLine {
    struct Job {
        Bytes image;
        bool handwriting;
        std::chrono::nanoseconds limit;
        ReplyOnce<Text> reply;
    };

    RunLoop& loop;
    const Clock& clock;
    TextRecognizer& recognizer;
    SerialQueue& worker;
    std::deque<Job> waiting;
    // The reading being waited on: its number (zero for none), its answer end, its token, and
    // when its limit passes with the timer that looks at the clock next.
    std::uint64_t running = 0;
    // Counts up and is never reset, so a late callback cannot match a newer reading.
    std::uint64_t started = 0;
    std::optional<ReplyOnce<Text>> reply;
    CancelToken stop;
    ContinuousClock::time_point deadline;
    RunLoop::TimerId timer = 0;
};

namespace {

using Line = RecognitionLine;

void startNext(const std::shared_ptr<Line>& line);

// The first answer for the reading counts; the next reading starts at once.
void answer(const std::shared_ptr<Line>& line, std::uint64_t reading, Text text, bool timedOut) {
    // The loser of the race between text and limit ends here.
    if (line->running != reading) return;
    line->running = 0;
    line->loop.cancel(std::exchange(line->timer, 0));
    if (timedOut) line->stop.cancel();
    // The answer end leaves its slot before it is called, so the destructor cannot answer it a
    // second time.
    const auto reply = std::move(*line->reply);
    line->reply.reset();
    reply(std::move(text));
    startNext(line);
}

// The loop's timers stand still while the machine sleeps, so the clock is looked at again at
// least once a second.
void watchLimit(const std::shared_ptr<Line>& line, std::uint64_t reading) {
    // Measured afresh from the fixed deadline each time: a limit of 2.5 seconds waits about 1, 1
    // and 0.5 seconds, then answers with none. A limit of zero answers at once.
    const auto remaining = line->deadline - line->clock.continuousNow();
    if (remaining <= remaining.zero()) return answer(line, reading, std::nullopt, true);
    const std::weak_ptr<Line> weak = line;
    line->timer = line->loop.postAfter(std::min<std::chrono::nanoseconds>(remaining, std::chrono::seconds(1)),
                                       [weak, reading] {
                                           const auto line = weak.lock();
                                           if (!line || line->running != reading) return;
                                           // This timer has fired, so its id is dropped before
                                           // another is set or answer cancels it.
                                           line->timer = 0;
                                           watchLimit(line, reading);
                                       });
}

void startNext(const std::shared_ptr<Line>& line) {
    if (line->waiting.empty()) return;
    auto job = std::move(line->waiting.front());
    line->waiting.pop_front();
    const auto reading = ++line->started;
    line->running = reading;
    line->reply = std::move(job.reply);
    line->stop = CancelToken();
    const std::weak_ptr<Line> weak = line;
    // The job holds the line weakly, and takes the loop and the recognizer by reference because
    // they outlive the service.
    line->worker.post([&loop = line->loop, &recognizer = line->recognizer, image = std::move(job.image),
                       handwriting = job.handwriting, stop = line->stop, weak, reading] {
        auto text = recognizer.read(image, handwriting, stop);
        if (text) *text = graphemePrefix(*text, TextRecognition::textLimit);
        loop.post([weak, reading, text = std::move(text)]() mutable {
            if (const auto line = weak.lock()) answer(line, reading, std::move(text), false);
        });
    });
    line->deadline = line->clock.continuousNow() + job.limit;
    watchLimit(line, reading);
}

} // namespace

TextRecognition::TextRecognition(RunLoop& loop, const Clock& clock, TextRecognizer& recognizer)
    : line(std::make_shared<RecognitionLine>(
          RecognitionLine{loop, clock, recognizer, worker, {}, 0, 0, {}, {}, {}, 0})) {}

// A text the worker posts after this finds the line gone and is dropped.
TextRecognition::~TextRecognition() {
    line->loop.cancel(line->timer);
    line->stop.cancel();
    if (line->reply) (*line->reply)(std::nullopt);
    for (const auto& job : line->waiting)
        job.reply(std::nullopt);
}

Task<Text> TextRecognition::recognize(Bytes image, bool handwriting, std::chrono::nanoseconds limit) {
    auto start = [this, &image, handwriting, limit](ReplyOnce<Text> reply) {
        line->waiting.push_back({std::move(image), handwriting, limit, std::move(reply)});
        // While a reading runs the job just waits; answer starts it later.
        if (!line->running) startNext(line);
    };
    co_return co_await awaitReply<Text>(line->loop, start);
}

} // namespace quorin
