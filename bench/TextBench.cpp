// Text measuring per string (the line breakers' unit of work), setting a wrapped paragraph, and
// font cache hits, against the bundled faces.
#include "tests/support/BundledFonts.hpp"
#include "ui/TextLayout.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace quorin::ui {
namespace {

const Font body{"Instrument Sans", 14, 400, false, {"cv11", "ss01", "ss03"}};

std::string sample(std::size_t length) {
    const std::string words = "Quorin keeps every note close at hand, wherever the day takes you. ";
    std::string text;
    // The sentence has 67 characters, so a length of 400 takes six copies, 402 characters, and the
    // resize cuts two off. The cut counts bytes, which works as long as the words stay plain
    // ASCII.
    while (text.size() < length)
        text += words;
    text.resize(length);
    return text;
}

void BM_TextMeasureString(benchmark::State& state) {
    const FontSource& source = *quorin::testing::bundledFontSource();
    const std::string text = sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(measureWidth(source, body, -0.096, text));
    // One string per pass whatever its length, so the rate is strings per second, not characters.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextMeasureString)->Arg(8)->Arg(40)->Arg(200);

void BM_TextSetWrappedParagraph(benchmark::State& state) {
    const auto source = quorin::testing::bundledFontSource();
    const std::vector<TextRun> runs{{sample(400), std::nullopt, std::nullopt}};
    TextSettings settings;
    settings.font = body;
    settings.tracking = -0.096;
    settings.lineHeight = 20;
    // Each pass makes a new layout from the same runs, wrapped at a width of 240.
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::make(source, runs, settings, 240.0)->size());
}
BENCHMARK(BM_TextSetWrappedParagraph);

void BM_FontCacheHit(benchmark::State& state) {
    const FontSource& source = *quorin::testing::bundledFontSource();
    // Asks for the font once before timing starts; without this the first pass could include a
    // miss.
    source.font(body);
    for (auto _ : state)
        benchmark::DoNotOptimize(&source.font(body));
}
BENCHMARK(BM_FontCacheHit);

} // namespace
} // namespace quorin::ui
