// Reading a streamed answer of server-sent events in the pieces a connection hands out: the time
// should grow with the stream alone, whatever the piece size (a reader that rescans what it holds
// at every piece grows with the square of a long event's size).
#include "platform/ServerSentEvents.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Small delta events, as a model's answer streams them, with one long event among them.
std::string stream() {
    std::string text;
    for (int i = 0; i < 20'000; ++i)
        text += "event: response.output_text.delta\r\ndata: "
                "{\"type\":\"response.output_text.delta\",\"delta\":\"word " +
                std::to_string(i) + "\"}\r\n\r\n";
    text += "data: " + std::string(512 * 1024, 'x') + "\n\n";
    return text;
}

void readStream(benchmark::State& state) {
    const auto text = stream();
    const auto pieceSize = static_cast<std::size_t>(state.range(0));
    quorin::ServerSentEventReader::Options options;
    options.maxEventBytes = 1024 * 1024;
    for (auto _ : state) {
        quorin::ServerSentEventReader reader(options);
        std::size_t events = 0;
        for (std::size_t at = 0; at < text.size(); at += pieceSize) {
            const auto piece =
                quorin::asBytes(std::string_view(text).substr(at, std::min(pieceSize, text.size() - at)));
            events += reader.feed(piece).size();
        }
        events += reader.finish().size();
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readStream)->Arg(16)->Arg(1024)->Arg(64 * 1024);

} // namespace
