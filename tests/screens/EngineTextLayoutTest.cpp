/*
 * Checks how requests for line breaks reach a live engine as "text.layout" commands, and what is
 * left when no answer comes. Asking the layout for lines returns nothing at first and only notes
 * the text; the command goes out once the loop has settled, so the tests read the demo engine's
 * record after that. The list of engines decides which client is asked.
 */
#include "screens/EngineTextLayout.hpp"

#include "tests/demo-engine/DemoFixture.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using testing::DemoTest;
using Style = WebLineLayout::Style;

class EngineTextLayoutTest : public DemoTest {
  protected:
    // The arguments of the "text.layout" commands the demo engine was sent.
    std::vector<contract::JSONValue> layoutRequests() const {
        // The record runs from the start of the test, so the counts add up over several rounds.
        // Commands lacking a name or arguments are passed over, and the arguments are copied out.
        std::vector<contract::JSONValue> out;
        for (const auto& request : engine->transport()->sent()) {
            const auto* name = request["name"];
            const auto* args = request["args"];
            if (name && args && name->string() == "text.layout") out.push_back(*args);
        }
        return out;
    }

    LiveEngines engines;
    WebLineLayout layout{loop};
};

TEST_F(EngineTextLayoutTest, IsInstalledOnlyWhereNoneIs) {
    EXPECT_TRUE(installEngineTextLayout(layout, engines));
    // The requester already in place is kept, and the false result says so.
    EXPECT_FALSE(installEngineTextLayout(layout, engines));
    EXPECT_TRUE(layout.hasRequester());
}

TEST_F(EngineTextLayoutTest, AsksTheLiveEngineWithTheStyle) {
    engines.add(client);
    installEngineTextLayout(layout, engines);
    const auto style =
        Style::make(Style::Family::display, 15, 20, 600.7, 0.25, 212.5, Style::Wrap::balance, true, 2);
    EXPECT_EQ(layout.lines("Plan the week", style), std::nullopt);
    // Shares its style with the call above, so both texts travel in one command, in the order they
    // were asked for.
    EXPECT_EQ(layout.lines("Groceries", style), std::nullopt);
    settle();
    ASSERT_EQ(layoutRequests().size(), 1u);
    const auto args = layoutRequests()[0];
    EXPECT_EQ(*args["texts"], contract::JSONValue(contract::JSONValue::Array{"Plan the week", "Groceries"}));
    EXPECT_EQ(args["family"]->string(), "display");
    EXPECT_EQ(args["pxSize"]->number(), 15);
    EXPECT_EQ(args["pxLineHeight"]->number(), 20);
    // The style was made with 600.7: the weight loses its fraction and isn't rounded up to 601,
    // while letter spacing and width keep theirs.
    EXPECT_EQ(args["weight"]->number(), 600);
    EXPECT_EQ(args["pxLetterSpacing"]->number(), 0.25);
    EXPECT_EQ(args["pxWidth"]->number(), 212.5);
    EXPECT_EQ(args["wrap"]->string(), "balance");
    EXPECT_EQ(args["pre"]->boolean(), true);
    EXPECT_EQ(args["clamp"]->number(), 2);
}

TEST_F(EngineTextLayoutTest, AFailedAnswerLeavesTheTextToBeAskedAgain) {
    engines.add(client);
    installEngineTextLayout(layout, engines);
    const auto style = Style::make(Style::Family::sans, 13, 18, 400, 0, 100, Style::Wrap::pretty);
    layout.lines("Inbox", style);
    settle();
    // Nothing was stored from the first round, so this call finds no lines and puts the text up
    // for asking again. That gives the second command after the next settle.
    EXPECT_EQ(layout.lines("Inbox", style), std::nullopt);
    EXPECT_EQ(layout.count(), 0u);
    settle();
    EXPECT_EQ(layoutRequests().size(), 2u);
}

TEST_F(EngineTextLayoutTest, WithNoLiveEngineNothingIsSent) {
    auto gone = engine->client(decodeQueue);
    engines.add(gone);
    // The list doesn't keep its clients alive, so this leaves it without an engine to ask.
    gone.reset();
    installEngineTextLayout(layout, engines);
    const auto style = Style::make(Style::Family::sans, 13, 18, 400, 0, 100, Style::Wrap::wrap);
    layout.lines("Inbox", style);
    settle();
    EXPECT_TRUE(layoutRequests().empty());
    EXPECT_EQ(layout.lines("Inbox", style), std::nullopt);
    // The engine is looked up when the command is due and not when the requester is installed. The
    // text asked for above can therefore still be sent, and it is sent once.
    engines.add(client);
    settle();
    EXPECT_EQ(layoutRequests().size(), 1u);
}

TEST_F(EngineTextLayoutTest, TheCurrentEnginePrefersAReadyOne) {
    auto idle = engine->client(decodeQueue);
    engines.add(idle);
    engines.add(client);
    EXPECT_EQ(engines.current(), client);
    engines.remove(client);
    EXPECT_EQ(engines.current(), idle);
    auto other = engine->client(decodeQueue);
    engines.add(other);
    // Adding `idle` a second time doesn't bring it ahead of `other`.
    engines.add(idle);
    EXPECT_EQ(engines.current(), other);
    // Clients that are gone are skipped without a call to remove(): the choice falls back to
    // `idle`, and to null when that has gone too.
    other.reset();
    EXPECT_EQ(engines.current(), idle);
    idle.reset();
    EXPECT_EQ(engines.current(), nullptr);
}

} // namespace
} // namespace quorin
