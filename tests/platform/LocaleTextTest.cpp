#include "platform/LocaleText.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(LocaleText, UpperCasesOneWholeCharacter) {
    EXPECT_EQ(locale::upperFirstCharacter("just now"), "Just now");
    // An e with a combining acute accent is one character: both stay together.
    EXPECT_EQ(locale::upperFirstCharacter("e\xcc\x81t\xc3\xa9"), "E\xcc\x81t\xc3\xa9");
    // Language-independent: the dotless Turkish rule does not apply.
    EXPECT_EQ(locale::upperFirstCharacter("istanbul"), "Istanbul");
    // A sharp s grows to two letters.
    EXPECT_EQ(locale::upperFirstCharacter("\xc3\x9f"
                                          "a"),
              "SSa");
    EXPECT_EQ(locale::upperFirstCharacter("5 mins ago"), "5 mins ago");
    EXPECT_EQ(locale::upperFirstCharacter(""), "");
    EXPECT_EQ(locale::upperFirstCharacter("\xff\xfe"), "\xff\xfe");
}

TEST(LocaleText, GroupsDigitsAsTheLocaleDoes) {
    EXPECT_EQ(locale::groupedInteger(1234, "en_US"), "1,234");
    EXPECT_EQ(locale::groupedInteger(1234567, "de_DE"), "1.234.567");
    EXPECT_EQ(locale::groupedInteger(-2, "en_US"), "-2");
    EXPECT_EQ(locale::groupedInteger(999, "en_US"), "999");
}

TEST(LocaleText, YearsAreGregorianInTheZone) {
    // 2025-12-31 23:30 UTC.
    EXPECT_EQ(locale::gregorianYear(1767223800000.0, "UTC"), 2025);
    EXPECT_EQ(locale::gregorianYear(1767223800000.0, "Europe/Berlin"), 2026);
    // Far outside the calendars' range the instant is clamped, not undefined.
    EXPECT_GT(locale::gregorianYear(1e300, "UTC"), 200000);
    EXPECT_LT(locale::gregorianYear(-1e300, "UTC"), -200000);
}

TEST(LocaleText, SkeletonsPickTheLocalesPattern) {
    EXPECT_EQ(locale::skeletonDate(1767223800000.0, "yMMMd", "en_US", "UTC"), "Dec 31, 2025");
    EXPECT_EQ(locale::skeletonDate(1767223800000.0, "MMMd", "en_US", "Europe/Berlin"), "Jan 1");
    EXPECT_EQ(locale::skeletonDate(1767223800000.0, "MMMd", "de_DE", "UTC"), "31. Dez.");
}

} // namespace
