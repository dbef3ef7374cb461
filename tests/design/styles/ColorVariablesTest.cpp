// The colour variables of the web interface.
#include "design/styles/WebStyles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace quorin;

namespace {

// The table of colour variables is checked as a whole and then by name: its size, order and
// prefixes, chosen light and dark values, and lookups that must fail. WebStyles::vars gives the
// full list, and WebStyles::variable gives one pair or nothing. The prefix counts add up to the
// size, 30 + 4 + 7 + 1 = 42, so a name with a new prefix needs a new count here.
TEST(ColorVariables, FortyTwoNamesInByteOrder) {
    const auto vars = WebStyles::vars();
    ASSERT_EQ(vars.size(), 42u);
    EXPECT_TRUE(std::ranges::is_sorted(vars, std::ranges::less_equal{}, &WebColorVariable::name));
    // In sorted names equal ones are neighbours, so one pass finds a duplicate.
    EXPECT_EQ(std::ranges::adjacent_find(vars, {}, &WebColorVariable::name), vars.end());
    const auto prefixed = [&](std::string_view prefix) {
        return std::ranges::count_if(vars, [&](const auto& v) { return v.name.starts_with(prefix); });
    };
    EXPECT_EQ(prefixed("color-"), 30);
    EXPECT_EQ(prefixed("glass-"), 4);
    EXPECT_EQ(prefixed("mac-"), 7);
    EXPECT_EQ(prefixed("shadow-"), 1);
}

struct VariableCase {
    const char* name;
    RGBA light;
    RGBA dark;
};

class ColorVariableValues : public testing::TestWithParam<VariableCase> {};

TEST_P(ColorVariableValues, GivesBothValues) {
    const auto pair = WebStyles::variable(GetParam().name);
    // Must stop the test on an unknown name, because the next lines read through the optional.
    ASSERT_TRUE(pair.has_value()) << GetParam().name;
    EXPECT_EQ(pair->light, GetParam().light);
    EXPECT_EQ(pair->dark, GetParam().dark);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColorVariableValues,
    testing::Values(VariableCase{"color-ink", {24, 24, 27, 1}, {242, 242, 243, 1}},
                    VariableCase{"mac-selected-inactive", {0, 0, 0, 0.043}, {255, 255, 255, 0.055}},
                    VariableCase{"color-accent-strong", {11, 11, 12, 1}, {255, 255, 255, 1}},
                    VariableCase{"glass-active", {255, 255, 255, 0.85}, {255, 255, 255, 0.12}},
                    VariableCase{"glass-hover", {0, 0, 0, 0.05}, {255, 255, 255, 0.06}},
                    VariableCase{"color-accent", {31, 31, 34, 1}, {242, 242, 243, 1}},
                    VariableCase{"shadow-pop", {24, 24, 27, 1}, {242, 242, 243, 1}},
                    VariableCase{"color-warning", {138, 74, 7, 1}, {247, 180, 101, 1}}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "color-ink"
        // becomes "color_ink".
        std::string name = info.param.name;
        std::ranges::replace(name, '-', '_');
        return name;
    });

TEST(ColorVariables, InactiveSelectionHasTheLowestAlphas) {
    const auto vars = WebStyles::vars();
    // Takes a pointer to the light or dark member, so one search serves both halves.
    const auto lowest = [&](auto member) {
        return std::ranges::min(vars, {}, [&](const auto& v) { return (v.value.*member).a; }).name;
    };
    EXPECT_EQ(lowest(&ColorPair::light), "mac-selected-inactive");
    EXPECT_EQ(lowest(&ColorPair::dark), "mac-selected-inactive");
}

// Variables that share their values today must still be found under their own names; merging them
// would lose a name.
TEST(ColorVariables, EqualVariablesStaySeparate) {
    EXPECT_EQ(WebStyles::variable("color-accent"), WebStyles::variable("color-focus"));
    EXPECT_EQ(WebStyles::variable("color-accent-soft"), WebStyles::variable("color-surface-sunken"));
    EXPECT_EQ(WebStyles::variable("glass-edge"), WebStyles::variable("color-ink"));
    EXPECT_NE(WebStyles::variable("glass-hover")->dark, (RGBA{255, 255, 255, 0.07}));
}

// Lookup does not strip dashes or blanks, fold case, or accept a bare prefix.
TEST(ColorVariables, NamesAreExact) {
    for (const auto* name : {"--color-ink", "Color-Ink", "COLOR-INK", "ink", "color-ink ", "", "color-"})
        EXPECT_FALSE(WebStyles::variable(name).has_value()) << '"' << name << '"';
}

} // namespace
