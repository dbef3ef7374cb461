// The generated table holds exactly the rows of the data files it was made from.
#include "StyleTestSupport.hpp"

#include "platform/Files.hpp"
#include "platform/Json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing_styles;

namespace {

// The JSON data files are read again and compared with the built style table, field by field and
// in order. The test walks the files in the order of WebStyleData::sourceFiles, looks up the row
// for a key and passes its light and dark halves to expectHalf. That function turns JSON lists
// into colours and insets with the two small converters and compares numbers exactly, without
// tolerance. The count and the key sequence are compared last, so the table can have no rows
// beyond those of the files.
RGBA colour(const json::Json& value) {
    return {value.at(0).get<double>(), value.at(1).get<double>(), value.at(2).get<double>(),
            value.at(3).get<double>()};
}

// The list order is the member order of WebInsets, the same for padding and margin.
WebInsets insets(const json::Json& value) {
    return {value.at(0).get<double>(), value.at(1).get<double>(), value.at(2).get<double>(),
            value.at(3).get<double>()};
}

// Returns void because the ASSERT macros need that. A failed one leaves this function alone, so
// the caller goes on to the next half or row.
void expectHalf(const WebComputedStyle& got, const json::Json& want, const std::string& where) {
    // Adds the key and the half to failures reported below, which would otherwise name just a
    // field.
    SCOPED_TRACE(where);
    EXPECT_EQ(got.x, want.at("x").get<double>());
    EXPECT_EQ(got.y, want.at("y").get<double>());
    EXPECT_EQ(got.width, want.at("width").get<double>());
    EXPECT_EQ(got.height, want.at("height").get<double>());
    EXPECT_EQ(got.padding, insets(want.at("padding")));
    EXPECT_EQ(got.margin, insets(want.at("margin")));
    EXPECT_EQ(got.radius, want.at("radius").get<double>());
    EXPECT_EQ(got.background, colour(want.at("background")));
    const auto& gradient = want.at("gradient");
    // Both must have a gradient or both lack one; after this the code can read the JSON gradient
    // whenever the table has one.
    ASSERT_EQ(got.gradient.has_value(), !gradient.is_null());
    if (got.gradient) {
        EXPECT_EQ(got.gradient->angle, gradient.at("angle").get<double>());
        // The lengths have to match before the loop indexes both lists.
        ASSERT_EQ(got.gradient->stops.size(), gradient.at("stops").size());
        for (std::size_t i = 0; i < got.gradient->stops.size(); ++i)
            EXPECT_EQ(got.gradient->stops[i], colour(gradient.at("stops").at(i)));
    }
    const auto& shadows = want.at("shadows");
    ASSERT_EQ(got.shadows.size(), shadows.size());
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const auto& layer = shadows.at(i);
        // A layer is a list of six: four numbers, the colour at 4 and the inset flag at 5.
        EXPECT_EQ(got.shadows[i], (ShadowLayer{layer.at(0).get<double>(), layer.at(1).get<double>(),
                                               layer.at(2).get<double>(), layer.at(3).get<double>(),
                                               colour(layer.at(4)), layer.at(5).get<bool>()}))
            << "layer " << i;
    }
    EXPECT_EQ(got.borderWidth, want.at("borderWidth").get<double>());
    EXPECT_EQ(got.borderColor, colour(want.at("borderColor")));
    EXPECT_EQ(got.color, colour(want.at("color")));
    EXPECT_EQ(got.opacity, want.at("opacity").get<double>());
    const auto family = want.at("family").get<std::string>();
    // An unknown family name makes at() throw, which fails the test, so a new family must be added
    // here.
    const std::map<std::string, WebFontFamily> families{{"sans", WebFontFamily::sans},
                                                        {"display", WebFontFamily::display},
                                                        {"mono", WebFontFamily::mono},
                                                        {"system", WebFontFamily::system}};
    EXPECT_EQ(got.family, families.at(family));
    EXPECT_EQ(got.fontSize, want.at("fontSize").get<double>());
    EXPECT_EQ(got.fontWeight, want.at("fontWeight").get<double>());
    const auto& lineHeight = want.at("lineHeight");
    // A null in the file stands for a missing line height, which is different from a height of 0.
    EXPECT_EQ(got.lineHeight, lineHeight.is_null() ? std::nullopt : std::optional(lineHeight.get<double>()));
    EXPECT_EQ(got.letterSpacing, want.at("letterSpacing").get<double>());
    EXPECT_EQ(got.gap, want.at("gap").get<double>());
    EXPECT_EQ(got.backdropBlur, want.at("backdropBlur").get<double>());
}

// check_rows.py checks the count, order and fill steps of the files' keys; in file order, the
// table holds to them too.
TEST(StyleDataFiles, EveryRowOfEveryFileIsInTheTableUnchangedAndInFileOrder) {
    std::size_t rows = 0;
    std::vector<std::string> keys;
    for (auto file : WebStyleData::sourceFiles) {
        const auto document = json::parse(files::readAll(styleDataFolder() / std::string(file)));
        for (const auto& row : document.at("rows")) {
            const auto key = row.at("key").get<std::string>();
            keys.push_back(key);
            const auto* stored = WebStyles::find(key);
            // Ends the test at the first missing key, since the lines below read through the
            // pointer.
            ASSERT_NE(stored, nullptr) << key;
            expectHalf(stored->light, row.at("light"), key + " light");
            expectHalf(stored->dark, row.at("dark"), key + " dark");
            ++rows;
        }
    }
    // Finding the file rows proves that none is missing; the equal count proves that the table has
    // no others.
    EXPECT_EQ(rows, WebStyles::count());
    // Compares the sequence too, so the same rows in another order fail.
    EXPECT_TRUE(std::ranges::equal(WebStyles::keys(), keys));
    EXPECT_TRUE(hasRows("rows-01-09.json"));
}

} // namespace
