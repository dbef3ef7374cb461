// Layout asserted as numbers: the frames views take for a proposal.
#include "ui/View.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

constexpr Color gray{128, 128, 128, 1};

// The identifier goes outside the fixed frame, so a lookup by name finds the frame with these
// exact sizes.
View box(double width, double height, const std::string& name) {
    return ColorView(gray).frame(width, height).identifier(name);
}

// A colour without a frame takes whatever it is offered, so its frame shows the offer that its
// parent made.
View fill(const std::string& name) {
    return ColorView(gray).identifier(name);
}

// A missing name fails the test and yields an empty rectangle, so the caller's comparison can
// still run without following a null pointer.
Rect frameOf(const Placed& root, const std::string& name) {
    const Placed* found = root.find(name);
    EXPECT_NE(found, nullptr) << name;
    return found ? found->frame : Rect{};
}

TEST(StackLayoutTest, HStackSharesWidthAmongFlexibleChildrenAfterFixedOnes) {
    // Two gaps of 10 and the fixed 50 leave 230 of the 300, so each flexible child gets 115. The
    // second starts at 50 + 10 + 115 + 10 = 185. The fixed box is centred in the height of 40, at
    // y 10.
    const View view = HStack({box(50, 20, "fixed"), fill("a"), fill("b")}, VerticalAlignment::center, 10)
                          .identifier("stack");
    const Placed root = layout(view, ProposedSize::of({300, 40}));
    EXPECT_EQ(frameOf(root, "stack"), makeRect(0, 0, 300, 40));
    EXPECT_EQ(frameOf(root, "fixed"), makeRect(0, 10, 50, 20));
    EXPECT_EQ(frameOf(root, "a"), makeRect(60, 0, 115, 40));
    EXPECT_EQ(frameOf(root, "b"), makeRect(185, 0, 115, 40));
}

TEST(StackLayoutTest, VStackAlignsChildrenAlongItsGuide) {
    struct Case {
        HorizontalAlignment alignment;
        double narrowX;
    };
    // The stack is as wide as its widest child, not the 500 offered, so the narrow box has 40 to
    // spare: none, half or all of it goes on the left. No spacing is given, so the standard 8
    // applies: the second box starts at 18 and the stack is 28 high.
    for (const Case& c : {Case{HorizontalAlignment::leading, 0}, Case{HorizontalAlignment::center, 20},
                          Case{HorizontalAlignment::trailing, 40}}) {
        const View view = VStack({box(100, 10, "wide"), box(60, 10, "narrow")}, c.alignment);
        const Placed root = layout(view, ProposedSize::of({500, 500}));
        EXPECT_EQ(root.frame, makeRect(0, 0, 100, 28));
        EXPECT_EQ(frameOf(root, "narrow"), makeRect(c.narrowX, 18, 60, 10));
    }
}

TEST(StackLayoutTest, SpacerTakesTheRestAndStandardSpacingSkipsIt) {
    // The spacer gets 200 - 40 - 30 = 130; a standard gap on each side would have left 114. It has
    // no thickness across the row, so it lies at y 5, the middle of the 10 that the boxes set.
    const View view = HStack({box(40, 10, "left"), Spacer().identifier("spacer"), box(30, 10, "right")});
    const Placed root = layout(view, ProposedSize::of({200, 50}));
    EXPECT_EQ(frameOf(root, "spacer"), makeRect(40, 5, 130, 0));
    EXPECT_EQ(frameOf(root, "right"), makeRect(170, 0, 30, 10));
    EXPECT_EQ(root.frame.size, (Size{200, 10}));
}

TEST(StackLayoutTest, SpacerKeepsItsMinimumLengthWhenSpaceRunsOut) {
    // The box takes 80 and the spacer holds on to its 12, so the flexible view is left with 8,
    // starting at 92.
    const View view = VStack({box(10, 80, "top"), Spacer(12).identifier("spacer"), fill("rest")});
    const Placed root = layout(view, ProposedSize::of({10, 100}));
    EXPECT_EQ(frameOf(root, "spacer").height(), 12);
    EXPECT_EQ(frameOf(root, "rest"), makeRect(0, 92, 10, 8));
}

TEST(StackLayoutTest, IdealSizeOfAStackIsTheSumOfIdeals) {
    // An absent offer makes the spacer fall back to a length of 8 instead of filling the 500, so
    // the width is 30 + 8 + 20 = 58 and b starts at 38. The height is that of the taller box.
    const View view = HStack({box(30, 10, "a"), Spacer(), box(20, 40, "b")}).fixedSize();
    const Placed root = layout(view, ProposedSize::of({500, 500}));
    EXPECT_EQ(root.frame.size, (Size{58, 40}));
    EXPECT_EQ(frameOf(root, "b").minX(), 38);
}

