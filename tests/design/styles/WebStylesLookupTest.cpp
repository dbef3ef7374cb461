// Looking rows up by key: literal keys, composed keys, misses and the phone look.
#include "StyleTestSupport.hpp"

#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace quorin;
using namespace quorin::testing_styles;

namespace {

// Collects the log lines of the style table while it lives.
class LogCapture {
  public:
    // The sink holds a pointer to this object, so a capture must stay where it was built while the
    // sink is set. The sink that was there before is kept and put back by the destructor.
    LogCapture() {
        previous = Log::setSink([this](const LogRecord& record) {
            if (record.subsystem == "design") lines.emplace_back(record.message);
        });
    }
    ~LogCapture() { Log::setSink(previous); }

    // Messages are copied into strings of their own, so a test can read them after the log call is
    // over.
    std::vector<std::string> lines;

  private:
    LogSink previous;
};

TEST(WebStylesLookup, NamedAndFindGiveTheSameStoredRow) {
    const auto* found = WebStyles::find("button.primary.md");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &WebStyles::named("button.primary.md"));
    EXPECT_EQ(found->light.x, 16);
}

// Each wrong key is one small step from a real one: another case, a trailing space, a missing or
// extra segment, a stray dot.
TEST(WebStylesLookup, UnknownKeysAnswerNothingAndAreLoggedOnce) {
    LogCapture capture;
    for (const auto* key : {"", "Button.primary.md", "button.primary.md ", "button.primary",
                            "button.primary.lg", "zzz", "acct.caps.", ".acct.caps"})
        EXPECT_EQ(WebStyles::find(key), nullptr) << '"' << key << '"';
    EXPECT_EQ(WebStyles::find("button.primary.lg"), nullptr);
    EXPECT_EQ(WebStyles::find("button.primary.lg"), nullptr);
    // Eight different keys were missed in the loop. The two repeats of "button.primary.lg" add no
    // line, so the last line is still the one for ".acct.caps".
    EXPECT_EQ(capture.lines.size(), 8u);
    EXPECT_NE(capture.lines.back().find(".acct.caps"), std::string::npos);
}

TEST(WebStylesLookup, EveryKeyFindsItsOwnRow) {
    const auto keys = WebStyles::keys();
    ASSERT_EQ(keys.size(), WebStyles::count());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The copy holds the same characters at another address, so the lookup has to compare text
        // and not pointers.
        const std::string copy(keys[i]);
        const auto* row = WebStyles::find(copy);
        ASSERT_NE(row, nullptr) << copy;
        EXPECT_EQ(row, WebStyles::find(keys[i]));
        // Neighbouring keys must lead to different rows, which a lookup that is off by one place
        // would break.
        if (i > 0) {
            EXPECT_NE(row, WebStyles::find(keys[i - 1])) << copy;
        }
    }
}

TEST(WebStylesLookup, PhoneLookFallsBackToThePlainRow) {
    LogCapture capture;
    // The table has no "phone.acct.caps", so the plain row answers. The missed phone key must not
    // be logged, because falling back is the normal path.
    const auto* plain = WebStyles::findPhoneLook("acct.caps");
    EXPECT_EQ(plain, &WebStyles::named("acct.caps"));
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_EQ(WebStyles::findPhoneLook("acct.nothing"), nullptr);
    EXPECT_EQ(capture.lines.size(), 1u);
    // With "phone." in front, this key would have 66 characters, twice the 33 that WholeTable
    // allows. It comes after the line count, so whatever it logs doesn't matter here.
    const std::string tooLong(60, 'a');
    EXPECT_EQ(WebStyles::findPhoneLook(tooLong), nullptr);
}

TEST(WebStylesLookup, PhoneLookPrefersThePhoneRow) {
    if (!hasRows("rows-10-24.json")) GTEST_SKIP() << "needs the phone rows of fill steps 19 to 24";
    const auto* phone = WebStyles::findPhoneLook("ai.answer");
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone, WebStyles::find("phone.ai.answer"));
    EXPECT_NE(phone, &WebStyles::named("ai.answer"));
}

TEST(WebStylesLookup, RowsShareTheirShadowAndStopLists) {
    const auto& md = WebStyles::named("button.danger.md");
    const auto& sm = WebStyles::named("button.danger.sm");
    // Comparing data() checks that both rows point at the same list, not merely at equal ones.
    EXPECT_EQ(md.light.shadows.data(), sm.light.shadows.data());
    EXPECT_EQ(md.dark.gradient->stops.data(), sm.dark.gradient->stops.data());
    // A copy of the row shares the lists of the stored one.
    const WebStylePair copy = WebStyles::named("ai.answer");
    EXPECT_EQ(copy.light.shadows.data(), WebStyles::named("ai.answer").light.shadows.data());
}

TEST(WebStylesLookup, ThreadsReadingAtOnceSeeOneTable) {
    // The vector has its full size before a thread starts, and each thread writes only its own
    // element, so no lock is needed. The joins come before the first read.
    std::vector<const WebStylePair*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = WebStyles::find("frame.window"); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* row : seen)
        EXPECT_EQ(row, &WebStyles::named("frame.window"));
}

TEST(WebStylesLookup, PadAndTouchSide) {
    // Both asserts are settled while compiling. With isPad false, touchSide hands back what it was
    // given, fractions and negative values included.
    static_assert(!WebStyles::isPad);
    static_assert(WebStyles::touchSide(17) == 17);
    EXPECT_EQ(WebStyles::touchSide(0.5), 0.5);
    EXPECT_EQ(WebStyles::touchSide(-3.25), -3.25);
}

} // namespace
