// One shared view that follows the marked source: drawn behind the content in the source's
// frame, sliding as one view when the mark moves, and absent without a source.
#include "ui/MatchedFrame.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Observable.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Lays three cells in a row, marks at most one of them as the source, and checks where the shared
// red view lands behind them. The marked index is observable and is read inside the driver's body,
// so setting it builds the row again with the source elsewhere. Tests then advance the clock by
// hand and compare the shared view's frame with those of the cells.
struct Row {
    explicit Row(int initial, std::optional<Animation> animation = Animation::linear(1))
        : marked(initial),
          driver(
              [this, animation] {
                  std::vector<View> cells;
                  for (int i = 0; i < 3; ++i) {
                      // The cells are 40, 60 and 80 wide, so a slide between them changes the
                      // width as well as the position.
                      const View cell = ColorView({0, 0, 0, 0.2})
                                            .frame(40 + 20 * i, 30)
                                            .identifier("cell" + std::to_string(i));
                      cells.push_back(i == marked.get() ? matchedFrameSource(cell, "mark") : cell);
                  }
                  return matchedFrameBackground(HStack(std::move(cells), VerticalAlignment::center, 10),
                                                "mark", ColorView({255, 0, 0, 1}).identifier("shared"),
                                                animation)
                      .padding(20);
              },
              {400, 100}) {
        driver.advance(0);
    }

    // Declared before the driver because the driver's body reads it: members are built in this
    // order and destroyed in the reverse one.
    Observable<int> marked;
    ViewDriver driver;
};

TEST(MatchedFrameTest, TheSharedViewTakesTheSourcesFrameBehindTheContent) {
    Row row(1);
    EXPECT_EQ(row.driver.frameOf("shared"), row.driver.frameOf("cell1"));
    const DisplayList drawn = row.driver.host().draw();
    std::vector<facetest::Drawn> commands;
    facetest::collect(drawn, 1, commands);
    std::vector<Color> fills;
    for (const facetest::Drawn& item : commands)
        if (const auto* fill = std::get_if<FillCommand>(item.command)) fills.push_back(fill->color);
    // Behind: the shared red fill comes before the three cells'.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills.front(), (Color{255, 0, 0, 1}));
}

TEST(MatchedFrameTest, MovingTheMarkSlidesTheOneSharedViewWithTheAnimation) {
    Row row(0);
    const Rect from = row.driver.frameOf("cell0");
    const Rect to = row.driver.frameOf("cell2");
    row.marked.set(2);
    row.driver.advance(0.5);
    const Rect halfway = row.driver.frameOf("shared");
    // Cell 2 starts 120 points right of cell 0 (40 + 10 + 60 + 10), so half way the shared view is
    // 60 points along and 60 wide, between 40 and 80.
    EXPECT_DOUBLE_EQ(halfway.minX(), (from.minX() + to.minX()) / 2);
    EXPECT_DOUBLE_EQ(halfway.width(), (from.width() + to.width()) / 2);
    // This brings the total to 1.1 seconds, past the end of the one-second animation, so the frame
    // can be compared exactly.
    row.driver.advance(0.6);
    EXPECT_EQ(row.driver.frameOf("shared"), to);
}

TEST(MatchedFrameTest, WithoutAnAnimationItJumps) {
    Row row(0, std::nullopt);
    row.marked.set(1);
    row.driver.advance(0);
    EXPECT_EQ(row.driver.frameOf("shared"), row.driver.frameOf("cell1"));
}

TEST(MatchedFrameTest, NoSourceDrawsNothingAndAStillShowsTheSourceAtOnce) {
    // The cells are numbered 0 to 2, so index 5 marks none of them.
    Row row(5);
    EXPECT_FALSE(row.driver.exists("shared"));
    const View still =
        matchedFrameBackground(HStack({ColorView({0, 0, 0, 1}).frame(10, 10),
                                       matchedFrameSource(ColorView({0, 0, 0, 1}).frame(30, 10), "m")},
                                      VerticalAlignment::center, 0),
                               "m", ColorView({255, 0, 0, 1}).identifier("shared"), Animation::linear(1));
    // Laid out directly, with no driver and no clock. The one-second animation has no effect here:
    // the shared view is at once in the source's frame, 10 points in after the first box and 30
    // wide.
    const Placed laid = layout(still, ProposedSize::ideal());
    ASSERT_NE(laid.find("shared"), nullptr);
    EXPECT_EQ(laid.find("shared")->frame, (Rect{{10, 0}, {30, 10}}));
}

} // namespace
} // namespace quorin::ui
