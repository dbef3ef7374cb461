// Memory relief on the program's wiring: every loaded page hears the level, and the web
// engine's cache and the background places let go without disturbing the page.
#include "design/WebLineLayout.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

using MemoryReliefPage = quorin::testing::BrowserTest;

TEST_F(MemoryReliefPage, TheLoadedPageHearsEachLevel) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    // The handler goes in before the first relief, so both calls find it. The list is put on
    // window, which lets later scripts name it simply as levels.
    value("window.levels = []; window.__quorinMemoryPressure = (level) => levels.push(level); return true;");
    host->memoryRelief.relieve(false);
    host->memoryRelief.relieve(true);
    // The handler runs inside the page, so the test polls until both calls have arrived before it
    // compares their order: false arrives as "warning", true as "critical".
    ASSERT_TRUE(pageShows("levels.length === 2"));
    EXPECT_EQ(value("return levels;"), (Json{"warning", "critical"}));
    // The page goes on working.
    EXPECT_EQ(value("return (await quorinHost.ping(3)).echo;"), 3);
}

TEST_F(MemoryReliefPage, APageWithoutTheHandlerIsLeftAlone) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    host->memoryRelief.relieve(true);
    EXPECT_EQ(value("return (await quorinHost.ping(4)).echo;"), 4);
}

TEST_F(MemoryReliefPage, TheLineBreakCacheLetsItsAnswersGo) {
    using Lines = WebLineLayout::Lines;
    WebLineLayout& cache = WebLineLayout::shared();
    // Every text is answered with one line. The count is passed as a parameter because a coroutine
    // keeps its parameters in its own frame, while a capture would live in the inner lambda, a
    // temporary gone once the call returns.
    cache.setRequester([](WebLineLayout::Style, std::vector<std::string> texts) {
        return [](std::size_t count) -> Task<std::vector<Lines>> {
            co_return std::vector<Lines>(count, Lines{"one line"});
        }(texts.size());
    });
    const auto style = WebLineLayout::Style::make(WebLineLayout::Style::Family::sans, 14, 20, 400, 0, 200,
                                                  WebLineLayout::Style::Wrap::pretty);
    EXPECT_EQ(cache.lines("a title", style), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return cache.count() == 1; }));
    host->memoryRelief.relieve(false);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.lines("a title", style), std::nullopt) << "the answer is asked for again";
    cache.setRequester({});
}

} // namespace
