/*
 * Checks a cache that answers text with its line breaks, asking a requester for what it does not
 * know yet. A read returns nothing at first and queues the text; a later turn of the run loop
 * sends the queued texts in batches, and the answer fills slots that readers can subscribe to. The
 * tests drive this by hand: they read, run the loop until idle, answer or fail a recorded call,
 * and run the loop again. Nothing is sent or stored until the loop runs, so the order of these
 * steps matters. The remaining tests cover the rounding of styles and a cache destroyed early.
 */
#include "design/WebLineLayout.hpp"

#include "platform/Awaitables.hpp"
#include "platform/testing/ManualRunLoop.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorin {
namespace {

using Style = WebLineLayout::Style;
using Lines = WebLineLayout::Lines;

// One request as the layout sent it, kept with the handle that answers it, so a test can reply
// late, out of order or not at all.
struct Call {
    Style style;
    std::vector<std::string> texts;
    ReplyOnce<std::vector<Lines>> reply;
};

Task<std::vector<Lines>> scripted(std::vector<Call>* calls, RunLoop* loop, Style style,
                                  std::vector<std::string> texts) {
    // Records the call instead of answering it; the coroutine then stays suspended until the
    // stored reply is used. The style and texts are copied, while calls and loop are plain
    // pointers that must outlive the coroutine.
    auto start = [calls, style, texts](ReplyOnce<std::vector<Lines>> reply) {
        calls->push_back({style, texts, std::move(reply)});
    };
    co_return co_await awaitReply<std::vector<Lines>>(*loop, start);
}

// Only the width varies between callers, so two bodies with different widths are two styles and
// anything else shares one.
Style body(double width = 200) {
    return Style::make(Style::Family::sans, 14, 20, 400, -0.096, width, Style::Wrap::pretty);
}

// One line per text: the text itself.
std::vector<Lines> echo(const std::vector<std::string>& texts) {
    // Gives one answer per text in the same order, because answers are matched to texts by
    // position.
    std::vector<Lines> answers;
    for (const auto& text : texts)
        answers.push_back({text});
    return answers;
}

class WebLineLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layout.setRequester([this](Style style, std::vector<std::string> texts) {
            return scripted(&calls, &loop, style, std::move(texts));
        });
    }
    void TearDown() override {
        // Batches still queued are asked first, so that every request gets its answer.
        loop.runUntilIdle();
        // Some of these calls were answered during the test; failing them again has no effect,
        // since a reply works once.
        for (Call& call : calls)
            call.reply.fail(std::make_exception_ptr(std::runtime_error("test over")));
        calls.clear();
        // Lets the failed coroutines finish while the layout and the loop still exist.
        loop.runUntilIdle();
    }

    void answer(std::size_t index, std::vector<Lines> answers) {
        // at() throws if the expected request was never made. Running the loop afterwards delivers
        // the answer, so callers can check the cache straight away.
        calls.at(index).reply(std::move(answers));
        loop.runUntilIdle();
    }

    // Declared before the layout, which is built from it and, as members are destroyed in reverse,
    // goes first.
    ManualRunLoop loop;
    WebLineLayout layout{loop};
    std::vector<Call> calls;
};

