// The native chrome record in the view environment: absent means the web look.
#include "design/NativeChrome.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

const NativeChrome mac{22, 15, 13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.06}, false, false};

TEST(NativeChromeTest, EnvironmentComparesItByValue) {
    ui::Environment a;
    ui::Environment b;
    setNativeChrome(a, mac);
    setNativeChrome(b, mac);
    EXPECT_EQ(a, b);
    NativeChrome smaller = mac;
    smaller.small = 12;
    setNativeChrome(b, smaller);
    EXPECT_NE(a, b);
    EXPECT_NE(a, ui::Environment{});
}

TEST(NativeChromeTest, ReadsBackWhatWasSetAndClears) {
    ui::Environment environment;
    EXPECT_EQ(nativeChrome(environment), nullptr);
    setNativeChrome(environment, mac);
    ASSERT_NE(nativeChrome(environment), nullptr);
    EXPECT_EQ(*nativeChrome(environment), mac);
    setNativeChrome(environment, std::nullopt);
    EXPECT_EQ(nativeChrome(environment), nullptr);
    EXPECT_EQ(environment, ui::Environment{});
}

} // namespace
} // namespace quorin