TEST(StackLayoutTest, ZStackSizesToItsLargestChildAndAligns) {
    // The stack takes the size of the back box, and the front one is pushed to the far corner: 80
    // - 20 = 60 across and 40 - 10 = 30 down.
    const View view = ZStack({box(80, 40, "back"), box(20, 10, "front")}, Alignment::bottomTrailing());
    const Placed root = layout(view, ProposedSize::of({300, 300}));
    EXPECT_EQ(root.frame.size, (Size{80, 40}));
    EXPECT_EQ(frameOf(root, "front"), makeRect(60, 30, 20, 10));
}

TEST(FrameLayoutTest, FixedFrameAlignsItsChild) {
    // The outer frame keeps its 100 by 50 whatever is offered, and the inner box keeps its own
    // size within it.
    const View view = box(20, 10, "inner").frame(100, 50, Alignment::topLeading()).identifier("outer");
    const Placed root = layout(view, ProposedSize::of({300, 300}));
    EXPECT_EQ(frameOf(root, "outer"), makeRect(0, 0, 100, 50));
    EXPECT_EQ(frameOf(root, "inner"), makeRect(0, 0, 20, 10));
}

TEST(FrameLayoutTest, FlexibleFrameTable) {
    struct Case {
        const char* name;
        FrameLimits limits;
        // Empty braces leave both lengths absent, which is not the same as offering zero: a frame
        // without limits to apply then goes by its ideal length or its child's.
        ProposedSize proposal;
        Size frame;
    };
    // A 50 by 20 child inside the frame.
    const Case cases[] = {
        {"max infinity fills the offer", FrameLimits().maxWidth(infinity), {300, 100}, {300, 20}},
        {"max infinity under fixedSize keeps the child", FrameLimits().maxWidth(infinity), {}, {50, 20}},
        {"min raises", FrameLimits().minWidth(80), {300, 100}, {80, 20}},
        {"min and max take the offer clamped",
         FrameLimits().minWidth(100).maxWidth(200),
         {300, 100},
         {200, 20}},
        {"min and max with a small offer", FrameLimits().minWidth(100).maxWidth(200), {60, 100}, {100, 20}},
        {"ideal answers an absent offer", FrameLimits().idealWidth(120).maxWidth(infinity), {}, {120, 20}},
        {"ideal ignored under an offer",
         FrameLimits().idealWidth(120).maxWidth(infinity),
         {90, 100},
         {90, 20}},
        {"max below the child", FrameLimits().maxWidth(30), {300, 100}, {30, 20}},
        {"height limits too", FrameLimits().minHeight(44).maxHeight(60), {300, 100}, {50, 60}},
    };
    // With a maximum set, the frame takes the offer clamped to its limits: 300 becomes 200 under a
    // limit of 200, and 60 is raised to a minimum of 100. A minimum alone just raises the child's
    // length, from 50 to 80. An axis without limits keeps the child's length, which is why most
    // heights here stay 20.
    for (const Case& c : cases) {
        const View view = box(50, 20, "child").frame(c.limits);
        EXPECT_EQ(layout(view, c.proposal).frame.size, c.frame) << c.name;
    }
}

TEST(FrameLayoutTest, FlexibleFrameOffersItsChildTheClampedSize) {
    // The child fills what it gets, so its frame shows that limits apply to the offer before it is
    // passed down: 400 becomes 150 and 100 becomes 40.
    const View view = fill("child").frame(FrameLimits().minWidth(100).maxWidth(150).maxHeight(40));
    const Placed root = layout(view, ProposedSize::of({400, 100}));
    EXPECT_EQ(frameOf(root, "child"), makeRect(0, 0, 150, 40));
    // A small offer is raised to the minimum width of 100, while the height of 10 is below its
    // maximum and has no minimum, so it stays.
    EXPECT_EQ(layout(view, ProposedSize::of({20, 10})).frame.size, (Size{100, 10}));
}

TEST(FrameLayoutTest, MaxWidthInfinityWithLeadingAlignmentPutsContentAtTheLeadingEdge) {
    // The frame widens to 200 but the content stays 30 wide, so the alignment alone decides where
    // it sits. The height has no limits and follows the content.
    const View view =
        box(30, 10, "content").frame(FrameLimits().maxWidth(infinity).aligned(Alignment::leading()));
    const Placed root = layout(view, ProposedSize::of({200, 30}));
    EXPECT_EQ(root.frame.size, (Size{200, 10}));
    EXPECT_EQ(frameOf(root, "content"), makeRect(0, 0, 30, 10));
}

