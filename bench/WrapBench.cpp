// Wrapping 1,000 card titles in the card title style both ways: the paragraph breaker and the
// pretty-text wrapping, each with its process memo of widths warm after the first pass.
#include "design/WebLineBreaker.hpp"
#include "design/WebPrettyWrap.hpp"
#include "tests/support/BundledFonts.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

std::vector<std::string> cardTitles() {
    const std::vector<std::string> words{"Kyoto",  "in",    "November", "temples",    "to",      "see",
                                         "notes",  "from",  "the",      "well-known", "garden",  "walk",
                                         "budget", "ideas", "for",      "spring",     "reading", "list"};
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < 1000; ++i) {
        std::string title;
        // Gives 3 to 9 words. The step of 5 shares no factor with the 18 words, so a title never
        // repeats a word; i = 0 picks 0, 5 and 10 and reads "Kyoto see garden 0".
        const std::size_t count = 3 + i % 7;
        for (std::size_t w = 0; w < count; ++w)
            title += (w ? " " : "") + words[(i * 7 + w * 5) % words.size()];
        // The number keeps the titles distinct even where the words come round again, as they do
        // for i = 0 and i = 126.
        titles.push_back(title + " " + std::to_string(i));
    }
    return titles;
}

// Shared by the three benchmarks, which also wrap to the same width of 180, so their times can be
// compared.
const WebTextStyle titleStyle{WebFontFamily::sans, 15, 20, 600, -0.1};

void BM_WrapCardTitlesParagraphBreaker(benchmark::State& state) {
    const auto& source = *testing::bundledFontSource();
    const auto titles = cardTitles();
    // One pass wraps all 1,000 titles, so the time shown is for the whole set.
    for (auto _ : state)
        for (const std::string& title : titles)
            benchmark::DoNotOptimize(
                WebLineBreaker::lines({WebRun(title)}, titleStyle, 180, WebTextWrap::pretty(), source));
    // Counts titles rather than passes, which turns the rate into titles per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(titles.size()));
}
BENCHMARK(BM_WrapCardTitlesParagraphBreaker)->Unit(benchmark::kMillisecond);

void BM_WrapCardTitlesPrettyText(benchmark::State& state) {
    const auto& source = *testing::bundledFontSource();
    const auto titles = cardTitles();
    // The title goes in as a plain string here, where the paragraph breaker is given a list
    // holding one run.
    for (auto _ : state)
        for (const std::string& title : titles)
            benchmark::DoNotOptimize(
                WebPrettyWrap::lines(title, titleStyle, 180, WebPrettyWrap::lastLine, source));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(titles.size()));
}
BENCHMARK(BM_WrapCardTitlesPrettyText)->Unit(benchmark::kMillisecond);

// Balanced wrapping memoizes only widths, so each pass redoes the bisection.
void BM_WrapCardTitlesBalanced(benchmark::State& state) {
    const auto& source = *testing::bundledFontSource();
    const auto titles = cardTitles();
    // Same titles, style and width as the other two, but with no wrap mode to pass.
    for (auto _ : state)
        for (const std::string& title : titles)
            benchmark::DoNotOptimize(WebPrettyWrap::balanced(title, titleStyle, 180, source));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(titles.size()));
}
BENCHMARK(BM_WrapCardTitlesBalanced)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorin
