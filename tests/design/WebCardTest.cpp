// The card: the card's padding around the content, an optional width, the card box behind.
#include "design/WebCard.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "ui/View.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;
using ui::makeRect;

// Lays out a card under an offer of 600 by 400 and compares frames, then draws it and compares the
// commands with those of the box style. The offer is larger than the cards tested, so a card that
// stretched to fill it would fail. Content is marked with an identifier so its frame can be looked
// up in the placed tree.
ui::Placed layOut(const ui::View& view, ColorScheme scheme = ColorScheme::light) {
    ui::Environment environment;
    environment.colorScheme = scheme;
    return ui::layout(view, ui::ProposedSize::of({600, 400}), environment);
}

const ui::Placed* content(const ui::Placed& root) {
    return root.find("content");
}

TEST(WebCardTest, WithoutAWidthTheCardHugsItsContentPlusPadding) {
    const WebInsets padding = WebStyles::named("card").light.padding;
    // The frames below are worked out from this padding, 100 + 32 by 40 + 32, so a changed style
    // table stops the test here with a clear cause.
    ASSERT_EQ(padding, (WebInsets{16, 16, 16, 16}));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const ui::Placed root = layOut(
            WebCard(std::nullopt, ui::EmptyView().frame(100, 40).identifier("content")).body(), scheme);
        EXPECT_EQ(root.frame, makeRect(0, 0, 132, 72));
        ASSERT_NE(content(root), nullptr);
        EXPECT_EQ(content(root)->frame, makeRect(16, 16, 100, 40));
    }
}

TEST(WebCardTest, AWidthIncludesThePaddingAndKeepsTheContentTopLeading) {
    const ui::Placed root = layOut(WebCard(300, ui::EmptyView().frame(100, 40).identifier("content")).body());
    // The width replaces the hugged 132 while the height still hugs, 40 + 32. The spare width
    // falls to the right of the content.
    EXPECT_EQ(root.frame, makeRect(0, 0, 300, 72));
    EXPECT_EQ(content(root)->frame, makeRect(16, 16, 100, 40));
}

TEST(WebCardTest, DrawsTheCardRecordOfTheSchemeBehindTheWholeCard) {
    const WebStylePair& card = WebStyles::named("card");
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const ui::Placed root = layOut(WebCard(200, ui::EmptyView().frame(50, 20)).body(), scheme);
        const ui::DisplayList drawn = ui::draw(root);
        const ui::DisplayList expected =
            webBoxLayers(WebBoxStyle::of(resolve(card, scheme)), makeRect(0, 0, 200, 52));
        ASSERT_EQ(drawn.commands().size(), expected.commands().size());
        // Compares just the kind and order of the commands; the fill is checked in full below.
        for (std::size_t i = 0; i < expected.commands().size(); ++i)
            EXPECT_EQ(drawn.commands()[i].index(), expected.commands()[i].index()) << i;
        const auto fill = std::ranges::find_if(drawn.commands(), [](const ui::DrawCommand& command) {
            return std::holds_alternative<ui::FillCommand>(command);
        });
        // The search gives the end iterator when there is no fill, and that must not be
        // dereferenced.
        ASSERT_NE(fill, drawn.commands().end());
        EXPECT_EQ(std::get<ui::FillCommand>(*fill),
                  (ui::FillCommand{makeRect(0, 0, 200, 52), 18, toUi(resolve(card, scheme).background)}));
    }
}

} // namespace
} // namespace quorin
