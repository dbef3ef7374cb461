/*
 * Checks parsing and typed member access in the json helpers. Malformed text, text nested too
 * deeply and members of the wrong type all surface as JsonError, which carries the path of the
 * key.
 */
#include "platform/Json.hpp"

#include "tests/support/DeepJson.hpp"

#include <gtest/gtest.h>

using namespace quorin;

TEST(Json, IntegersRefuseFractionsBooleansAndText) {
    auto doc = json::parse(R"({"a": 2, "b": 2.5, "c": true, "d": "2", "e": 2.0, "f": -7, "g": 1e300})");
    EXPECT_EQ(json::requireInt64(doc, "a"), 2);
    // 2.0 passes because it has no fraction. 1e300, refused below, is whole too but far outside 64
    // bits.
    EXPECT_EQ(json::requireInt64(doc, "e"), 2);
    EXPECT_EQ(json::requireInt64(doc, "f"), -7);
    for (const char* key : {"b", "c", "d", "g", "missing"})
        EXPECT_THROW(json::requireInt64(doc, key), json::JsonError) << key;
}

TEST(Json, ErrorsNameTheKeyPathNeverTheValue) {
    auto doc = json::parse(R"({"passphrase": 12345})");
    try {
        // The member is a number, so this throws; the last argument is the path put before the
        // key.
        json::requireString(doc, "passphrase", "options");
        FAIL();
    } catch (const json::JsonError& e) {
        EXPECT_EQ(e.keyPath, "options.passphrase");
        EXPECT_EQ(std::string(e.what()).find("12345"), std::string::npos);
    }
}

TEST(Json, ParseRefusesTrailingTextAndNonFiniteNumbers) {
    // Trailing commas and comments are included because lenient parsers let them pass.
    for (const char* bad : {"{} x", "{", "NaN", "[Infinity]", "{\"a\": 1,}", "/* c */ {}"})
        EXPECT_THROW(json::parse(bad), json::JsonError) << bad;
    EXPECT_TRUE(json::parse("[1, 2]").is_array());
}

TEST(Json, OptionalMembersTreatNullAsAbsent) {
    auto doc = json::parse(R"({"a": null, "b": "x", "c": 3})");
    EXPECT_FALSE(json::optionalString(doc, "a"));
    EXPECT_FALSE(json::optionalString(doc, "zzz"));
    EXPECT_EQ(json::optionalString(doc, "b"), "x");
    // Only null and a missing key count as absent; a value of the wrong type is still an error.
    EXPECT_THROW(json::optionalString(doc, "c"), json::JsonError);
    EXPECT_EQ(json::optionalInt64(doc, "c"), 3);
}

TEST(Json, ParseRefusesTextNestedDeeperThanTheBound) {
    for (const auto depth : quorin::testing::depthsAroundTheBound) {
        const auto text = quorin::testing::nestedText(depth);
        if (depth <= json::maxDepth) {
            // Text and bytes are separate overloads and must keep the same bound.
            EXPECT_EQ(json::parse(text), quorin::testing::nestedValue(depth)) << depth;
            EXPECT_EQ(json::parse(asBytes(text)).is_array(), true) << depth;
        } else {
            EXPECT_THROW(json::parse(text), json::JsonError) << depth;
            EXPECT_THROW(json::parse(asBytes(text)), json::JsonError) << depth;
        }
    }
    // Depth counts containers inside containers, not how many sit side by side.
    std::string wide = "[[]";
    // One inner array is there already, so the loop starts at 1 and adds 99,999 more, all at depth
    // two.
    for (int i = 1; i < 100'000; ++i)
        wide += ",[]";
    EXPECT_EQ(json::parse(wide + "]").size(), 100'000u);
}
