/*
 * Checks json::hasJsonForm, which tells whether a value can be written as JSON text. Strings and
 * keys must be UTF-8, numbers finite, binary and discarded values absent and the nesting within
 * json::maxDepth, at any level of the value.
 */
#include "platform/JsonForm.hpp"

#include "tests/support/DeepJson.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;
using json::Json;

TEST(JsonForm, WhatCanBeWrittenAsJson) {
    // Strings with a NUL inside are given their length, so the check must look past it: the \xff
    // behind a NUL is still found.
    const std::pair<Json, bool> cases[] = {
        {Json(nullptr), true},
        {Json(true), true},
        {Json(-3), true},
        {Json(18446744073709551615ull), true},
        {Json(2.5), true},
        {Json("text é"), true},
        {Json(std::string("a\0b\0", 4)), true},
        {Json{{std::string("\0", 1), std::string("\0\xff", 2)}}, false},
        {Json::object(), true},
        {Json{{"a", {1, "b", {{"c", nullptr}}}}}, true},
        {Json(std::nan("")), false},
        {Json(std::numeric_limits<double>::infinity()), false},
        {Json(std::string("\xff")), false},
        {Json{{"deep", {1, {{"x", -std::numeric_limits<double>::infinity()}}}}}, false},
        {Json{{std::string("\xc3\x28"), 1}}, false},
        {Json::binary({1, 2, 3}), false},
        {Json(Json::value_t::discarded), false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(json::hasJsonForm(value), expected) << value.type_name();
}

// Values nested deeper than a reader takes are not sent, and checking one never runs out of stack.
TEST(JsonForm, ValuesNestedDeeperThanTheBoundHaveNone) {
    for (const auto depth : quorin::testing::depthsAroundTheBound)
        EXPECT_EQ(json::hasJsonForm(quorin::testing::nestedValue(depth)), depth <= json::maxDepth) << depth;
    // The bound holds wherever the deep part sits.
    Json wrapped = {{"fine", 1}, {"deep", {1, quorin::testing::nestedValue(json::maxDepth - 1)}}};
    // The outer object and the array add a level each, so the whole is maxDepth + 1 deep.
    EXPECT_FALSE(json::hasJsonForm(wrapped));
    // Without the array only the object is added: 1 + (maxDepth - 1) is exactly the bound.
    wrapped["deep"] = quorin::testing::nestedValue(json::maxDepth - 1);
    EXPECT_TRUE(json::hasJsonForm(wrapped));
}
