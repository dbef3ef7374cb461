/*
 * Checks that demo::randomUuid gives upper-case version 4 UUIDs, with 4 opening the third group
 * and 8, 9, A or B the fourth, and that two calls differ.
 */
#include "demo-engine/DemoIds.hpp"

#include <gtest/gtest.h>

#include <regex>

using namespace quorin;

TEST(DemoIds, FreshRowHashesAreRandomUpperCaseUuids) {
    const std::regex upper("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const auto first = demo::randomUuid();
    const auto second = demo::randomUuid();
    EXPECT_TRUE(std::regex_match(first, upper)) << first;
    EXPECT_TRUE(std::regex_match(second, upper)) << second;
    EXPECT_NE(first, second);
}
