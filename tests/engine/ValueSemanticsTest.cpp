// Equality and hashing of contract values: text by canonical equivalence, numbers by IEEE,
// dictionaries without regard to order, and fields fed to the hash in declaration order.
#include "engine/contract/ContractTypes.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin::contract;

namespace {

// The accented e is one code point, U+00E9, which takes two bytes in UTF-8, so this text has five
// bytes.
const std::string precomposed = "Caf\u00e9";
// The same letter as a plain e followed by the combining acute accent U+0301: six bytes, so a byte
// comparison tells the two texts apart.
const std::string decomposed = "Cafe\u0301";

CardCover cover(std::string kind, std::optional<std::string> value) {
    return CardCover{.kind = std::move(kind), .value = std::move(value)};
}

} // namespace

TEST(ValueSemantics, CanonicallyEquivalentTextsAreEqualAndHashAlike) {
    // std::string compares bytes. This guards the test itself: were the two constants equal, the
    // checks below would prove nothing.
    EXPECT_NE(precomposed, decomposed);
    EXPECT_EQ(cover(precomposed, {}), cover(decomposed, {}));
    EXPECT_EQ(hashValue(cover(precomposed, {})), hashValue(cover(decomposed, {})));
    EXPECT_NE(cover("Cafe", {}), cover(decomposed, {}));
    EXPECT_TRUE(textEqual("\u212A", "K"));
    // The Kelvin sign U+212A is canonically equivalent to K, and finding a case by its wire text
    // uses the same equivalence as comparing texts.
    EXPECT_EQ(fromRawValue<GateField::Kind>("recovery\u212Aey"), GateField::Kind::recoveryKey);
}

TEST(ValueSemantics, TextsAroundNulBytesStillCompareWhole) {
    // The lengths are passed because a string built from the bare literal would end at the NUL,
    // and the a and b after it would be lost. Two bytes for the accented letter, the NUL and one
    // letter make 4.
    EXPECT_FALSE(textEqual(std::string("\u00e9\0a", 4), std::string("\u00e9\0b", 4)));
    EXPECT_TRUE(textEqual(std::string("\u00e9\0a", 4), std::string("e\u0301\0a", 5)));
}

TEST(ValueSemantics, AbsentAndEmptyTextsDiffer) {
    EXPECT_NE(cover("k", std::nullopt), cover("k", ""));
    EXPECT_NE(hashValue(cover("k", std::nullopt)), hashValue(cover("k", "")));
}

TEST(ValueSemantics, NumbersFollowIEEE) {
    GateDevice zero{.id = "d", .label = "", .lastSeenAt = 0.0};
    GateDevice negativeZero{.id = "d", .label = "", .lastSeenAt = -0.0};
    EXPECT_EQ(zero, negativeZero);
    // Equal values must hash alike, although the two zeros differ in their sign bit; hashing the
    // raw bytes of the double would break this.
    EXPECT_EQ(hashValue(zero), hashValue(negativeZero));
    GateDevice nan{.id = "d", .label = "", .lastSeenAt = std::numeric_limits<double>::quiet_NaN()};
    // NaN is unequal to itself, so a record that holds one is not equal to itself either.
    EXPECT_NE(nan, nan);
}

