/*
 * Checks the bridge methods through which a page feeds the search index. A call goes through a
 * DesktopRouter to the registered methods and on to a Spotlight that writes to an index in memory,
 * while the place comes from the view behind the router. The last test calls indexBatch directly
 * to pin how a page's options are read. Nothing runs by itself: the manual loop has to be driven
 * until a call has its answer.
 */
#include "shell/search/SpotlightMethods.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemorySearchIndex.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/shell/BridgeOutcomes.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::search;
using namespace quorin::testing;
using json::Json;

namespace {

class SpotlightMethodsTest : public ::testing::Test {
  protected:
    // Runs after the members are built, so methods and spotlight exist. Registering also announces
    // the method name in features, the set that methods was built on.
    SpotlightMethodsTest() { registerSpotlightMethods(methods, spotlight); }

    // The router and its context see the view only weakly. Without the entry in views the view
    // would be gone on return, and the place would read as none.
    std::shared_ptr<DesktopRouter> routerFor(std::optional<std::string> place) {
        auto view = std::make_shared<QuorinWebView>(
            place, ViewRole::main, ViewFrame{}, std::make_shared<ScriptedWebView>(), ViewEvents::make(loop));
        views.push_back(view);
        std::weak_ptr<QuorinWebView> weak = view;
        BridgeContext context{[weak]() -> std::optional<std::string> {
                                  auto alive = weak.lock();
                                  return alive ? alive->place : std::nullopt;
                              },
                              nullptr, view->events()};
        return std::make_shared<DesktopRouter>(
            DesktopRouter::Parts{context, weak, methods, state, defaults, services});
    }
    Json answer(DesktopRouter& router, const std::string& method, const Json& options = Json::object()) {
        return answerOf(runToEnd(loop, router.routeDesktopCall(method, options)), method);
    }

    ManualRunLoop loop;
    TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    MemorySearchIndex memory;
    // The handlers are left empty because these tests index and query but open no note.
    Spotlight spotlight{{loop, defaults, memory, std::nullopt}, {}};
    std::vector<std::shared_ptr<QuorinWebView>> views;
};

// The options name no place, so a page cannot choose one: the view without a place writes to
// "default" and the other to "library". Each then sees just its own ids and stamps.
TEST_F(SpotlightMethodsTest, APageIndexesIntoItsOwnPlaceOrDefault) {
    EXPECT_TRUE(features.contains("indexSpotlight"));
    auto placeless = routerFor(std::nullopt);
    auto library = routerFor("library");
    const Json batch = {{"items", {{{"id", "a1"}, {"title", "Plan"}, {"stamp", "v1"}}}}};
    EXPECT_EQ(answer(*placeless, "indexSpotlight", batch), Json::object());
    EXPECT_EQ(answer(*library, "indexSpotlight", {{"items", {{{"id", "b2"}, {"stamp", "v7"}}}}}),
              Json::object());
    EXPECT_EQ(memory.ids(), (std::vector<std::string>{"default\x1f"
                                                      "a1",
                                                      "library\x1f"
                                                      "b2"}));
    EXPECT_EQ(answer(*placeless, "spotlightState"), (Json{{"enabled", true}, {"known", {{"a1", "v1"}}}}));
    EXPECT_EQ(answer(*library, "spotlightState"), (Json{{"enabled", true}, {"known", {{"b2", "v7"}}}}));
    defaults.set("quorin.desktop.settings", {{"spotlight", false}});
    EXPECT_EQ(answer(*library, "spotlightState"), (Json{{"enabled", false}, {"known", Json::object()}}));
    // With search off the call still answers with an empty object, as a success does, but stores
    // nothing. Had the batch gone in, a1 under "library" would have been a third item.
    EXPECT_EQ(answer(*library, "indexSpotlight", batch), Json::object());
    EXPECT_EQ(memory.stored.size(), 2u);
}

TEST(SpotlightBatch, TheOptionsAreReadWithinTheirLimits) {
    Json ids = Json::array();
    // One id more than the limit of 50,000, so the cut shows.
    for (int i = 0; i < 50'001; ++i)
        ids.push_back("n" + std::to_string(i));
    // A missing keep and an empty one differ: no value means "delete nothing by omission", an
    // empty set means "keep nothing else". One item that is no object voids all the notes, even
    // the valid a1 before it, while an object with an invalid id is skipped alone.
    const struct {
        const char* name;
        Json options;
        std::size_t notes;
        std::optional<std::size_t> keep;
        std::set<std::string> remove;
    } cases[] = {
        {"nothing", Json::object(), 0, std::nullopt, {}},
        {"an empty keep list is a keep set", {{"keep", Json::array()}}, 0, 0u, {}},
        {"a keep that is no list is none", {{"keep", "a1"}}, 0, std::nullopt, {}},
        {"only strings are removed", {{"remove", {"a1", "b2", 3}}}, 0, std::nullopt, {"a1", "b2"}},
        {"the first 50,000 ids count", {{"keep", ids}}, 0, 50'000u, {}},
        {"an item that is no object leaves no notes", {{"items", {{{"id", "a1"}}, 4}}}, 0, std::nullopt, {}},
        {"items that are no list are none", {{"items", {{"id", "a1"}}}}, 0, std::nullopt, {}},
        {"an invalid id is skipped", {{"items", {{{"id", "a 1"}}, {{"id", "b2"}}}}}, 1, std::nullopt, {}},
    };
    for (const auto& row : cases) {
        const auto batch = indexBatch(row.options);
        EXPECT_EQ(batch.notes.size(), row.notes) << row.name;
        EXPECT_EQ(batch.keep ? std::optional(batch.keep->size()) : std::nullopt, row.keep) << row.name;
        EXPECT_EQ(batch.remove, row.remove) << row.name;
    }
    // The ids run from n0 to n50000, and it is the last one that is cut.
    EXPECT_FALSE(indexBatch({{"keep", ids}}).keep->contains("n50000"));
}

} // namespace
