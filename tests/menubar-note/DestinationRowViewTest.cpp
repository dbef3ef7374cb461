// One picker row laid out and drawn: where its content and highlight sit, what it speaks, and how
// a disabled row looks and refuses presses.
#include "menubar-note/views/DestinationRowView.hpp"

#include "menubar-note/views/PanelLook.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

using menunote::DestinationRow;
using menunote::DestinationRowView;

DestinationRow folderRow(std::optional<std::string> path, bool enabled = true) {
    DestinationRow row;
    row.destination = {"me", "Personal", "plans", "Plans"};
    row.kind = DestinationRow::Kind::folder;
    row.title = "Plans";
    row.path = std::move(path);
    row.enabled = enabled;
    return row;
}

// The fills of the highlight behind the row that draw anything.
std::vector<ui::Color> highlightFills(const facetest::DrawnFace& face) {
    // Fully transparent fills are left out, so an unlit highlight counts as an empty list whether
    // it paints nothing or paints a clear colour.
    std::vector<ui::Color> found;
    // The result is dereferenced without a check, so the row has to place its highlight view in
    // the lit and unlit states alike.
    const ui::Placed* back = face.placed.find("destination-row-highlight");
    const ui::DisplayList list = ui::draw(*back);
    for (const auto& command : list.commands())
        if (const auto* fill = std::get_if<ui::ShapeFillCommand>(&command))
            if (std::get<ui::Color>(fill->paint).alpha > 0) found.push_back(std::get<ui::Color>(fill->paint));
    return found;
}

// The width is fixed at 288 points and the height left open, so the 28 points the tests expect are
// the row's own choice.
facetest::DrawnFace drawRow(const DestinationRowView& view) {
    return facetest::drawFace(view, facetest::faceEnvironment(), ui::ProposedSize{288.0, std::nullopt});
}

// Indent moves the content but not the highlight. With 12 points of padding the icon starts at 12,
// 26 and 96 for the three indents, while the painted shape runs from 4 to 284 in each.
TEST(DestinationRowViewTest, ContentStartsPastTheIndentAndTheHighlightAlwaysFourPointsIn) {
    for (const double indent : {0.0, 14.0, 84.0}) {
        const auto face = drawRow({folderRow("Personal"), false, true, indent, {}});
        EXPECT_EQ(face.placed.frame.size, (ui::Size{288, 28}));
        EXPECT_EQ(face.placed.find("destination-row-icon")->frame.minX(), indent + 12) << indent;
        EXPECT_EQ(face.placed.find("destination-row-highlight")->frame, (ui::Rect{{0, 0}, {288, 28}}))
            << indent;
        const auto fills = face.all<ui::ShapeFillCommand>();
        ASSERT_FALSE(fills.empty());
        // The row is highlighted and the highlight lies behind the content, so its shape is the
        // first fill drawn.
        EXPECT_EQ(ui::boundsOf(fills[0].first.outline), (ui::Rect{{4, 0}, {280, 28}})) << indent;
    }
}

TEST(DestinationRowViewTest, HighlightCheckAndDisabledLook) {
    const ui::Color hover = menunote::panelCssColor("glass-hover", ui::ColorScheme::light, {});
    struct Case {
        bool picked, highlighted, enabled;
        bool lit, check;
        double opacity;
    };
    // Being disabled beats the highlight but not the pick: the third case is highlighted yet stays
    // unlit, the fourth keeps its check mark, and both draw their text at 0.45 opacity.
    for (const Case& c :
         {Case{false, false, true, false, false, 1}, Case{true, true, true, true, true, 1},
          Case{false, true, false, false, false, 0.45}, Case{true, false, false, false, true, 0.45}}) {
        const auto face = drawRow({folderRow("Personal", c.enabled), c.picked, c.highlighted, 0, {}});
        EXPECT_EQ(highlightFills(face), c.lit ? std::vector<ui::Color>{hover} : std::vector<ui::Color>{});
        EXPECT_EQ(face.placed.find("destination-row-check") != nullptr, c.check);
        for (const auto& [text, opacity] : face.all<ui::TextCommand>())
            EXPECT_EQ(opacity, c.opacity);
        // The check mark sits at the trailing padding.
        if (c.check) {
            EXPECT_EQ(face.placed.find("destination-row-check")->frame.maxX(), 288 - 12);
        }
    }
}

TEST(DestinationRowViewTest, ALongPathGivesWayFromItsBeginningAndALongTitleKeepsItsRoom) {
    const std::string path = "Personal \u203A Work \u203A Projects \u203A Launch 1.1 \u203A Press kit";
    const auto face = drawRow({folderRow(path), false, false, 0, {}});
    // The identifier may sit on a container, so this walks down the first children until a view
    // has text. It gives an empty string when the chain ends without any, which fails the checks
    // below instead of crashing them.
    const auto shown = [&](const char* identifier) {
        const ui::Placed* placed = face.placed.find(identifier);
        while (placed && !ui::shownText(*placed->view))
            placed = placed->children.empty() ? nullptr : &placed->children.front();
        return placed ? *ui::shownText(*placed->view) : std::string();
    };
    const std::string cut = shown("destination-row-path");
    EXPECT_TRUE(cut.starts_with("\u2026")) << cut;
    EXPECT_TRUE(cut.ends_with("Press kit")) << cut;
    EXPECT_EQ(shown("destination-row-title"), "Plans");
    EXPECT_LE(face.placed.find("destination-row-path")->frame.maxX(), 288 - 12 - 4 - 8);

    // When both texts are too long the title keeps its room and the path shrinks to under 20
    // points; the row itself stays 288 wide.
    DestinationRow longTitle = folderRow(path);
    longTitle.title = "A folder with a title long enough to need the whole row and more";
    const auto crowded = drawRow({longTitle, true, false, 0, {}});
    EXPECT_EQ(crowded.placed.frame.width(), 288);
    // This row is picked, so its text has to leave room for the check mark and end sooner: by 243,
    // against 264 in the unpicked row above.
    EXPECT_LE(crowded.placed.find("destination-row-title")->frame.maxX(), 288 - 12 - 13 - 8 - 4 - 8);
    EXPECT_LT(crowded.placed.find("destination-row-path")->frame.width(), 20);
}

TEST(DestinationRowViewTest, SpeaksTitleAndPathAndADisabledRowCannotBePressed) {
    for (const bool enabled : {true, false}) {
        int presses = 0;
        const DestinationRow row = folderRow("Personal \u203A Work", enabled);
        ui::ViewDriver driver(
            [&] {
                // The driver builds the view from this closure, which refers to the row and the
                // counter, so both are declared before the driver and outlive it.
                return ui::View(DestinationRowView{row, true, false, 0, [&] { ++presses; }})
                    .identifier("row");
            },
            {288, 28});
        const ui::Accessibility spoken = driver.accessibility("row");
        EXPECT_EQ(spoken.label, "Plans, Personal \u203A Work");
        // Selected follows the pick, so it is spoken for the disabled row as well.
        EXPECT_TRUE(spoken.traits.selected);
        // The whole row takes the click, the gap before the check mark included.
        driver.moveTo({200, 14});
        driver.pressAt({200, 14});
        driver.releaseAt({200, 14});
        EXPECT_EQ(presses, enabled ? 1 : 0);
    }
    // Without a path the label drops the comma too.
    EXPECT_EQ(DestinationRowView::accessibilityLabel(folderRow(std::nullopt)), "Plans");
}

} // namespace
} // namespace quorin::testing
