#include "shell/TextRecognition.hpp"

#include "platform/Awaitables.hpp"
#include "platform/ContinuousSleep.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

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
    // The reading being waited on: its number (zero for none), its answer end and its token.
    std::uint64_t running = 0;
    std::uint64_t started = 0;
    std::optional<ReplyOnce<Text>> reply;
    CancelToken stop;
    // Ends the time limits still counting when the service goes.
    CancelToken closing;
};

namespace {

using Line = RecognitionLine;

void startNext(const std::shared_ptr<Line>& line);

// The first answer for the reading counts; the next reading starts at once.
void answer(const std::shared_ptr<Line>& line, std::uint64_t reading, Text text, bool timedOut) {
    if (line->running != reading) return;
    line->running = 0;
    if (timedOut) line->stop.cancel();
    const auto reply = std::move(*line->reply);
    line->reply.reset();
    reply(std::move(text));
    startNext(line);
}

Task<void> timeLimit(RunLoop& loop, const Clock& clock, std::weak_ptr<Line> weak, std::uint64_t reading,
                     std::chrono::nanoseconds limit, CancelToken closing) {
    co_await pauseContinuous(loop, clock, limit, closing);
    if (const auto line = weak.lock()) answer(line, reading, std::nullopt, true);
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
    line->worker.post([&loop = line->loop, &recognizer = line->recognizer, image = std::move(job.image),
                       handwriting = job.handwriting, stop = line->stop, weak, reading] {
        auto text = recognizer.read(image, handwriting, stop);
        if (text) *text = graphemePrefix(*text, TextRecognition::textLimit);
        loop.post([weak, reading, text = std::move(text)]() mutable {
            if (const auto line = weak.lock()) answer(line, reading, std::move(text), false);
        });
    });
    spawn(line->loop, timeLimit(line->loop, line->clock, weak, reading, job.limit, line->closing));
}

} // namespace

TextRecognition::TextRecognition(RunLoop& loop, const Clock& clock, TextRecognizer& recognizer)
    : line(std::make_shared<RecognitionLine>(
          RecognitionLine{loop, clock, recognizer, worker, {}, 0, 0, {}, {}, {}})) {}

TextRecognition::~TextRecognition() {
    line->closing.cancel();
    line->stop.cancel();
    if (line->reply) (*line->reply)(std::nullopt);
    for (const auto& job : line->waiting)
        job.reply(std::nullopt);
}

Task<Text> TextRecognition::recognize(Bytes image, bool handwriting, std::chrono::nanoseconds limit) {
    auto start = [this, &image, handwriting, limit](ReplyOnce<Text> reply) {
        line->waiting.push_back({std::move(image), handwriting, limit, std::move(reply)});
        if (!line->running) startNext(line);
    };
    co_return co_await awaitReply<Text>(line->loop, start);
}

} // namespace quorin
