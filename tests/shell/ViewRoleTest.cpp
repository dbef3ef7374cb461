/*
 * Checks that each view role survives the trip to its name and back, and that near misses, such as
 * another letter case, name no role.
 */
#include "shell/ViewRole.hpp"

#include <gtest/gtest.h>

using namespace quorin;

TEST(ViewRole, OnlyTheFiveNamesMakeARole) {
    for (auto role :
         {ViewRole::main, ViewRole::runner, ViewRole::quickAdd, ViewRole::floating, ViewRole::menuNote})
        EXPECT_EQ(viewRoleNamed(viewRoleName(role)), role);
    EXPECT_EQ(viewRoleName(ViewRole::floating), "float");
    EXPECT_EQ(viewRoleNamed("menuNote"), ViewRole::menuNote);
    for (auto name : {"Main", "", "floating", "menunote", " main"})
        EXPECT_EQ(viewRoleNamed(name), std::nullopt) << name;
}
