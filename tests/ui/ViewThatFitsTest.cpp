/*
 * Checks which of several candidates ViewThatFits places for an offered size, and that
 * firstFitting returns the matching index. The candidates have fixed frames, so the outcome
 * depends on the offer and the compared axis alone. Each one carries an identifier, and searching
 * the placed tree for it tells whether that candidate was shown.
 */
#include "ui/ViewThatFits.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

View block(double width, const std::string& name) {
    return ColorView({0, 0, 0, 1}).frame(width, 20).identifier(name);
}

TEST(ViewThatFitsTest, TheFirstCandidateWithinTheOfferIsShownAndOnlyIt) {
    const std::vector<View> candidates{block(300, "wide"), block(200, "middle"), block(100, "narrow")};
    struct Case {
        double offer;
        const char* shown;
        int index;
    };
    // An offer equal to the width still fits, so 300 shows "wide" and 299 moves on to "middle". At
    // 50 nothing fits and the last candidate is shown anyway, with index 2.
    for (const Case c : {Case{400, "wide", 0}, Case{300, "wide", 0}, Case{299, "middle", 1},
                         Case{150, "narrow", 2}, Case{50, "narrow", 2}}) {
        const Placed placed = layout(ViewThatFits(candidates), ProposedSize::of({c.offer, 100}));
        EXPECT_NE(placed.find(c.shown), nullptr) << c.offer;
        int found = 0;
        for (const char* name : {"wide", "middle", "narrow"})
            found += placed.find(name) != nullptr;
        EXPECT_EQ(found, 1) << c.offer;
        EXPECT_EQ(firstFitting(candidates, ProposedSize::of({c.offer, 100}), {}), c.index);
    }
}

TEST(ViewThatFitsTest, OnlyTheChosenAxisIsCompared) {
    const std::vector<View> candidates{ColorView({0, 0, 0, 1}).frame(100, 500).identifier("tall"),
                                       block(50, "short")};
    // By default the width decides: "tall" is 100 wide within 120, though its height of 500
    // exceeds 40. Compared vertically it is rejected, and "short", 20 high, is taken.
    const Placed placed = layout(ViewThatFits(candidates), ProposedSize::of({120, 40}));
    EXPECT_NE(placed.find("tall"), nullptr);
    const Placed vertical = layout(ViewThatFits(candidates, Axis::vertical), ProposedSize::of({120, 40}));
    EXPECT_NE(vertical.find("short"), nullptr);
}

TEST(ViewThatFitsTest, NoCandidatesTakeNoRoom) {
    const Placed placed = layout(ViewThatFits({}), ProposedSize::of({120, 40}));
    EXPECT_EQ(placed.frame.size, (Size{0, 0}));
    // -1 is kept for an empty list; when candidates exist but none fits, the last index is
    // returned instead.
    EXPECT_EQ(firstFitting({}, ProposedSize::of({120, 40}), {}), -1);
}

} // namespace
} // namespace quorin::ui
