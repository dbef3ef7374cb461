// Stacks share their length by layout priority: higher groups first, lower ones keeping only
// the least they take.
#include "ui/Text.hpp"
#include "ui/View.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorin::ui {
namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

// Grows with the offer from `least` up to `most`.
View bar(const std::string& name, double least, double most, double priority) {
    // The bar's identifier sits inside the priority, so a lookup finds the same frame with or
    // without one. At 0 the view is returned as it is, so the equal case tests views that never
    // had a priority set.
    View view = ColorView({0, 0, 0, 1}).frame(FrameLimits().minWidth(least).maxWidth(most)).identifier(name);
    return priority == 0 ? view : view.layoutPriority(priority);
}

// A missing view is reported and gives -1, a width no row expects. ASSERT cannot be used here
// because the function returns a value.
double widthOf(const Placed& root, const std::string& name) {
    const Placed* found = root.find(name);
    EXPECT_NE(found, nullptr) << name;
    return found ? found->frame.width() : -1;
}

TEST(LayoutPriorityTest, HigherPriorityTakesItsShareBeforeTheRest) {
    struct Case {
        const char* what;
        double aPriority;
        double bPriority;
        double bMost;
        double a;
        double b;
    };
    // The row is 100 wide and each bar needs at least 10. With b higher, it is offered 100 - 10 =
    // 90, takes its most of 80, and a gets the other 20. Without an upper limit b takes all 90 and
    // a keeps its 10. The rows use -1, 0, 1, 2 and -3 because what counts is which priority is
    // higher, not by how much.
    const Case cases[] = {
        {"equal priorities share alike", 0, 0, 80, 50, 50},
        {"the higher one is offered all but the other's least", 0, 1, 80, 20, 80},
        {"a negative priority gives way first", -1, 0, 80, 20, 80},
        {"the lower one still keeps its least", -1, 0, unbounded, 10, 90},
        {"the first child may be the higher one", 2, -3, 80, 80, 20},
    };
    for (const Case& c : cases) {
        const View view = HStack({bar("a", 10, 80, c.aPriority), bar("b", 10, c.bMost, c.bPriority)},
                                 VerticalAlignment::center, 0);
        const Placed root = layout(view, ProposedSize::of({100, 20}));
        EXPECT_DOUBLE_EQ(widthOf(root, "a"), c.a) << c.what;
        EXPECT_DOUBLE_EQ(widthOf(root, "b"), c.b) << c.what;
    }
}

TEST(LayoutPriorityTest, PriorityCarriesThroughModifiersAndWorksDownAVStack) {
    // The priority is set inside the padding, so the stack sees it only if the padding passes it
    // on. Without that both views would rank alike and share the height.
    const View tall = ColorView({0, 0, 0, 1})
                          .frame(FrameLimits().minHeight(10).maxHeight(unbounded))
                          .identifier("tall")
                          .layoutPriority(1)
                          .padding(5);
    const View other = ColorView({0, 0, 0, 1}).frame(FrameLimits().minHeight(20).maxHeight(unbounded));
    // The other view's least of 20 is held back from the 200, which leaves 180 for the padded one.
    // Its padding takes 5 at the top and 5 at the bottom, so the tall frame is 170.
    const Placed root = layout(VStack({other.identifier("other"), tall}, HorizontalAlignment::center, 0),
                               ProposedSize::of({40, 200}));
    EXPECT_DOUBLE_EQ(root.find("tall")->frame.height(), 170);
    EXPECT_DOUBLE_EQ(root.find("other")->frame.height(), 20);
}

TEST(LayoutPriorityTest, ALowPriorityTitleTruncatesBeforeItsNeighbour) {
    const auto line = [](const std::string& text) {
        return Text(text).lineLimit(1).truncationMode(TruncationMode::tail);
    };
    // Both natural widths are measured here and not written as numbers, so the test holds
    // whichever font the text is drawn in.
    const double keepWidth = layout(line("Keep all of this"), ProposedSize::ideal()).frame.width();
    const double titleWidth =
        layout(line("A title far too long to fit"), ProposedSize::ideal()).frame.width();
    // Enough for the whole neighbour and half of the title, so something has to be cut and the
    // priorities decide what.
    const double offered = keepWidth + titleWidth / 2;
    for (const bool prioritised : {false, true}) {
        View title = line("A title far too long to fit").identifier("title");
        // A negative priority on the title has the same effect as a higher one on its neighbour,
        // which is now served first and keeps its natural width.
        if (prioritised) title = title.layoutPriority(-1);
        const Placed root =
            layout(HStack({title, line("Keep all of this").identifier("keep")}, VerticalAlignment::center, 0),
                   ProposedSize::of({offered, 30}));
        if (prioritised) {
            EXPECT_DOUBLE_EQ(widthOf(root, "keep"), keepWidth);
            // The title gets at most what is left over; the small allowance covers rounding in the
            // subtraction.
            EXPECT_LE(widthOf(root, "title"), offered - keepWidth + 1e-9);
        } else {
            EXPECT_LT(widthOf(root, "keep"), keepWidth) << "alike, both give up some width";
        }
    }
}

} // namespace
} // namespace quorin::ui
