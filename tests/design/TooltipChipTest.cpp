// The chip's geometry: padding around the text and key cap, the key cap's fixed height, and
// the width limit past which the help text wraps.
#include "design/TooltipChip.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Accessibility.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

ui::Size sizeOf(const ui::View& view) {
    return ui::layout(view, ui::ProposedSize::ideal(), facetest::faceEnvironment()).frame.size;
}

TEST(TooltipChipTest, PaddingKeycapAndGap) {
    const ui::Size keycap = sizeOf(Keycap("Ctrl+K"));
    EXPECT_EQ(keycap.height, 15);
    const ui::Size capOnly = sizeOf(QuorinTooltipChip("(Ctrl+K)"));
    EXPECT_DOUBLE_EQ(capOnly.width, keycap.width + 14);
    EXPECT_DOUBLE_EQ(capOnly.height, 15 + 6);
    const ui::Size textOnly = sizeOf(QuorinTooltipChip("Search"));
    const ui::Size both = sizeOf(QuorinTooltipChip("Search (Ctrl+K)"));
    // The text, 4 points, then the key cap.
    EXPECT_DOUBLE_EQ(both.width, textOnly.width + 4 + keycap.width);
    EXPECT_DOUBLE_EQ(both.height, std::max(textOnly.height, capOnly.height));
}

TEST(TooltipChipTest, AsWideAsItsTextUpTo320ThenWrapping) {
    const ui::Size shortChip = sizeOf(QuorinTooltipChip("Bold"));
    EXPECT_LT(shortChip.width, 60);
    const ui::Size longChip = sizeOf(QuorinTooltipChip(
        "Moves the selected notes into the folder you pick next, keeping their order and their links"));
    EXPECT_LE(longChip.width, QuorinTooltipChip::maxWidth);
    EXPECT_GT(longChip.width, QuorinTooltipChip::maxWidth - 60);
    EXPECT_GT(longChip.height, 2 * (shortChip.height - 6)) << "wraps onto more lines";
    // A text over several lines is shown whole, with no key cap.
    const ui::Placed lines = ui::layout(QuorinTooltipChip("First line\nsecond (Ctrl+K)"),
                                        ui::ProposedSize::ideal(), facetest::faceEnvironment());
    EXPECT_EQ(ui::accessibleElements(lines).front().element.label, "First line\nsecond (Ctrl+K)");
}

} // namespace
} // namespace quorin