TEST(ValueSemantics, DictionariesIgnoreOrderAndNeedEqualValues) {
    EngineError a{.code = "c", .message = "m", .data = std::map<std::string, JSONValue>{}};
    EngineError b = a;
    a.data->emplace("x", JSONValue(1.0));
    a.data->emplace("y", JSONValue("z"));
    b.data->emplace("y", JSONValue("z"));
    b.data->emplace("x", JSONValue(1.0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    (*b.data)["x"] = JSONValue(2.0);
    EXPECT_NE(a, b);

    // std::map compares its keys by bytes and treats these two as different, so equality and hash
    // have to apply canonical equivalence to the keys themselves.
    EngineError decomposedKey{.code = "c", .message = "m", .data = std::map<std::string, JSONValue>{}};
    EngineError precomposedKey = decomposedKey;
    decomposedKey.data->emplace(decomposed, JSONValue());
    precomposedKey.data->emplace(precomposed, JSONValue());
    EXPECT_EQ(decomposedKey, precomposedKey);
    EXPECT_EQ(hashValue(decomposedKey), hashValue(precomposedKey));
}

TEST(ValueSemantics, ArraysKeepOrderAndCount) {
    TextLayoutResult ab{.lines = {{"a", "b"}}};
    TextLayoutResult ba{.lines = {{"b", "a"}}};
    EXPECT_NE(ab, ba);
    EXPECT_NE(hashValue(ab), hashValue(ba));
    // No lines at all differs from one line that holds a single empty text.
    EXPECT_NE((TextLayoutResult{.lines = {}}), (TextLayoutResult{.lines = {{""}}}));
}

TEST(ValueSemantics, RecordsFeedTheirFieldsInDeclarationOrder) {
    // Two lines, the first with two one-letter texts and the second empty: the count 2, then
    // the count 2 and the two texts, then the count 0.
    Hasher expected;
    expected.combine(std::uint64_t{2});
    expected.combine(std::uint64_t{2});
    hashText(expected, "a");
    hashText(expected, "b");
    expected.combine(std::uint64_t{0});
    EXPECT_EQ(hashValue(TextLayoutResult{.lines = {{"a", "b"}, {}}}), expected.finalize());

    Hasher optional;
    hashText(optional, "color");
    // The byte 1 marks the value as present and goes in before its text, which lets an absent
    // value and an empty one hash differently.
    optional.combineByte(1);
    hashText(optional, "red");
    EXPECT_EQ(hashValue(cover("color", "red")), optional.finalize());
}

TEST(ValueSemantics, EnumerationsHashAsTheirWireText) {
    Hasher expected;
    hashText(expected, "conflict");
    EXPECT_EQ(hashValue(SyncMark::conflict), expected.finalize());
}

TEST(ValueSemantics, PatchesCompareByCaseAndValue) {
    using P = Patch<std::string>;
    EXPECT_NE(P::keep(), P::clear());
    EXPECT_TRUE(equal(P::set("a"), P::set("a")));
    EXPECT_FALSE(equal(P::set(""), P::keep()));
    EXPECT_FALSE(equal(P::keep(), P::clear()));
    EXPECT_NE(hashValue(P::keep()), hashValue(P::clear()));
    EXPECT_NE(hashValue(P::set("")), hashValue(P::clear()));
    // An empty optional turns into keep, not clear, so clearing has to be asked for by name.
    EXPECT_TRUE(P(std::nullopt).isKeep());
    EXPECT_TRUE(P(std::optional<std::string>()).isKeep());
    EXPECT_EQ(P(std::optional<std::string>("x")).value(), "x");
    EXPECT_FALSE(P::clear().value());
}

TEST(Hasher, CopiesContinueIndependentlyAndFinalizingLeavesTheState) {
    Hasher hasher;
    hasher.combineBytes("abc", 3);
    Hasher copy = hasher;
    auto before = hasher.finalize();
    EXPECT_EQ(hasher.finalize(), before);
    copy.combineByte(1);
    EXPECT_NE(copy.finalize(), before);
    EXPECT_EQ(hasher.finalize(), before);
}

TEST(Hasher, FeedingInPiecesEqualsFeedingAtOnce) {
    const std::string text = "the quick brown fox jumps";
    Hasher whole;
    whole.combineBytes(text.data(), text.size());
    Hasher pieces;
    // One call per byte, 25 in all: the result must not depend on where the input is cut.
    for (char c : text)
        pieces.combineBytes(&c, 1);
    EXPECT_EQ(whole.finalize(), pieces.finalize());
    Hasher shorter;
    shorter.combineBytes(text.data(), text.size() - 1);
    EXPECT_NE(whole.finalize(), shorter.finalize());
}
