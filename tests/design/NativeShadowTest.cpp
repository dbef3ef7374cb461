// Native elevation shadows: the tokens behind each level and the two drop shadows drawn.
#include "design/NativeShadow.hpp"
#include "design/ShadowTokens.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

TEST(NativeShadowTest, LevelsNameTheElevationTokens) {
    namespace Shadow = QuorinTokens::Shadow;
    EXPECT_EQ(&pair(NativeShadow::raised), &Shadow::raised());
    EXPECT_EQ(&pair(NativeShadow::card), &Shadow::resting());
    EXPECT_EQ(&pair(NativeShadow::lifted), &Shadow::lifted());
    EXPECT_EQ(&pair(NativeShadow::floating), &Shadow::floating());
    EXPECT_EQ(&pair(NativeShadow::overlay), &Shadow::overlay());
}

DisplayList drawn(std::optional<NativeShadow> level, ColorScheme scheme) {
    Environment environment;
    environment.colorScheme = scheme;
    const View view = nativeShadow(ColorView({255, 255, 255, 1}).frame(40, 30), level);
    return draw(layout(view, ProposedSize::ideal(), environment));
}

TEST(NativeShadowTest, AbsentLevelDrawsNoShadow) {
    const DisplayList list = drawn(std::nullopt, ColorScheme::dark);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<FillCommand>(list.commands()[0]));
}

TEST(NativeShadowTest, CardInTheDarkIsTwoBlackDropShadows) {
    const DisplayList list = drawn(NativeShadow::card, ColorScheme::dark);
    ASSERT_EQ(list.commands().size(), 1u);
    const auto& shadow = std::get<DropShadowCommand>(list.commands()[0]);
    // Radii 1 and 6 (half the blur), drawn by nodes that blur by twice the radius.
    EXPECT_EQ(shadow.layers, (std::vector<DropShadowCommand::Layer>{{{0, 0, 0, 0.24}, 0, 1, 2},
                                                                    {{0, 0, 0, 0.36}, 0, 4, 12}}));
    ASSERT_EQ(shadow.content->commands().size(), 1u);
    EXPECT_EQ(drawn(NativeShadow::card, ColorScheme::light).commands().size(), 1u);
}

TEST(NativeShadowTest, ShadowFollowsTheContentsAlphaBelowIt) {
    const View view =
        nativeShadow(ColorView({255, 255, 255, 1}).frame(40, 30), NativeShadow::overlay).padding(40);
    const Picture picture = Picture::render(draw(layout(view, ProposedSize::ideal())), {120, 110});
    // Inside the content: white. The shadows fall downwards: darker below it than above.
    EXPECT_EQ(picture.pixel(60, 55), (Pixel{255, 255, 255, 255}));
    EXPECT_GT(picture.pixel(60, 78).alpha, 10);
    EXPECT_GT(picture.pixel(60, 78).alpha, picture.pixel(60, 32).alpha + 3);
}

} // namespace
} // namespace quorin::ui
