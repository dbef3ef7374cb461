#include "shell/DesktopOptions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;
using json::Json;

namespace {

TEST(DesktopOptions, IntOptionRoundsDownFiniteNumbersOnly) {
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
    EXPECT_EQ(intOption(Json::object(), "count"), std::nullopt);
    EXPECT_EQ(intOption(Json::array(), "count"), std::nullopt);
}

TEST(DesktopOptions, TextOptionCutsUserPerceivedCharacters) {
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // one character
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
    EXPECT_EQ(objectOption(Json{{"patch", {{"a", 1}}}}, "patch"), (Json{{"a", 1}}));
    EXPECT_EQ(objectOption(Json{{"patch", Json::object()}}, "patch"), Json::object());
    for (const auto& other : {Json::array(), Json("x"), Json(1), Json(nullptr)})
        EXPECT_EQ(objectOption(Json{{"patch", other}}, "patch"), std::nullopt) << other.dump();
    EXPECT_EQ(objectOption(Json::object(), "patch"), std::nullopt);
}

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
    EXPECT_EQ(boolOption(Json{{"on", false}}, "on"), false);
    for (const auto& value : {Json(1), Json("true"), Json(nullptr)})
        EXPECT_EQ(boolOption(Json{{"on", value}}, "on"), std::nullopt) << value.dump();
    EXPECT_EQ(boolOption(Json::array(), "on"), std::nullopt);
}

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

} // namespace