TEST(PaddingLayoutTest, PaddingShrinksTheOfferAndGrowsTheSize) {
    // The insets run top, leading, bottom, trailing. The child starts at (10, 4) and is offered
    // 100 - 10 - 2 = 88 by 50 - 4 - 6 = 40; adding the insets back gives the full 100 by 50.
    const View view = fill("inner").padding({4, 10, 6, 2});
    const Placed root = layout(view, ProposedSize::of({100, 50}));
    EXPECT_EQ(root.frame.size, (Size{100, 50}));
    EXPECT_EQ(frameOf(root, "inner"), makeRect(10, 4, 88, 40));
    // Negative padding works the other way: 4 comes off each side of the 20, and the view reports
    // 12 by 12.
    const View negative = box(20, 20, "box").padding(-4);
    EXPECT_EQ(layout(negative, ProposedSize::of({100, 100})).frame.size, (Size{12, 12}));
}

TEST(FixedSizeLayoutTest, FixedSizeOffersNothingAlongItsAxes) {
    // The width is withheld, so the colour answers with its ideal of 10, while the height still
    // receives the offer of 70.
    const View view = fill("colour").fixedSize(true, false);
    const Placed root = layout(view, ProposedSize::of({300, 70}));
    EXPECT_EQ(root.frame.size, (Size{10, 70}));
}

TEST(LayerLayoutTest, BackgroundAndOverlayTakeTheContentSize) {
    // The content alone sets the size. The background is then offered exactly 60 by 30 and fills
    // it, although 500 by 500 was available, and the overlay is aligned within the same rectangle.
    const View view = box(60, 30, "content")
                          .background(fill("behind"))
                          .overlay(box(10, 10, "badge"), Alignment::topLeading())
                          .identifier("whole");
    const Placed root = layout(view, ProposedSize::of({500, 500}));
    EXPECT_EQ(frameOf(root, "whole"), makeRect(0, 0, 60, 30));
    EXPECT_EQ(frameOf(root, "behind"), makeRect(0, 0, 60, 30));
    EXPECT_EQ(frameOf(root, "badge"), makeRect(0, 0, 10, 10));
}

TEST(LayerLayoutTest, OffsetMovesTheViewButNotItsNeighbours) {
    // The offset changes where the view lands after the row has been laid out, so the neighbour
    // still starts at 20, right after the unshifted box.
    const View view =
        HStack({box(20, 20, "moved").offset(5, -3), box(20, 20, "next")}, VerticalAlignment::center, 0);
    const Placed root = layout(view, ProposedSize::of({100, 100}));
    EXPECT_EQ(frameOf(root, "moved"), makeRect(5, -3, 20, 20));
    EXPECT_EQ(frameOf(root, "next"), makeRect(20, 0, 20, 20));
}

TEST(AlignmentGuideTest, TopGuideMovesAChildInAnHStack) {
    // A guide is a position in the child's own coordinates, and the row lines the guides up. The
    // tall box has its top at 0, so the other one needs y - 5 = 0 and moves down to 5.
    const View view =
        HStack({box(10, 30, "tall"),
                box(10, 10, "raised")
                    .alignmentGuide(VerticalAlignment::top, [](const ViewDimensions&) { return -5.0; })},
               VerticalAlignment::top, 0);
    const Placed root = layout(view, ProposedSize::of({100, 100}));
    EXPECT_EQ(frameOf(root, "tall"), makeRect(0, 0, 10, 30));
    EXPECT_EQ(frameOf(root, "raised"), makeRect(10, 5, 10, 10));
}

TEST(AlignmentGuideTest, FirstBaselineComesFromTheChildThatSetsIt) {
    // Stand-ins for text: a 20-high line whose baseline lies 15 down, and a larger one.
    const auto line = [](double height, double baseline, const std::string& name) {
        return box(30, height, name)
            .alignmentGuide(VerticalAlignment::firstTextBaseline,
                            [baseline](const ViewDimensions&) { return baseline; });
    };
    // The column passes on the baseline of its first line, 15 below its top, and not that of the
    // second.
    const View column =
        VStack({line(20, 15, "first"), line(20, 15, "second")}, HorizontalAlignment::center, 4);
    const View view =
        HStack({box(10, 10, "mark"), line(40, 30, "big"), column}, VerticalAlignment::firstTextBaseline, 0);
    // The deepest baseline, 30 in the big line, sets the common line. The column's is at 15, so it
    // moves down by 15, and its second line starts at 15 + 20 + 4 = 39.
    const Placed root = layout(view, ProposedSize::of({300, 300}));
    // The mark has no baseline, so its bottom sits on the line at 30.
    EXPECT_EQ(frameOf(root, "mark").maxY(), 30);
    EXPECT_EQ(frameOf(root, "big").minY(), 0);
    EXPECT_EQ(frameOf(root, "first").minY(), 15);
    EXPECT_EQ(frameOf(root, "second").minY(), 39);
}

