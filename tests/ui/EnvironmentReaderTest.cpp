// A view whose body is built from the environment it is laid out in.
#include "ui/EnvironmentReader.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// The width and the identifier both tell which scheme the body was built for: 30 wide for dark, 20
// wide for light.
View schemeSized() {
    return EnvironmentReader([](const Environment& environment) {
        return environment.colorScheme == ColorScheme::dark ? EmptyView().frame(30, 10).identifier("dark")
                                                            : EmptyView().frame(20, 10).identifier("light");
    });
}

TEST(EnvironmentReaderTest, TheBodyFollowsTheEnvironmentWhereTheViewIsPlaced) {
    // The same reader is placed twice, and just the second sits under a dark override. The frames
    // must be 20 and 30 wide, 50 together, so neither copy may use the other's environment.
    const View view =
        HStack({schemeSized(), schemeSized().colorScheme(ColorScheme::dark)}, VerticalAlignment::center, 0);
    const Placed root = layout(view, ProposedSize::ideal());
    EXPECT_EQ(root.frame.size, (Size{50, 10}));
    ASSERT_NE(root.find("light"), nullptr);
    ASSERT_NE(root.find("dark"), nullptr);
    EXPECT_EQ(root.find("light")->frame, makeRect(0, 0, 20, 10));
    EXPECT_EQ(root.find("dark")->frame, makeRect(20, 0, 30, 10));
}

TEST(EnvironmentReaderTest, GuidesComeFromTheBody) {
    const View reader = EnvironmentReader([](const Environment&) {
        return EmptyView().frame(20, 10).alignmentGuide(VerticalAlignment::top,
                                                        [](const ViewDimensions&) { return 4.0; });
    });
    const Placed root =
        layout(HStack({reader, EmptyView().frame(10, 10)}, VerticalAlignment::top, 0), ProposedSize::ideal());
    EXPECT_EQ(root.frame.size, (Size{30, 14}));
}

TEST(EnvironmentReaderTest, BuildsTheBodyOncePerEnvironment) {
    int built = 0;
    const View reader = EnvironmentReader([&built](const Environment&) {
        ++built;
        return EmptyView().frame(20, 10);
    });
    // Nested stacks and two different offers give the reader several occasions to be measured, yet
    // a new size alone must not build the body again.
    const View tree = VStack({HStack({reader, Spacer()}), EmptyView().frame(40, 10)});
    layout(tree, ProposedSize::of({100, 100}));
    layout(tree, ProposedSize::of({60, 100}));
    EXPECT_EQ(built, 1);
    Environment dark;
    dark.colorScheme = ColorScheme::dark;
    layout(tree, ProposedSize::of({100, 100}), dark);
    EXPECT_EQ(built, 2);
    // Going back to the first environment builds nothing, so the light body was kept beside the
    // dark one instead of being replaced by it.
    layout(tree, ProposedSize::of({100, 100}));
    EXPECT_EQ(built, 2);
}

} // namespace
} // namespace quorin::ui
