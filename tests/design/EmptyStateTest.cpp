// The empty state as a screen shows it: which parts appear for which inputs, what the icon
// tile draws for each kind of name, how texts wrap and centre, and what screen readers hear.
#include "design/EmptyState.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorin {
namespace {

using facetest::faceEnvironment;

// Lays the view out with the bundled fonts and returns the labels in the order they are reported.
// An element without a label would show up as an empty entry.
std::vector<std::string> spoken(const ui::View& view, ui::Size size = {480, 400}) {
    const ui::Placed laid = ui::layout(view, ui::ProposedSize::of(size), faceEnvironment());
    std::vector<std::string> labels;
    for (const ui::AccessibleElement& element : ui::accessibleElements(laid))
        labels.push_back(element.element.label);
    return labels;
}

TEST(EmptyStateTest, ShowsOnlyThePartsItIsGiven) {
    const std::function<void()> act = [] {};
    // The third and fourth rows each give half of a button, a title without an action and an
    // action without a title. Neither may produce one.
    const struct {
        std::optional<std::string> message;
        std::optional<std::string> actionTitle;
        std::function<void()> action;
        std::vector<std::string> heard;
    } cases[] = {
        {std::nullopt, std::nullopt, {}, {"Nothing here"}},
        {"Notes you pin show up here.", std::nullopt, {}, {"Nothing here", "Notes you pin show up here."}},
        {std::nullopt, "New note", {}, {"Nothing here"}},
        {std::nullopt, std::nullopt, act, {"Nothing here"}},
        {"Notes you pin show up here.",
         "New note",
         act,
         {"Nothing here", "Notes you pin show up here.", "New note"}},
    };
    // Whole lists are compared, so the reading order of title, message and button is checked along
    // with their presence.
    for (const auto& row : cases)
        EXPECT_EQ(spoken(EmptyState("pin", "Nothing here", row.message, row.actionTitle, row.action)),
                  row.heard);
}

TEST(EmptyStateTest, SpacingAppliesOnlyBetweenThePartsPresent) {
    const ui::Placed bare =
        ui::layout(EmptyState("pin", "Nothing here"), ui::ProposedSize::ideal(), faceEnvironment());
    // The title's height is taken from its drawn text, so the expected sum follows the font and
    // holds no fixed line height.
    const double title =
        facetest::drawFace(EmptyState("pin", "Nothing here")).texts().front().layout->size().height;
    // Only the tile and the title are present, so spacing counts once. A gap reserved for the
    // absent message or button would make the frame taller than this sum.
    EXPECT_NEAR(bare.frame.height(),
                2 * EmptyState::padding + EmptyState::tileSide + 4 + EmptyState::spacing + title, 0.5);
}

TEST(EmptyStateTest, TheButtonRunsTheAction) {
    // The counter is shared because the builder and each action it creates hold copies of the
    // pointer, and all of them must raise the same number.
    auto pressed = std::make_shared<int>(0);
    ui::ViewDriver driver(
        [pressed] {
            return EmptyState("person.2", "Nothing has been shared with you yet", std::nullopt, "Invite",
                              [pressed] { ++*pressed; })
                .body()
                .identifier("empty");
        },
        {480, 300});
    // The environment is set and time advanced before the tree is read, so the button's frame
    // below comes from a layout with the bundled fonts.
    driver.host().setEnvironment(faceEnvironment());
    driver.advance(0);
    const ui::Placed* button = nullptr;
    for (const ui::AccessibleElement& element : ui::accessibleElements(driver.host().tree()))
        if (element.element.label == "Invite") button = element.placed;
    ASSERT_NE(button, nullptr);
    // The centre is copied out before input is sent. Nothing after this uses the pointer into the
    // tree, which handling the input could rebuild.
    const ui::Point middle = button->frame.center();
    // A full click in order: the pointer arrives, presses and lets go at the same point.
    driver.moveTo(middle);
    driver.pressAt(middle);
    driver.releaseAt(middle);
    EXPECT_EQ(*pressed, 1);
}

// What the tile draws besides its own rounded fill.
std::size_t tileStrokes(const std::string& systemImage) {
    const facetest::DrawnFace face = facetest::drawFace(EmptyState(systemImage, "Title"));
    // An icon may be drawn as stroked shapes or by a Cairo command, so both are counted. The title
    // is a text command and adds nothing, so zero means that the tile is empty.
    return face.all<ui::ShapeStrokeCommand>().size() + face.all<ui::CairoCommand>().size();
}

TEST(EmptyStateTest, TheTileDrawsTheIconItsNameStandsFor) {
    EXPECT_GT(tileStrokes("web:zoom-out"), 0u);
    EXPECT_EQ(tileStrokes("web:not-an-icon"), 0u) << "no symbol has that name either";
    EXPECT_EQ(tileStrokes("not.a.symbol"), 0u);
    // The tile itself stays in every case.
    for (const char* name : {"web:zoom-out", "web:not-an-icon", "quorin.vesk-ai"}) {
        const ui::Placed laid =
            ui::layout(EmptyState(name, "Title"), ui::ProposedSize::ideal(), faceEnvironment());
        // Tile and padding alone are the lower bound, so a name without an icon must not make the
        // tile collapse.
        EXPECT_GE(laid.frame.height(), EmptyState::tileSide + 2 * EmptyState::padding) << name;
    }
}

TEST(EmptyStateTest, ALongMessageWrapsWithinItsWidthAndLinesAreCentred) {
    const std::string message =
        "Pages people share with you directly, from their Personal or from any workspace, "
        "show up here. Ask a teammate to share one with you to get started.";
    // The proposal of 900 is wider than the message may get, so the line breaks must come from the
    // message's own limit and not from a narrow window.
    const facetest::DrawnFace face =
        facetest::drawFace(EmptyState("person.2", "Nothing has been shared with you yet", message),
                           faceEnvironment(), ui::ProposedSize{900, 600});
    const auto texts = face.texts();
    // The title is drawn first and the message second; without an action there is no button text.
    ASSERT_EQ(texts.size(), 2u);
    const auto& lines = texts[1].layout->lines();
    ASSERT_GT(lines.size(), 1u);
    EXPECT_LE(texts[1].layout->size().width, EmptyState::messageWidth);
    // Centred in the 900-point width, and its lines centred among themselves.
    EXPECT_NEAR(texts[1].origin.x + texts[1].layout->size().width / 2, 450, 0.5);
    std::vector<ui::HorizontalAlignment> alignments;
    // Walks the laid-out tree and notes the alignment in force at each text. The block's position
    // can't show this, since a centred block may still hold lines set to the left.
    const std::function<void(const ui::Placed&)> visit = [&](const ui::Placed& placed) {
        if (ui::shownText(*placed.view)) alignments.push_back(placed.environment.multilineTextAlignment);
        for (const ui::Placed& child : placed.children)
            visit(child);
    };
    visit(face.placed);
    EXPECT_EQ(alignments, (std::vector{ui::HorizontalAlignment::center, ui::HorizontalAlignment::center}));
}

} // namespace
} // namespace quorin