TEST_F(WebLineLayoutTest, FirstReadAsksOnceAndRepeatedReadsBeforeTheAnswerAskNothingMore) {
    EXPECT_EQ(layout.lines("Kyoto in November", body()), std::nullopt);
    EXPECT_EQ(layout.lines("Kyoto in November", body()), std::nullopt);
    EXPECT_TRUE(calls.empty()) << "the flush runs later on the loop, never inline";
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"Kyoto in November"}));
    // The text has now been sent but not answered, a different state from merely queued, and
    // reading it must not ask again either.
    EXPECT_EQ(layout.lines("Kyoto in November", body()), std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 1u);

    answer(0, {{"Kyoto in", "November"}});
    EXPECT_EQ(layout.lines("Kyoto in November", body()), (Lines{"Kyoto in", "November"}));
    EXPECT_EQ(layout.count(), 1u);
    loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(WebLineLayoutTest, ReadsOfOneTurnGoOutTogetherPerStyleInReadingOrder) {
    layout.lines("b", body());
    layout.lines("a", body());
    layout.lines("c", body(120));
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 2u);
    // Keyed by width because the order between styles is not promised; within a style, the texts
    // must keep their reading order.
    std::map<double, std::vector<std::string>> byWidth;
    for (const Call& call : calls)
        byWidth[call.style.width] = call.texts;
    EXPECT_EQ(byWidth[200], (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(byWidth[120], (std::vector<std::string>{"c"}));
}

TEST_F(WebLineLayoutTest, OneHundredThirtyTextsGoOutAsSixtyFourSixtyFourAndTwo) {
    std::vector<std::string> texts;
    // A request holds at most 64 texts, so 130 become 64 + 64 + 2.
    for (int i = 0; i < 130; ++i) {
        texts.push_back("title " + std::to_string(i));
        layout.lines(texts.back(), body());
    }
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].texts, std::vector<std::string>(texts.begin(), texts.begin() + 64));
    EXPECT_EQ(calls[1].texts, std::vector<std::string>(texts.begin() + 64, texts.begin() + 128));
    EXPECT_EQ(calls[2].texts, std::vector<std::string>(texts.begin() + 128, texts.end()));
    // The last chunk is answered first, and its 2 texts are stored while the other 128 still wait.
    answer(2, echo(calls[2].texts));
    EXPECT_EQ(layout.count(), 2u) << "chunks are answered independently";
}

TEST_F(WebLineLayoutTest, AnAnswerOfTheWrongLengthStoresNothingAndTheTextsCanBeAskedAgain) {
    layout.lines("one", body());
    layout.lines("two", body());
    loop.runUntilIdle();
    // One answer for two texts cannot be matched up with certainty, so even the first is not kept.
    answer(0, {{"one"}});
    EXPECT_EQ(layout.count(), 0u);
    EXPECT_EQ(layout.lines("one", body()), std::nullopt);
    EXPECT_EQ(layout.lines("two", body()), std::nullopt);
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 2u);
    // Both texts are asked for again, which shows that neither was left marked as in flight.
    EXPECT_EQ(calls[1].texts, (std::vector<std::string>{"one", "two"}));
}

TEST_F(WebLineLayoutTest, AFailedCallLeavesItsTextsAskableAndNotifiesNobody) {
    auto slot = layout.slot("one", body());
    int heard = 0;
    auto watching = slot->subscribe([&](const auto&) { ++heard; });
    layout.lines("one", body());
    loop.runUntilIdle();
    calls[0].reply.fail(std::make_exception_ptr(std::runtime_error("engine gone")));
    loop.runUntilIdle();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(layout.count(), 0u);
    layout.lines("one", body());
    loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WebLineLayoutTest, ABatchThatWouldPassTheCapDropsEverythingFirst) {
    std::vector<std::string> earlier;
    // With the 20 added later this makes 6010, which is over the cap of 6000. The texts go out in
    // chunks of 64, so many calls have to be answered.
    for (int i = 0; i < 5990; ++i) {
        earlier.push_back("n" + std::to_string(i));
        layout.lines(earlier.back(), body());
    }
    loop.runUntilIdle();
    for (std::size_t i = 0; i < calls.size(); ++i)
        calls[i].reply(echo(calls[i].texts));
    loop.runUntilIdle();
    ASSERT_EQ(layout.count(), 5990u);
    // Taken after its answer was stored, so the drop changes its value and the subscriber hears it
    // once, with no lines. The slot stays readable here after the layout has let go of it.
    auto kept = layout.slot("n0", body());
    int heard = 0;
    auto watching = kept->subscribe([&](const std::optional<Lines>& lines) {
        ++heard;
        EXPECT_EQ(lines, std::nullopt);
    });

    // Resets the numbering, so that calls[0] is the new batch.
    calls.clear();
    for (int i = 0; i < 20; ++i)
        layout.lines("m" + std::to_string(i), body());
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 1u);
    answer(0, echo(calls[0].texts));
    // The old entries go before the new ones are stored; dropping afterwards would lose the
    // answers that have just arrived.
    EXPECT_EQ(layout.count(), 20u);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(kept->lines(), std::nullopt);
    EXPECT_EQ(layout.lines("m3", body()), (Lines{"m3"}));
    EXPECT_EQ(layout.lines("n0", body()), std::nullopt) << "dropped entries are asked again";
    loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WebLineLayoutTest, UpToTheCapNothingIsDropped) {
    // 5980 + 20 is exactly 6000, and reaching the cap is still allowed.
    for (int i = 0; i < 5980; ++i)
        layout.lines("n" + std::to_string(i), body());
    loop.runUntilIdle();
    for (Call& call : calls)
        call.reply(echo(call.texts));
    loop.runUntilIdle();
    calls.clear();
    for (int i = 0; i < 20; ++i)
        layout.lines("m" + std::to_string(i), body());
    loop.runUntilIdle();
    answer(0, echo(calls[0].texts));
    EXPECT_EQ(layout.count(), 6000u);
    EXPECT_EQ(layout.lines("n0", body()), (Lines{"n0"}));
}

