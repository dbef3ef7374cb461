// Strict reading and writing of the contract's field kinds.
#include "engine/contract/ContractTypes.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin::contract;

namespace {

// Hands back the message of the DecodeError, or the word "decoded" when nothing was thrown, so one
// string comparison covers both outcomes. An exception of another type isn't caught here and fails
// the test that called it.
template <class T> std::string failure(const char* text) {
    try {
        decode<T>(text);
    } catch (const DecodeError& error) {
        return error.what();
    }
    return "decoded";
}

} // namespace

TEST(Coding, IntegersRefuseFractionsBooleansTextAndOverflow) {
    // 1e300 is a whole number, yet it gets the same answer as 2.5 or a string: the kind is
    // refused, not the range.
    for (const char* bad : {"2.5", "true", "\"2\"", "1e300", "null"})
        EXPECT_EQ(failure<std::int64_t>(bad), "expected an integer") << bad;
    // One above the largest 64-bit value. Written as plain digits it counts as an integer, so the
    // range is what gets reported.
    EXPECT_EQ(failure<std::int64_t>("9223372036854775808"), "integer out of range");
    EXPECT_EQ(decode<std::int64_t>("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(decode<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // A fraction of zero still counts as whole: 3.0 reads as 3, while 2.5 above is refused.
    EXPECT_EQ(decode<std::int64_t>("3.0"), 3);
}

TEST(Coding, NumbersBooleansAndTextsKeepToTheirKinds) {
    EXPECT_EQ(decode<double>("7"), 7.0);
    EXPECT_EQ(decode<double>("0.25"), 0.25);
    EXPECT_EQ(failure<double>("\"1\""), "expected a number");
    EXPECT_EQ(failure<double>("false"), "expected a number");
    EXPECT_EQ(failure<bool>("1"), "expected a boolean");
    EXPECT_EQ(failure<bool>("\"true\""), "expected a boolean");
    EXPECT_EQ(failure<std::string>("1"), "expected a string");
}

TEST(Coding, OnlyNumbersThatAreNotFiniteFailToEncode) {
    TextLayoutResult fine{.lines = {{"a"}}};
    EXPECT_NO_THROW(encode(fine));
    GateDevice device{.id = "d", .label = "Mac", .lastSeenAt = std::numeric_limits<double>::quiet_NaN()};
    try {
        encode(device);
        // Reached when encode returns normally, which would mean a NaN had been written.
        FAIL();
    } catch (const EncodeError& error) {
        EXPECT_EQ(error.path, "lastSeenAt");
    }
}

TEST(Coding, PathsCountArrayElementsAndNameDictionaryKeys) {
    // The first action is complete and the second has no style, so the index in the path counts
    // from zero: actions[1].
    EXPECT_EQ(failure<GateChangedEvent>(R"({"title":"","message":"","busy":false,"fields":[],
        "actions":[{"id":"a","label":"A","style":"primary","enabled":true},{"id":"b","label":"B","enabled":true}]})"),
              "actions[1].style: missing");
    EXPECT_EQ(failure<EngineError>(R"({"code":"c","message":"m","data":{"k":1}, "data2":3})"), "decoded");
}

TEST(Coding, UnknownEnumerationWordsNeverShowInTheError) {
    // Comparing the whole message proves that the refused word isn't echoed anywhere in it.
    auto text = failure<GateAction>(R"({"id":"a","label":"A","style":"hunter2","enabled":true})");
    EXPECT_EQ(text, "style: not a case of GateAction.Style");
    // A value of the wrong JSON kind is reported as such, not as an unknown word.
    EXPECT_EQ(failure<GateAction>(R"({"id":"a","label":"A","style":7,"enabled":true})"),
              "style: expected a string");
}

TEST(Coding, KeysMatchAsCanonicallyEquivalentText) {
    // U+212A KELVIN SIGN decomposes to the letter K.
    auto field =
        decode<GateField>("{\"id\":\"k\",\"kind\":\"recovery\u212Aey\",\"label\":\"\",\"placeholder\":\"\"}");
    // Here the Kelvin sign stands in a value, an enumeration word; below it stands in an object
    // key. Both must match the plain K.
    EXPECT_EQ(field.kind, GateField::Kind::recoveryKey);
    auto info = decode<E2eeGateInfo>(
        "{\"view\":\"v\",\"methods\":[],\"methodsAdded\":[],\"recovery\u212Aey\":\"r\"}");
    EXPECT_EQ(info.recoveryKey, "r");
}

TEST(Coding, TextThatIsNoJSONFailsAtTheRoot) {
    EXPECT_EQ(failure<SpaceArgs>("{"), "not valid JSON");
    EXPECT_EQ(failure<SpaceArgs>("{} {}"), "not valid JSON");
    EXPECT_EQ(failure<JSONValue>("6e66666"), "not valid JSON");
    // The number is too large for a double, so parsing itself fails. The message therefore carries
    // no lastSeenAt path, although the number sits under that key.
    EXPECT_EQ(failure<GateDevice>(R"({"id":"d","label":"","lastSeenAt":-1e400})"), "not valid JSON");
}

TEST(Coding, InvalidUTF8IsReplacedWhenWriting) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\xffb"
    // would be read as one escape. The expected text below is split for the same reason.
    NoteIdArgs args{.id = std::string("a\xff") + "b"};
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character; the valid letters on either
    // side are kept.
    EXPECT_EQ(encode(args), "{\"id\":\"a\xEF\xBF\xBD"
                            "b\"}");
}
