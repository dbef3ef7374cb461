// An object made once per view identity, at its first read, kept across rebuilds.
#include "ui/MadeOnce.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorin::ui {
namespace {

// The tests show a stateful card in a ViewDriver and look at two results: the identifier, which
// carries the value the body read, and a tally of how often the construction ran. Each card copies
// the current generation, so a card built later brings a different construction, and the label
// tells which one was used. World has to outlive the driver, because the card's closures keep its
// address.
struct Model {
    int made;
};

// Counts constructions per view identity; `reads` says how often the body reads the value.
struct World {
    std::map<std::string, int> makes;
    int reads = 1;
    int generation = 0;

    View card(const std::string& id) {
        return Stateful(id, [this, id, generation = generation](const StateScope& scope) {
            // The lambda is only handed over here. It runs at a read through the arrow below,
            // which is why a body that never reads leaves the tally at 0.
            const MadeOnce<Model> model(scope, "model", [this, id, generation] {
                ++makes[id];
                return std::make_shared<Model>(Model{generation});
            });
            const State<int> taps = scope.state("taps", 0);
            std::string label = "none";
            // With `reads` at 0 the loop is skipped and the label stays "none", giving the
            // identifier "a:none".
            for (int i = 0; i < reads; ++i)
                label = std::to_string(model->made);
            return ColorView({0, 0, 0, 1}).frame(10, 10).identifier(id + ":" + label).onTapGesture([taps] {
                taps.set(taps.get() + 1);
            });
        });
    }
};

TEST(MadeOnceTest, AnUnreadValueIsNeverMade) {
    World world;
    world.reads = 0;
    ViewDriver driver([&] { return world.card("a"); }, {50, 50});
    EXPECT_TRUE(driver.exists("a:none"));
    EXPECT_EQ(world.makes["a"], 0);
}

TEST(MadeOnceTest, TwoReadsInOnePassMakeItOnce) {
    World world;
    world.reads = 2;
    ViewDriver driver([&] { return world.card("a"); }, {50, 50});
    EXPECT_TRUE(driver.exists("a:0"));
    EXPECT_EQ(world.makes["a"], 1);
}

TEST(MadeOnceTest, RebuildsWithAnotherConstructionKeepTheFirstValue) {
    World world;
    ViewDriver driver([&] { return world.card("a"); }, {50, 50});
    ASSERT_TRUE(driver.exists("a:0"));
    world.generation = 7;
    // A second construction would show up twice: as "a:7" in the identifier and as 2 in the tally.
    driver.click("a:0");
    driver.host().context()->invalidate();
    EXPECT_TRUE(driver.exists("a:0"));
    EXPECT_EQ(world.makes["a"], 1);
}

TEST(MadeOnceTest, EachIdentityMakesItsOwn) {
    World world;
    ViewDriver driver([&] { return HStack({world.card("a"), world.card("b")}); }, {50, 50});
    EXPECT_TRUE(driver.exists("a:0"));
    EXPECT_TRUE(driver.exists("b:0"));
    EXPECT_EQ(world.makes["a"], 1);
    EXPECT_EQ(world.makes["b"], 1);
}

} // namespace
} // namespace quorin::ui