TEST_F(WebLineLayoutTest, ReliefDropsAnswersTellsTheirReadersAndKeepsQuestionsInFlight) {
    layout.lines("answered", body());
    loop.runUntilIdle();
    answer(0, {{"answered"}});
    auto old = layout.slot("answered", body());
    int heard = 0;
    auto watching = old->subscribe([&](const auto&) { ++heard; });

    layout.lines("in flight", body());
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 2u);
    // Clears what has been answered but lets the open request carry on; its answer is stored below
    // as usual.
    layout.relieve();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(layout.count(), 0u);
    // A reader still holding the earlier slot is not connected to the new one, so it has to fetch
    // a slot again to see later answers.
    EXPECT_NE(layout.slot("answered", body()), old) << "slots made after a relief are new";

    answer(1, {{"in", "flight"}});
    EXPECT_EQ(layout.count(), 1u);
    EXPECT_EQ(layout.lines("in flight", body()), (Lines{"in", "flight"}));
}

TEST_F(WebLineLayoutTest, AnEqualAnswerDoesNotRedrawItsReaders) {
    layout.lines("again", body());
    loop.runUntilIdle();
    layout.relieve();
    // Relief has forgotten that this text was asked for, so reading it again sends a second
    // request while the first is still open.
    layout.lines("again", body());
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 2u);
    auto slot = layout.slot("again", body());
    int heard = 0;
    auto watching = slot->subscribe([&](const auto&) { ++heard; });
    answer(1, {{"ag", "ain"}});
    EXPECT_EQ(heard, 1);
    // The older request answers last with the same lines. The slot compares the values and stays
    // silent, which spares its readers a redraw.
    answer(0, {{"ag", "ain"}});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(layout.count(), 1u);
    // The lines differ this time, so a reply that got through twice would notify the reader and
    // raise the count.
    answer(0, {{"again"}});
    EXPECT_EQ(heard, 1) << "an answered call is answered once";
}

TEST_F(WebLineLayoutTest, StylesThatRoundAlikeShareEntries) {
    struct Case {
        double size;
        double width;
        bool shared;
    };
    // Size is rounded to thousandths and width to hundredths: 14.0004 becomes 14.000 and is
    // shared, while 14.0006 becomes 14.001 and is not. Likewise 200.004 stays at 200.00 and
    // 200.006 becomes 200.01.
    const Case cases[] = {
        {14.0004, 200, true}, {14.0006, 200, false}, {13.9996, 200, true},
        {14, 200.004, true},  {14, 200.006, false},  {14.0005, 200, false}, // half away from zero
    };
    layout.lines("text", Style::make(Style::Family::sans, 14, 20, 400, 0, 200, Style::Wrap::pretty));
    loop.runUntilIdle();
    answer(0, {{"text"}});
    for (const Case& c : cases) {
        const Style style =
            Style::make(Style::Family::sans, c.size, 20, 400, 0, c.width, Style::Wrap::pretty);
        // Only a stored answer gives a value. The styles that miss queue new requests, which are
        // dealt with in TearDown.
        EXPECT_EQ(layout.lines("text", style).has_value(), c.shared) << c.size << " " << c.width;
    }
}

