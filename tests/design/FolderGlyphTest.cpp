// The folder glyph: its size by kind, its colour fallback, the paper's outline in light only,
// and goldens of every kind in both schemes and three colours.
//
// Goldens live in tests/design/fixtures/folder-glyph-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='FolderGlyphGolden*'
// and look at the new pictures before committing them.
#include "design/FolderGlyph.hpp"
#include "design/UiColors.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using Kind = FolderGlyph::Kind;

ui::Picture drawn(const FolderGlyph& glyph, ColorScheme scheme, double scale = 1) {
    ui::Environment environment;
    environment.colorScheme = scheme;
    const ui::Placed placed = ui::layout(glyph.body(), {std::nullopt, std::nullopt}, environment);
    return ui::Picture::render(ui::draw(placed), placed.frame.size, scale);
}

TEST(FolderGlyphTest, TheWidthFollowsTheKind) {
    EXPECT_DOUBLE_EQ(FolderGlyph(std::nullopt, 22, Kind::notes).width(), 24);
    EXPECT_DOUBLE_EQ(FolderGlyph(std::nullopt, 22, Kind::empty).width(), 24);
    EXPECT_DOUBLE_EQ(FolderGlyph(std::nullopt, 22, Kind::stack).width(), 20);
    const ui::Placed placed = ui::layout(FolderGlyph("red", 22, Kind::stack).body(), {100, 100});
    EXPECT_EQ(placed.frame.size, (ui::Size{20, 22}));
}

TEST(FolderGlyphTest, UnknownOrAbsentColoursAreSky) {
    EXPECT_EQ(FolderGlyph(std::nullopt, 22, Kind::notes).color.id, "sky");
    EXPECT_EQ(FolderGlyph("no-such-colour", 22, Kind::notes).color.id, "sky");
    EXPECT_EQ(FolderGlyph("red", 22, Kind::notes).color.id, "red");
    // An earlier edition's name reaches its colour.
    EXPECT_EQ(FolderGlyph("deco", 22, Kind::notes).color.id, "red");
}

TEST(FolderGlyphTest, OnlyTheDarkSchemeTakesTheDarkTints) {
    const RGBA sky = FolderGlyph(std::nullopt, 22, Kind::notes).color.color;
    const auto light = FolderGlyph::tints(sky, ColorScheme::light);
    const auto dark = FolderGlyph::tints(sky, ColorScheme::dark);
    EXPECT_EQ(light.paper, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(dark.paper, (RGBA{217, 217, 222, 1}));
    // The dark back is darker than the light one, both tinted towards the folder's blue.
    EXPECT_LT(dark.backStart.r + dark.backStart.g + dark.backStart.b,
              light.backStart.r + light.backStart.g + light.backStart.b);
    EXPECT_GT(light.backEnd.b, light.backEnd.r);
    EXPECT_GT(dark.pocketTop.b, dark.pocketTop.r);
}

TEST(FolderGlyphTest, ThePaperIsOutlinedInTheLightSchemeOnly) {
    // At 220 points one design unit is one point: the paper's left edge is at x = 40, y 32 to 152.
    const FolderGlyph glyph("sky", 220, Kind::notes);
    const ui::Pixel lightEdge = drawn(glyph, ColorScheme::light).pixel(40, 60);
    const ui::Pixel lightInside = drawn(glyph, ColorScheme::light).pixel(60, 60);
    EXPECT_EQ(lightInside, (ui::Pixel{255, 255, 255, 255}));
    EXPECT_LT(lightEdge.red, 245);
    const ui::Pixel darkEdge = drawn(glyph, ColorScheme::dark).pixel(41, 60);
    EXPECT_EQ(darkEdge, (ui::Pixel{217, 217, 222, 255}));
    // The empty folder has no paper: the back shows there.
    EXPECT_NE(drawn(FolderGlyph("sky", 220, Kind::empty), ColorScheme::light).pixel(60, 60),
              (ui::Pixel{255, 255, 255, 255}));
}

TEST(FolderGlyphGoldenTest, EveryKindInBothSchemesAndThreeColours) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        ui::DisplayList page;
        const ui::Size size{3 * 3 * 56 + 16, 72};
        page.fill({{}, size}, dark ? ui::Color{28, 28, 30, 1} : ui::Color{255, 255, 255, 1});
        double x = 16;
        for (const char* colour : {"sky", "red", "green"})
            for (const Kind kind : {Kind::notes, Kind::stack, Kind::empty}) {
                ui::Environment environment;
                environment.colorScheme = scheme;
                const ui::Placed placed = ui::layout(FolderGlyph(colour, 44, kind).body(),
                                                     {std::nullopt, std::nullopt}, environment);
                page.add(ui::TransformCommand{
                    {x, 14}, 0, 1, 1, {}, std::make_shared<const ui::DisplayList>(ui::draw(placed))});
                x += 56;
            }
        EXPECT_TRUE(ui::testing::matchesGolden(ui::Picture::render(page, size, 2),
                                               std::string("folder-glyph-") + (dark ? "dark" : "light")));
    }
}

} // namespace
} // namespace quorin
