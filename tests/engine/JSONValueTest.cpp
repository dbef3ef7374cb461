// The untyped JSON value: what each JSON text becomes, how values compare and hash, and the
// round trip to typed records.
#include "engine/contract/ContractTypes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin::contract;

namespace {

// Takes the text through the same decode call that typed records use, so these tests cover parsing
// as well as the value itself.
JSONValue value(const char* text) {
    return decode<JSONValue>(text);
}

} // namespace

TEST(JSONValue, EachJSONKindBecomesItsCase) {
    EXPECT_EQ(value("true").boolean(), true);
    EXPECT_EQ(value("1").number(), 1.0);
    EXPECT_EQ(value("\"1\"").string(), "1");
    EXPECT_TRUE(value("{}").object() && value("{}").object()->empty());
    EXPECT_TRUE(value("[]").array() && value("[]").array()->empty());
    EXPECT_TRUE(value("null").isNull());
    // Nothing is converted between kinds: the text "1" gives no number and the number 1 gives no
    // string, so a caller has to ask for the kind the JSON really had.
    EXPECT_FALSE(value("\"1\"").number());
    EXPECT_FALSE(value("1").string());
    EXPECT_FALSE(value("0").boolean());
}

TEST(JSONValue, NumbersCompareAsDoubles) {
    EXPECT_EQ(value("1"), JSONValue(1.0));
    EXPECT_NE(value("1"), value("\"1\""));
    EXPECT_EQ(value("null"), JSONValue());
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    // The two zeros compare equal but differ in their sign bit, so a hash of the raw bits would
    // break the rule that equal values hash alike.
    EXPECT_EQ(hashValue(JSONValue(0.0)), hashValue(JSONValue(-0.0)));
    auto nan = JSONValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nan, nan);
}

TEST(JSONValue, ObjectsIgnoreMemberOrderArraysDoNot) {
    JSONValue::Object forward{{"a", JSONValue(1.0)}, {"b", JSONValue("x")}};
    JSONValue::Object backward;
    backward.emplace("b", JSONValue("x"));
    backward.emplace("a", JSONValue(1.0));
    EXPECT_EQ(JSONValue(forward), JSONValue(backward));
    EXPECT_EQ(hashValue(JSONValue(forward)), hashValue(JSONValue(backward)));
    EXPECT_EQ(value(R"({"a":1,"b":"x"})"), value(R"({"b":"x","a":1})"));
    EXPECT_NE(value("[1,2]"), value("[2,1]"));
    EXPECT_NE(hashValue(value("[1,2]")), hashValue(value("[2,1]")));
    // A member that holds null still counts: it is not the same as a member left out.
    EXPECT_NE(value(R"({"a":1})"), value(R"({"a":1,"b":null})"));
}

TEST(JSONValue, KindsHashApartEvenWithLikePayloads) {
    // An empty text, array or object has no contents to hash, so the kind itself has to go into
    // the hash to keep them apart.
    EXPECT_NE(hashValue(value("null")), hashValue(value("false")));
    EXPECT_NE(hashValue(value("[]")), hashValue(value("{}")));
    EXPECT_NE(hashValue(value("\"\"")), hashValue(value("[]")));
}

TEST(JSONValue, SubscriptReadsObjectMembersOnly) {
    EXPECT_EQ(value("[1]")["a"], nullptr);
    EXPECT_EQ(value(R"({"b":1})")["a"], nullptr);
    auto object = value(R"({"a":null})");
    // A null pointer stands for a missing member or for a value that is no object. A member
    // present with null gives a pointer to a null value, so the two can be told apart.
    ASSERT_NE(object["a"], nullptr);
    EXPECT_TRUE(object["a"]->isNull());
}

TEST(JSONValue, WritesWholeNumbersAsIntegersSoStrictReadersTakeThem) {
    EXPECT_EQ(encode(value(R"({"rev":1,"skipped":0,"x":2.5})")), R"({"rev":1,"skipped":0,"x":2.5})");
    // 2^53 still fits a double exactly and is written with all its digits. 1e300 is whole too but
    // keeps its exponent, and -0.0 keeps its sign.
    EXPECT_EQ(encode(JSONValue(9007199254740992.0)), "9007199254740992");
    EXPECT_EQ(encode(JSONValue(1e300)), "1e+300");
    EXPECT_EQ(encode(JSONValue(-0.0)), "-0.0");
    EXPECT_THROW(encode(JSONValue(std::numeric_limits<double>::infinity())), EncodeError);
}

TEST(JSONValue, ConvertsToAndFromRecordsThroughJSON) {
    NoteIdArgs args{.id = "n1"};
    auto json = JSONValue::from(args);
    EXPECT_EQ(json, value(R"({"id":"n1"})"));
    EXPECT_EQ(json.decode<NoteIdArgs>(), args);
    EXPECT_THROW(value("\"x\"").decode<NoteIdArgs>(), DecodeError);
    EXPECT_THROW(value(R"({"id":"n1"})").decode<ListWindow>(), DecodeError);
    EXPECT_EQ(value(R"({"start":3,"count":4})").decode<ListWindow>().count, 4);
}
