#include "platform/Json.hpp"

#include <gtest/gtest.h>

using namespace quorin;

TEST(Json, IntegersRefuseFractionsBooleansAndText) {
    auto doc = json::parse(R"({"a": 2, "b": 2.5, "c": true, "d": "2", "e": 2.0, "f": -7, "g": 1e300})");
    EXPECT_EQ(json::requireInt64(doc, "a"), 2);
    EXPECT_EQ(json::requireInt64(doc, "e"), 2);
    EXPECT_EQ(json::requireInt64(doc, "f"), -7);
    for (const char* key : {"b", "c", "d", "g", "missing"})
        EXPECT_THROW(json::requireInt64(doc, key), json::JsonError) << key;
}

TEST(Json, ErrorsNameTheKeyPathNeverTheValue) {
    auto doc = json::parse(R"({"passphrase": 12345})");
    try {
        json::requireString(doc, "passphrase", "options");
        FAIL();
    } catch (const json::JsonError& e) {
        EXPECT_EQ(e.keyPath, "options.passphrase");
        EXPECT_EQ(std::string(e.what()).find("12345"), std::string::npos);
    }
}

TEST(Json, ParseRefusesTrailingTextAndNonFiniteNumbers) {
    for (const char* bad : {"{} x", "{", "NaN", "[Infinity]", "{\"a\": 1,}", "/* c */ {}"})
        EXPECT_THROW(json::parse(bad), json::JsonError) << bad;
    EXPECT_TRUE(json::parse("[1, 2]").is_array());
}

TEST(Json, OptionalMembersTreatNullAsAbsent) {
    auto doc = json::parse(R"({"a": null, "b": "x", "c": 3})");
    EXPECT_FALSE(json::optionalString(doc, "a"));
    EXPECT_FALSE(json::optionalString(doc, "zzz"));
    EXPECT_EQ(json::optionalString(doc, "b"), "x");
    EXPECT_THROW(json::optionalString(doc, "c"), json::JsonError);
    EXPECT_EQ(json::optionalInt64(doc, "c"), 3);
}