TEST(AlignmentGuideTest, PaddingAndFramesCarryTheBaselineOfTheirContent) {
    // The guide is computed from the view's own height, here 20 - 4 = 16 below its top.
    const View inner =
        box(30, 20, "text").alignmentGuide(VerticalAlignment::firstTextBaseline, [](const ViewDimensions& d) {
            return d.height() - 4;
        });
    // The baseline has to pass through both wrappers: 6 of padding above puts it at 6 + 16 = 22 in
    // the frame, which keeps its content at the top.
    const View wrapped = inner.padding({6, 0, 0, 0}).frame(30, 60, Alignment::top());
    const View view = HStack({box(10, 10, "mark"), wrapped}, VerticalAlignment::firstTextBaseline);
    const Placed root = layout(view, ProposedSize::of({300, 300}));
    // Compared with where the text actually ends up, so the check fails if a wrapper drops the
    // baseline or forgets its own shift.
    EXPECT_EQ(frameOf(root, "mark").maxY(), frameOf(root, "text").minY() + 16);
}

TEST(IdentityTest, PositionsOrExplicitIdsNameEveryView) {
    const View view = VStack({box(10, 10, "a"), box(10, 10, "b").id("chosen")});
    const Placed root = layout(view, ProposedSize::of({100, 100}));
    // Must hold before the children are indexed below.
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].identity, "/0");
    // The explicit id takes the place of the position in the path, while the sibling keeps its
    // number. Deeper views append their own position, so the first child of /0 is /0/0.
    EXPECT_EQ(root.children[1].identity, "/chosen");
    EXPECT_EQ(root.children[0].children[0].identity, "/0/0");
}

TEST(EnvironmentTest, ValuesReachTheSubtreeBelowWhereTheyAreSet) {
    // Three sources meet here: the scheme set on one child, the shadow scale set on the whole
    // stack, and the values injected into the layout. The plain child must get the last two and
    // not its sibling's scheme.
    const View view = VStack({box(10, 10, "dark").colorScheme(ColorScheme::dark), box(10, 10, "plain")})
                          .environment([](Environment& values) { values.nativeShadowScale = 0.5; });
    Environment injected;
    injected.lineLimit = 2;
    injected.isEnabled = false;
    const Placed root = layout(view, ProposedSize::of({100, 100}), injected);
    const Placed* dark = root.find("dark");
    const Placed* plain = root.find("plain");
    ASSERT_TRUE(dark && plain);
    EXPECT_EQ(dark->children[0].environment.colorScheme, ColorScheme::dark);
    EXPECT_EQ(plain->environment.colorScheme, ColorScheme::light);
    EXPECT_EQ(plain->environment.nativeShadowScale, 0.5);
    EXPECT_EQ(plain->environment.lineLimit, 2);
    EXPECT_FALSE(plain->environment.isEnabled);
    // The root is the view that sets the scale, and its own environment still has the default of
    // 1: a change counts for the views below it, not for the one making it.
    EXPECT_EQ(root.environment.nativeShadowScale, 1);
}

TEST(EnvironmentTest, ValuesOfHigherLayersCompareByValueAndType) {
    Environment a;
    Environment b;
    // The two strings are made separately, so the environments are equal only if the contents are
    // compared and not the addresses.
    a.nativeChrome = EnvironmentValue::of(std::string("chrome"));
    b.nativeChrome = EnvironmentValue::of(std::string("chrome"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Environment{});
    ASSERT_NE(a.nativeChrome.get<std::string>(), nullptr);
    EXPECT_EQ(*a.nativeChrome.get<std::string>(), "chrome");
    // Asking for another type gives null instead of converting or throwing, so a reader has to
    // check the pointer.
    EXPECT_EQ(a.nativeChrome.get<int>(), nullptr);
    b.nativeChrome = EnvironmentValue::of(std::string("other"));
    EXPECT_NE(a, b);
    // A value of another type is a difference too, and comparing the two must not read the integer
    // as a string.
    b.nativeChrome = EnvironmentValue::of(1);
    EXPECT_NE(a, b);
    EXPECT_FALSE(Environment{}.nativeChrome.hasValue());
}

} // namespace
} // namespace quorin::ui
