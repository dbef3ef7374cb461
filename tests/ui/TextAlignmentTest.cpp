// Lines of a text shorter than its widest sit at the leading edge, centred or at the trailing
// edge, as drawn.
#include "tests/support/BundledFonts.hpp"
#include "ui/Picture.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// The first and last inked columns of the pixel rows from `top` to `bottom`.
std::pair<int, int> inkedColumns(const Picture& picture, int top, int bottom) {
    int first = picture.width();
    int last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y).alpha > 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(TextAlignmentTest, ShortLinesSitByTheAlignment) {
    const struct {
        HorizontalAlignment alignment;
        double share;
    } cases[] = {{HorizontalAlignment::leading, 0},
                 {HorizontalAlignment::center, 0.5},
                 {HorizontalAlignment::trailing, 1}};
    for (const auto& row : cases) {
        const View text = Text("MMMMMMMMMM\nMM").multilineTextAlignment(row.alignment);
        const Placed laid = layout(text, ProposedSize::ideal(), testing::bundledFontsEnvironment());
        const Size size = laid.frame.size;
        const Picture picture = Picture::render(draw(laid), size, 1);
        const int middle = static_cast<int>(size.height / 2);
        const auto [wideFirst, wideLast] = inkedColumns(picture, 0, middle);
        const auto [shortFirst, shortLast] = inkedColumns(picture, middle, picture.height());
        ASSERT_LT(wideFirst, wideLast);
        ASSERT_LT(shortFirst, shortLast);
        const double room = (wideLast - wideFirst) - (shortLast - shortFirst);
        EXPECT_NEAR(shortFirst - wideFirst, room * row.share, 2.5) << static_cast<int>(row.alignment);
        // The text keeps its size whatever the alignment.
        EXPECT_EQ(size,
                  layout(Text("MMMMMMMMMM\nMM"), ProposedSize::ideal(), testing::bundledFontsEnvironment())
                      .frame.size);
    }
}

} // namespace
} // namespace quorin::ui