TEST(WebLineLayoutStyle, RoundsLengthsAndKeepsTheWeight) {
    // Size, line height and letter spacing keep three decimals and width two, so 99.995 becomes
    // 100. The weight is not rounded, and negative spacing goes to the nearest step as well:
    // -0.1234 gives -0.123.
    const Style style = Style::make(Style::Family::display, 13.00049, 17.9996, 550.5, -0.1234, 99.995,
                                    Style::Wrap::balance, true, 3);
    EXPECT_DOUBLE_EQ(style.size, 13);
    EXPECT_DOUBLE_EQ(style.lineHeight, 18);
    EXPECT_DOUBLE_EQ(style.weight, 550.5);
    EXPECT_DOUBLE_EQ(style.letterSpacing, -0.123);
    EXPECT_DOUBLE_EQ(style.width, 100);
    EXPECT_EQ(style.clamp, 3);
    EXPECT_TRUE(style.pre);
}

// Unknown strings give no value rather than a default, and case matters. Each wrap must survive
// being written out and read back.
TEST(WebLineLayoutStyle, RawStrings) {
    EXPECT_EQ(Style::familyFromRaw("sans"), Style::Family::sans);
    EXPECT_EQ(Style::familyFromRaw("display"), Style::Family::display);
    EXPECT_EQ(Style::familyFromRaw("mono"), std::nullopt);
    EXPECT_EQ(Style::familyFromRaw("Sans"), std::nullopt);
    for (auto wrap : {Style::Wrap::pretty, Style::Wrap::wrap, Style::Wrap::balance})
        EXPECT_EQ(Style::wrapFromRaw(Style::rawValue(wrap)), wrap);
    // Greedy is a WebTextWrap but has no counterpart among these raw names.
    EXPECT_EQ(Style::wrapFromRaw("greedy"), std::nullopt);
}

TEST(WebLineLayoutWithoutRequester, ReadsMakeSlotsButAskNothing) {
    ManualRunLoop loop;
    WebLineLayout layout(loop);
    EXPECT_EQ(layout.lines("text", body()), std::nullopt);
    // The count of 0 shows that no flush was queued at all, not just that it found nothing to
    // send.
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    EXPECT_EQ(layout.slot("text", body())->lines(), std::nullopt);

    std::vector<Call> calls;
    layout.setRequester([&](Style style, std::vector<std::string> texts) {
        return scripted(&calls, &loop, style, std::move(texts));
    });
    // The slot exists by now but is neither answered nor in flight, so this read must still queue
    // its text.
    layout.lines("text", body());
    loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 1u) << "an unasked text is asked once a requester is there";
    // Answered so that no coroutine is left suspended with pointers to calls and loop when these
    // locals go away.
    calls[0].reply(echo(calls[0].texts));
    loop.runUntilIdle();
}

TEST(WebLineLayoutLifetime, AFlushAfterTheCacheIsGoneDoesNothing) {
    ManualRunLoop loop;
    int asked = 0;
    {
        WebLineLayout layout(loop);
        layout.setRequester([&](Style, std::vector<std::string> texts) -> Task<std::vector<Lines>> {
            ++asked;
            // The inner lambda is the coroutine and takes the texts as a parameter, which is moved
            // into its frame. A capture would live in the temporary lambda object and be gone by
            // the time the body ran.
            return [](std::vector<std::string> texts) -> Task<std::vector<Lines>> {
                co_return echo(texts);
            }(std::move(texts));
        });
        // Queues a flush on the loop, which outlives the layout. When the loop runs after this
        // block, the flush must notice that its layout is gone instead of touching it.
        layout.lines("text", body());
    }
    loop.runUntilIdle();
    EXPECT_EQ(asked, 0);
}

} // namespace
} // namespace quorin
