/*
 * Checks the readers that turn one field of a JSON options value into a typed C++ value. Most
 * tests walk a table of rows: each row's value is wrapped under a key, read back, and compared
 * with the expected result, with the JSON printed on a mismatch. Unusable input does not throw; it
 * reads as std::nullopt, an empty text or a null pointer, depending on the reader. The tests share
 * no state and can run in any order.
 */
#include "shell/DesktopOptions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;
using json::Json;

namespace {

// Rounding goes towards minus infinity, not towards zero, so -0.5 reads as -1 where a plain cast
// would give 0.
TEST(DesktopOptions, IntOptionRoundsDownFiniteNumbersOnly) {
    // Finite numbers beyond the 64-bit signed range stop at its ends. Converting 1e300 straight to
    // an integer is undefined in C++, so the range has to be settled before the cast.
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    const struct {
        Json value;
        std::optional<std::int64_t> read;
    } cases[] = {
        {2.9, 2},
        {-0.5, -1},
        {7, 7},
        {-7, -7},
        {true, std::nullopt},
        {"3", std::nullopt},
        {nullptr, std::nullopt},
        {Json::array({1}), std::nullopt},
        {1e300, largest},
        {-1e300, smallest},
        {std::numeric_limits<std::uint64_t>::max(), largest},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(intOption(Json{{"count", row.value}}, "count"), row.read) << row.value.dump();
    // A missing key and options that are not an object at all both read as no value.
    EXPECT_EQ(intOption(Json::object(), "count"), std::nullopt);
    EXPECT_EQ(intOption(Json::array(), "count"), std::nullopt);
}

TEST(DesktopOptions, TextOptionCutsUserPerceivedCharacters) {
    // This is 18 bytes long, so two of them plus "x" cut at limit 2 must give 36 bytes. A limit
    // counted in bytes or code points would split the sequence.
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // one character
    // The row with the accent is written as two literals because a hex escape takes as many hex
    // digits as follow: "\x81a" would be read as one escape.
    const struct {
        Json value;
        std::size_t limit;
        std::string read;
    } cases[] = {
        {"hello", 3, "hel"},
        {"hello", 80, "hello"},
        {family + family + "x", 2, family + family},
        {"e\xCC\x81"
         "a",
         1, "e\xCC\x81"},
        {12, 80, ""},
        {true, 80, ""},
        {nullptr, 80, ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(textOption(Json{{"text", row.value}}, "text", row.limit), row.read) << row.value.dump();
    EXPECT_EQ(textOption(Json::object(), "text", 80), "");
}

TEST(DesktopOptions, ObjectOptionTakesObjectsOnly) {
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(objectOption(Json{{"patch", {{"a", 1}}}}, "patch"), (Json{{"a", 1}}));
    EXPECT_EQ(objectOption(Json{{"patch", Json::object()}}, "patch"), Json::object());
    for (const auto& other : {Json::array(), Json("x"), Json(1), Json(nullptr)})
        EXPECT_EQ(objectOption(Json{{"patch", other}}, "patch"), std::nullopt) << other.dump();
    EXPECT_EQ(objectOption(Json::object(), "patch"), std::nullopt);
}

// Whole numbers are widened to double and keep their sign, so -3 reads as -3.0. Booleans and
// numeric texts are not converted.
TEST(DesktopOptions, NumberOptionTakesFiniteNumbersOnly) {
    const struct {
        Json value;
        std::optional<double> read;
    } cases[] = {
        {2.5, 2.5},
        {-3, -3.0},
        {0, 0.0},
        {true, std::nullopt},
        {"4", std::nullopt},
        {nullptr, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(numberOption(Json{{"x", row.value}}, "x"), row.read) << row.value.dump();
    EXPECT_EQ(numberOption(Json::object(), "x"), std::nullopt);
}

TEST(DesktopOptions, BoolOptionTakesBooleansOnly) {
    EXPECT_EQ(boolOption(Json{{"on", true}}, "on"), true);
    // An empty optional does not equal false, so this tells a stored false from an unusable value.
    EXPECT_EQ(boolOption(Json{{"on", false}}, "on"), false);
    for (const auto& value : {Json(1), Json("true"), Json(nullptr)})
        EXPECT_EQ(boolOption(Json{{"on", value}}, "on"), std::nullopt) << value.dump();
    EXPECT_EQ(boolOption(Json::array(), "on"), std::nullopt);
}

// A path must start with exactly one slash, since a browser takes "//host" as another site. The
// long row has 601 characters and keeps the slash plus 499 letters.
TEST(DesktopOptions, PagePathOptionTakesInAppPathsCutTo500Characters) {
    const struct {
        Json value;
        std::optional<std::string> read;
    } cases[] = {
        {"/d/01HZ", "/d/01HZ"},
        {"/", "/"},
        {"/tasks?due=today#top", "/tasks?due=today#top"},
        {"//evil.example/x", std::nullopt},
        {"tasks", std::nullopt},
        {"", std::nullopt},
        {"/" + std::string(600, 'a'), "/" + std::string(499, 'a')},
        {5, std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(pagePathOption(Json{{"path", row.value}}, "path"), row.read) << row.value.dump();
}

// Position is kept as given, even when negative, while width and height are raised to at least 1:
// 0, 0.25 and -30 all become 1. One missing or non-numeric field discards the whole rectangle.
TEST(DesktopOptions, RectOptionNeedsFourFiniteNumbersAndIsAtLeastOnePoint) {
    const struct {
        Json value;
        std::optional<DesktopRect> read;
    } cases[] = {
        {{{"x", 10}, {"y", 20.5}, {"width", 30}, {"height", 40}}, DesktopRect{10, 20.5, 30, 40}},
        {{{"x", -5}, {"y", 0}, {"width", 0}, {"height", 0.25}}, DesktopRect{-5, 0, 1, 1}},
        {{{"x", 1}, {"y", 2}, {"width", -30}, {"height", 3}}, DesktopRect{1, 2, 1, 3}},
        {{{"x", 1}, {"y", 2}, {"width", 3}}, std::nullopt},
        {{{"x", true}, {"y", 2}, {"width", 3}, {"height", 4}}, std::nullopt},
        {{{"x", "1"}, {"y", 2}, {"width", 3}, {"height", 4}}, std::nullopt},
        {{{"x", 1}, {"y", 2}, {"width", std::numeric_limits<double>::infinity()}, {"height", 4}},
         std::nullopt},
        {Json::array({1, 2, 3, 4}), std::nullopt},
        {"0 0 10 10", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(rectOption(Json{{"rect", row.value}}, "rect"), row.read) << row.value.dump();
    EXPECT_EQ(rectOption(Json::object(), "rect"), std::nullopt);
}

// The result is a pointer, which separates an empty list (not null) from an unusable one (null). A
// single bad entry rejects the whole list.
TEST(DesktopOptions, ObjectListOptionNeedsEveryEntryToBeAnObject) {
    const Json options{{"files", Json::array({{{"name", "a"}}, Json::object()})},
                       {"mixed", Json::array({{{"name", "a"}}, "b"})},
                       {"empty", Json::array()},
                       {"single", {{"name", "a"}}}};
    const auto* files = objectListOption(options, "files");
    // Must stop the test here, because the next check dereferences the pointer.
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(*files, (Json::array_t{{{"name", "a"}}, Json::object()}));
    ASSERT_NE(objectListOption(options, "empty"), nullptr);
    EXPECT_TRUE(objectListOption(options, "empty")->empty());
    EXPECT_EQ(objectListOption(options, "mixed"), nullptr);
    EXPECT_EQ(objectListOption(options, "single"), nullptr);
    EXPECT_EQ(objectListOption(options, "missing"), nullptr);
}

// Missing padding, whitespace, line breaks, a data: prefix and the URL-safe "-" are each refused
// instead of being skipped or repaired.
TEST(DesktopOptions, BytesOptionTakesStrictBase64Only) {
    const struct {
        Json value;
        std::optional<std::string> read;
    } cases[] = {
        {"aGVsbG8=", "hello"},
        {"", ""},
        {"aGVsbG8", std::nullopt},
        {"aGVs\nbG8=", std::nullopt},
        {"aGVsbG8=\r\n", std::nullopt},
        {"aGVs bG8=", std::nullopt},
        {"data:text/plain;base64,aGVsbG8=", std::nullopt},
        {"aGVsbG8-", std::nullopt},
        {12, std::nullopt},
        {Json::array(), std::nullopt},
    };
    for (const auto& row : cases) {
        const auto read = bytesOption(Json{{"data", row.value}}, "data");
        EXPECT_EQ(read ? std::optional(toString(*read)) : std::nullopt, row.read) << row.value.dump();
    }
    EXPECT_EQ(bytesOption(Json::object(), "data"), std::nullopt);
}

} // namespace
