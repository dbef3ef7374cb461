/*
 * Checks how desktop settings are turned into what a double click on the title bar does, and that
 * stored action names are read back exactly.
 */
#include "screens/WindowTitleBar.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using WindowTitleBar::Action;

TEST(WindowTitleBarTest, ReadsTheDoubleClickSetting) {
    struct Case {
        std::optional<std::string_view> value;
        std::optional<bool> legacy;
        Action action;
    };
    // A recognised value wins over the legacy flag, as None with true shows. Names are
    // case-sensitive, so minimize is not recognised and the flag decides: true gives minimise,
    // false or absent gives zoom.
    const std::vector<Case> cases = {
        {"Minimize", std::nullopt, Action::minimize},
        {"None", true, Action::none},
        {"Maximize", true, Action::zoom},
        {"Fill", std::nullopt, Action::zoom},
        {std::nullopt, true, Action::minimize},
        {std::nullopt, std::nullopt, Action::zoom},
        {"Shade", false, Action::zoom},
        {"minimize", true, Action::minimize},
        {"minimize", false, Action::zoom},
    };
    for (const auto& each : cases)
        EXPECT_EQ(WindowTitleBar::action(each.value, each.legacy), each.action)
            << each.value.value_or("none given") << " " << each.legacy.value_or(false);
}

TEST(WindowTitleBarTest, ReadsGtksSetting) {
    // Settings outside the two window actions, the empty one included, do nothing; there is no
    // fallback to zoom here.
    const std::vector<std::pair<std::string_view, Action>> cases = {
        {"toggle-maximize", Action::zoom}, {"minimize", Action::minimize}, {"none", Action::none},
        {"lower", Action::none},           {"menu", Action::none},         {"", Action::none},
    };
    for (const auto& [setting, action] : cases)
        EXPECT_EQ(WindowTitleBar::actionFromGtkSetting(setting), action) << setting;
}

TEST(WindowTitleBarTest, RawValuesAreExact) {
    // Each action must survive being written and read, while a different case or an empty text is
    // refused.
    for (const auto action : {Action::zoom, Action::minimize, Action::none})
        EXPECT_EQ(WindowTitleBar::actionFromRaw(WindowTitleBar::rawValue(action)), action);
    EXPECT_EQ(WindowTitleBar::actionFromRaw("Minimize"), std::nullopt);
    EXPECT_EQ(WindowTitleBar::actionFromRaw(""), std::nullopt);
}

} // namespace
} // namespace quorin
