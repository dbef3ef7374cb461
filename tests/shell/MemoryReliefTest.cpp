/*
 * Runs MemoryRelief with hooks that note their names in one list, which makes the order of the
 * steps visible. Pages are real QuorinWebView objects over scripted views, so the notice sent to
 * each loaded page can be read back with its level.
 */
#include "shell/MemoryRelief.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using json::Json;

namespace {

class MemoryReliefTest : public ::testing::Test {
  protected:
    MemoryReliefTest() {
        relief.releaseQuickAdd = [this] { done.push_back("quick add"); };
        relief.releaseRunners = [this] { done.push_back("runners"); };
        // Noted when the list of pages is asked for, not when a page is told.
        relief.views = [this] {
            done.push_back("pages");
            return pages;
        };
        relief.clearWebCache = [this] { done.push_back("web cache"); };
        relief.designCaches = {[this] { done.push_back("covers"); },
                               [this] { done.push_back("tab pictures"); }};
    }

    std::shared_ptr<QuorinWebView> page(bool loaded) {
        auto view = std::make_shared<ScriptedWebView>();
        if (loaded) view->markLoaded();
        auto made = std::make_shared<QuorinWebView>("library", ViewRole::main, ViewFrame{}, view,
                                                    ViewEvents::make(loop));
        pages.push_back(made);
        return made;
    }
    // The cast holds because page() builds each view as a ScriptedWebView.
    static const std::vector<ScriptedWebView::FunctionCall>& calls(const QuorinWebView& page) {
        return static_cast<const ScriptedWebView&>(page.view()).functionCalls();
    }

    ManualRunLoop loop;
    MemoryRelief relief;
    std::vector<std::shared_ptr<QuorinWebView>> pages;
    std::vector<std::string> done;
};

TEST_F(MemoryReliefTest, AWarningRelievesInOrderAndTellsTheLoadedPages) {
    const auto first = page(true);
    const auto loading = page(false);
    const auto second = page(true);
    relief.relieve(false);
    EXPECT_EQ(done, (std::vector<std::string>{"quick add", "runners", "pages", "web cache", "covers",
                                              "tab pictures"}));
    for (const auto& loaded : {first, second}) {
        ASSERT_EQ(calls(*loaded).size(), 1u);
        EXPECT_EQ(calls(*loaded)[0].body, memoryNoticeScript);
        EXPECT_EQ(calls(*loaded)[0].arguments, (Json{{"level", "warning"}}));
    }
    // A page that has not loaded gets no call, though it is in the list that was handed over.
    EXPECT_TRUE(calls(*loading).empty());
}

TEST_F(MemoryReliefTest, ACriticalEventTellsThePagesCritical) {
    const auto loaded = page(true);
    relief.relieve(true);
    relief.relieve(true);
    ASSERT_EQ(calls(*loaded).size(), 2u);
    EXPECT_EQ(calls(*loaded)[1].arguments, (Json{{"level", "critical"}}));
    // Six steps for each of the two events: a repeated event is not held back and runs the whole
    // round again.
    EXPECT_EQ(done.size(), 12u);
}

TEST_F(MemoryReliefTest, MissingPartsAreSkipped) {
    // No hook is set here, and calling an empty std::function would throw. The null entry must not
    // stop the one after it either.
    MemoryRelief bare;
    bare.designCaches = {nullptr, [this] { done.push_back("covers"); }};
    bare.relieve(false);
    EXPECT_EQ(done, std::vector<std::string>{"covers"});
}

} // namespace
