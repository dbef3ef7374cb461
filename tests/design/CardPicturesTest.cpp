// The card picture store: its keys, its switch, forgetting on a change, relief, and the queue
// that spreads redraws over frames.
#include "design/CardPictures.hpp"
#include "design/ShortestNumber.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorin {
namespace {

CardPictures::Picture pictureOf(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 255);
    return {ui::Image::fromRgba(width, height, rgba), {}};
}

TEST(CardPicturesTest, PictureKeysWriteEveryNumberWithAFractionalDigit) {
    const struct {
        const char* card;
        ui::Size size;
        double scale;
        ui::ColorScheme scheme;
        const char* key;
    } cases[] = {
        {"k", {240, 180}, 2, ui::ColorScheme::dark, "k|240.0x180.0|2.0|dark"},
        {"note|7", {212.5, 229.5}, 1, ui::ColorScheme::light, "note|7|212.5x229.5|1.0|light"},
        {"k", {0.1, 1e21}, 1.25, ui::ColorScheme::light, "k|0.1x1e+21|1.25|light"},
        {"k", {-0.0, 3}, 3, ui::ColorScheme::dark, "k|-0.0x3.0|3.0|dark"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardPictureKey(c.card, c.size, c.scale, c.scheme), c.key);
    EXPECT_EQ(roundTripNumber(1.0 / 3), "0.3333333333333333");
}

TEST(CardPicturesTest, OnlyAnExactZeroTurnsPicturesOff) {
    const struct {
        const char* value;
        bool enabled;
    } cases[] = {{nullptr, true}, {"", true},   {"0", false}, {"1", true},
                 {"false", true}, {"no", true}, {"00", true}, {" 0", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CardPictures::enabledFor(c.value), c.enabled) << (c.value ? c.value : "unset");
}

TEST(CardPicturesTest, AChangeToARecordedReadForgetsThatPictureAndBumpsTheCard) {
    ui::ManualTimerClock clock;
    CardPictures store(clock);
    ui::Observable<int> title(1);
    const auto& counter = store.change("card");
    store.store("card|a", "card", pictureOf(4, 4), {title.changes()});
    store.store("card|b", "card", pictureOf(4, 4), {});
    EXPECT_EQ(store.drawn(), 2);
    EXPECT_EQ(store.memory(), 2u * 4 * 16);

    title.set(2);
    EXPECT_TRUE(store.picture("card|a")) << "forgotten on a later turn, not inside the change";
    clock.advance(0);
    EXPECT_FALSE(store.picture("card|a"));
    EXPECT_TRUE(store.picture("card|b"));
    EXPECT_EQ(counter.peek(), 1);

    title.set(3);
    clock.advance(0);
    EXPECT_EQ(counter.peek(), 1) << "a forgotten picture's reads are no longer watched";
}

TEST(CardPicturesTest, ForgettingACardWithoutACounterMakesNone) {
    ui::ManualTimerClock clock;
    CardPictures store(clock);
    store.store("other|a", "other", pictureOf(2, 2), {});
    store.forgetPicture("other|a", "other");
    EXPECT_FALSE(store.picture("other|a"));
    EXPECT_EQ(store.changeCount(), 0u);
}

TEST(CardPicturesTest, ReliefDropsEveryPictureAndTheCountersOnlyAboveTwentyThousand) {
    for (const std::size_t counters : {std::size_t(20'000), std::size_t(20'001)}) {
        ui::ManualTimerClock clock;
        CardPictures store(clock);
        for (std::size_t i = 0; i < counters; ++i)
            store.change("card" + std::to_string(i));
        store.store("card0|a", "card0", pictureOf(8, 8), {});
        store.relieve();
        EXPECT_FALSE(store.picture("card0|a"));
        EXPECT_EQ(store.memory(), 0u);
        EXPECT_EQ(store.drawn(), 1);
        EXPECT_EQ(store.changeCount(), counters == 20'000 ? 20'000u : 0u) << counters;
    }
}

TEST(CardPicturesTest, ThePixelBudgetEvictsTheOldestPictures) {
    ui::ManualTimerClock clock;
    CardPictures store(clock);
    // 2048 × 2048 × 4 bytes is 16 MiB: six fit in 96 MiB, the seventh pushes out the first.
    for (int i = 0; i < 7; ++i)
        store.store("k" + std::to_string(i), "k", pictureOf(2048, 2048), {});
    EXPECT_FALSE(store.picture("k0"));
    EXPECT_TRUE(store.picture("k6"));
    EXPECT_LE(store.memory(), CardPictures::costLimit);
}

TEST(CardPicturesTest, RedrawsRunInOrderAtMostOnePerSixteenMilliseconds) {
    ui::ManualTimerClock clock;
    CardPictures store(clock);
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i)
        store.scheduleRedraw([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    clock.advance(0);
    EXPECT_EQ(ran, (std::vector<int>{0}));
    clock.advance(0.015);
    EXPECT_EQ(ran, (std::vector<int>{0}));
    clock.advance(0.001);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    store.scheduleRedraw([&ran] { ran.push_back(3); });
    clock.advance(0.016);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    clock.advance(0.016);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    clock.advance(1);
    EXPECT_EQ(clock.pendingTimers(), 0u) << "the drain ends once the queue is empty";
    store.scheduleRedraw([&ran] { ran.push_back(4); });
    clock.advance(0);
    EXPECT_EQ(ran.back(), 4) << "a later redraw starts a new drain at once";
}

} // namespace
} // namespace quorin
