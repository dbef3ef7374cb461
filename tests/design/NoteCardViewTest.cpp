// The native note card's layout and colours from its model: the 25 : 27 size inside its offer,
// the title's wrap width, where paper and ink come from (a stored cover's colours once they
// arrive), the footer's chip, the preview's fallbacks, the bookmark tab and what is read aloud.
#include "design/ColorRamps.hpp"
#include "design/CoverFiles.hpp"
#include "design/FontFaces.hpp"
#include "design/NoteCardModel.hpp"
#include "design/UiColors.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

namespace Chrome = QuorinTokens::Chrome;

// Sets a visible folder and a time that already begins with "Edited", but no paper or ink, so in
// the tests that leave the cover alone the colours come from the tokens.
NoteCardModel note() {
    NoteCardModel model;
    model.id = "n1";
    model.title = "Garden plans";
    model.preview = {{CardPreviewLine::Kind::paragraph, "Tomatoes by the wall", {}, {}, {}}};
    model.createdText = "Created 3 days ago";
    model.timeText = "Edited 5 min ago";
    model.showsFolder = true;
    model.folderName = "Home";
    model.folderColorId = "sage";
    return model;
}

// The default offer of 250 by 270 is exactly 25 : 27, so the card fills it. The card's unit u is
// then 2.5, a hundredth of the width, which is the factor in the expected sizes below.
facetest::DrawnFace drawCard(const NoteCardModel& model, ui::ColorScheme scheme = ui::ColorScheme::light,
                             ui::ProposedSize offer = {250, 270}) {
    return facetest::drawFace(NoteCardView(model), facetest::faceEnvironment(scheme), offer);
}

// Gives nullopt when no view carries the identifier. Otherwise it goes down through first children
// until one shows text or has no children, so text held by a later sibling is not found.
std::optional<std::string> shown(const facetest::DrawnFace& face, const char* identifier) {
    const ui::Placed* placed = face.placed.find(identifier);
    if (!placed) return std::nullopt;
    // The identifier sits on the text itself or on a view holding it.
    const ui::Placed* text = placed;
    while (!ui::shownText(*text->view) && !text->children.empty())
        text = &text->children.front();
    return ui::shownText(*text->view);
}

// Compares whole laid-out lines. A string that was wrapped or cut with an ellipsis does not match
// its full form, so callers pass text short enough for one line.
bool showsText(const facetest::DrawnFace& face, const std::string& text) {
    for (const ui::TextCommand& command : face.texts())
        for (const ui::TextLine& line : command.layout->lines())
            if (line.text == text) return true;
    return false;
}

// Takes the colour of the first command with a matching line. ADD_FAILURE is used because the
// fatal ASSERT macros need a function returning void; the default colour only lets the caller
// carry on after the failure is recorded.
ui::Color colorOf(const facetest::DrawnFace& face, const std::string& text) {
    for (const ui::TextCommand& command : face.texts())
        for (const ui::TextLine& line : command.layout->lines())
            if (line.text == text) return command.color;
    ADD_FAILURE() << "no text " << text;
    return {};
}

TEST(NoteCardViewTest, KeepsItsRatioInsideTheOfferAndWrapsTheTitleToItsWidth) {
    // The side that runs out first decides. At 250 by 400 the width rules and the height is 250 *
    // 27 / 25 = 270; at 250 by 100 the height rules and the width is about 92.6. With no height
    // offered, 180 gives 194.4.
    const struct {
        ui::ProposedSize offer;
        ui::Size size;
    } cases[] = {
        {{250, 400}, {250, 270}},
        {{250, 100}, {100 * 25.0 / 27.0, 100}},
        {{180, std::nullopt}, {180, 180 * 27.0 / 25.0}},
    };
    for (const auto& c : cases) {
        const auto face = drawCard(note(), ui::ColorScheme::light, c.offer);
        EXPECT_NEAR(face.placed.frame.size.width, c.size.width, 1e-9);
        EXPECT_NEAR(face.placed.frame.size.height, c.size.height, 1e-9);
    }
    const auto face = drawCard(note(), ui::ColorScheme::light, {250, 400});
    const ui::Placed* title = face.placed.find("title");
    ASSERT_NE(title, nullptr);
    // 235 is the card's 250 less the cover strip of 0.06 * 250 = 15. The 52.5 taken off that is 21
    // units of 2.5, leaving 182.5 for the title to wrap in.
    EXPECT_NEAR(title->frame.size.width, 235 - 52.5, 1e-9);
    // The content column starts 7u after the cover strip of 0.06 w, 8u below the top.
    EXPECT_NEAR(title->frame.origin.x, 15 + 17.5, 1e-9);
    EXPECT_NEAR(title->frame.origin.y, 20, 1e-9);
}

TEST(NoteCardViewTest, TitlesFallBackToUntitledAndEndTheirSecondLineWithAnEllipsis) {
    NoteCardModel untitled = note();
    untitled.title = "";
    EXPECT_TRUE(showsText(drawCard(untitled), "Untitled"));

    NoteCardModel wordy = note();
    wordy.title = "The quarterly planning notes for the garden, the kitchen and the long hallway";
    // The title's two rows are drawn first, then the creation line.
    const auto texts = drawCard(wordy).texts();
    // Fatal on purpose, because the lines below index up to texts[2].
    ASSERT_GE(texts.size(), 3u);
    EXPECT_TRUE(texts[0].layout->lines().front().text.starts_with("The"));
    EXPECT_TRUE(texts[1].layout->lines().front().text.ends_with("…"))
        << texts[1].layout->lines().front().text;
    // Finding the creation line in third place proves that the long title stopped after two rows.
    EXPECT_EQ(texts[2].layout->lines().front().text, "Created 3 days ago");
}

TEST(NoteCardViewTest, PaperAndInkComeFromTheModelTheArtThemeOrTheTokens) {
    const ColorPair paper{{250, 240, 220, 1}, {40, 30, 20, 1}};
    const ColorPair ink{{90, 40, 10, 1}, {250, 230, 200, 1}};
    const NoteTheme art = *NoteTheme::named("art-03");
    // Each row pits the sources against each other. A full pair on the model wins even over an art
    // cover, as the first row shows; then comes the art theme, then the tokens. Paper without ink
    // is treated as no pair at all, and an art id without a theme falls through to the tokens. In
    // every source the scheme picks the light or the dark half.
    const struct {
        const char* name;
        std::optional<ColorPair> paper;
        std::optional<ColorPair> ink;
        NoteCover cover;
        ui::ColorScheme scheme;
        RGBA expected;
    } cases[] = {
        {"both pairs", paper, ink, NoteCover::art("art-03"), ui::ColorScheme::light, ink.light},
        {"both pairs, dark", paper, ink, NoteCover::plain(), ui::ColorScheme::dark, ink.dark},
        {"paper alone is ignored", paper, std::nullopt, NoteCover::plain(), ui::ColorScheme::light,
         Chrome::heading.light},
        {"art theme", std::nullopt, std::nullopt, NoteCover::art("art-03"), ui::ColorScheme::light, art.ink},
        {"art theme, dark", std::nullopt, std::nullopt, NoteCover::art("art-03"), ui::ColorScheme::dark,
         art.inkDark},
        {"not an art theme", std::nullopt, std::nullopt, NoteCover::art("sunset"), ui::ColorScheme::light,
         Chrome::heading.light},
        {"plain, dark", std::nullopt, std::nullopt, NoteCover::plain(), ui::ColorScheme::dark,
         Chrome::heading.dark},
    };
    for (const auto& c : cases) {
        NoteCardModel model = note();
        model.paper = c.paper;
        model.ink = c.ink;
        model.cover = c.cover;
        const auto face = drawCard(model, c.scheme);
        // The title is drawn in the plain ink, so its colour tells which source won.
        EXPECT_EQ(colorOf(face, "Garden plans"), toUi(c.expected)) << c.name;
    }
}

// Without colours of its own the note uses the light tokens, so the expected inks can be worked
// out here. Mixing happens on RGBA values and the conversion comes last. The creation line and the
// preview share one ratio, the time has another, and the folder's name is left unmixed.
TEST(NoteCardViewTest, TextInksAreMixesOfInkAndPaper) {
    const auto face = drawCard(note());
    const RGBA ink = Chrome::heading.light;
    const RGBA paper = Chrome::surface.light;
    EXPECT_EQ(colorOf(face, "Created 3 days ago"), toUi(ink.mix(paper, 0.62)));
    EXPECT_EQ(colorOf(face, "Tomatoes by the wall"), toUi(ink.mix(paper, 0.62)));
    EXPECT_EQ(colorOf(face, "Edited 5 min ago"), toUi(ink.mix(paper, 0.74)));
    EXPECT_EQ(colorOf(face, "Home"), toUi(ink));
}

TEST(NoteCardViewTest, AStoredCoversColoursReplaceTheTokensOnceTheyArrive) {
    ManualRunLoop loop;
    std::vector<CoverFiles::Reply> replies;
    CoverFiles files{loop,
                     [](const std::string&, std::function<void(std::optional<Bytes>)> done) { done({}); },
                     [](ByteView) -> std::optional<ui::Image> { return std::nullopt; },
                     [](std::function<void()> work) { work(); }};
    // Keeps the reply instead of calling it, so the test can look at the card before and after the
    // answer.
    files.setLoader(
        [&replies](std::vector<std::string>, CoverFiles::Reply reply) { replies.push_back(reply); });
    NoteCardModel model = note();
    model.cover = NoteCover::file("cover-1");
    // The closure copies the model but refers to files, which therefore has to outlive the driver.
    // Declaring it earlier ensures that, since locals are destroyed in reverse order.
    ui::ViewDriver driver([model, &files] { return NoteCardView(model, &files).body(); }, {250, 270});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    // Draws afresh on each call, so it can be asked before and after the answer. The list is held
    // in a local because the collected entries refer to their commands by pointer.
    const auto titleColor = [&driver] {
        std::vector<facetest::Drawn> commands;
        const ui::DisplayList list = driver.host().draw();
        facetest::collect(list, 1, commands);
        for (const facetest::Drawn& drawn : commands)
            if (const auto* text = std::get_if<ui::TextCommand>(drawn.command))
                if (text->layout->lines().front().text == "Garden plans") return text->color;
        return ui::Color{};
    };
    EXPECT_EQ(titleColor(), toUi(Chrome::heading.light));
    loop.runUntilIdle();
    // One card must lead to exactly one request. The check is fatal because replies[0] is called
    // next.
    ASSERT_EQ(replies.size(), 1u);
    const ColorPair ink{{120, 20, 60, 1}, {240, 200, 220, 1}};
    // The answer is keyed by the cover's own name, "cover-1", and brings both paper and ink while
    // its first member stays absent. Colours can thus arrive without a picture.
    replies[0](
        CoverFiles::Answer{{"cover-1", {std::nullopt, ColorPair{{250, 250, 240, 1}, {20, 20, 20, 1}}, ink}}});
    // The loop first runs whatever the reply queued, then advance lets the driver bring its view
    // up to date. Reading the colour before both steps could still show the token ink.
    loop.runUntilIdle();
    driver.advance(0);
    EXPECT_EQ(titleColor(), toUi(ink.light));
}

TEST(NoteCardViewTest, TheFooterNamesTheFolderADraftOrNothing) {
    EXPECT_TRUE(showsText(drawCard(note()), "Home"));

    NoteCardModel draft = note();
    // An absent name while showsFolder stays true is what makes a draft.
    draft.folderName.reset();
    EXPECT_TRUE(showsText(drawCard(draft), "Draft"));

    NoteCardModel hidden = note();
    // Hiding wins over a folder name that is still set: the chip leaves the tree altogether, while
    // the time stays in the footer.
    hidden.showsFolder = false;
    const auto face = drawCard(hidden);
    EXPECT_EQ(face.placed.find("folderChip"), nullptr);
    EXPECT_FALSE(showsText(face, "Home"));
    EXPECT_TRUE(showsText(face, "Edited 5 min ago"));

    NoteCardModel longName = note();
    longName.folderName = "A folder with a name far longer than its chip";
    const auto longFace = drawCard(longName);
    const ui::Placed* chip = longFace.placed.find("folderChip");
    ASSERT_NE(chip, nullptr);
    // The limit is 62 * 2.5 * 0.87 = 134.85, with a tiny allowance for rounding. It is an upper
    // bound, so a chip may be narrower.
    EXPECT_LE(chip->frame.size.width, 62 * 2.5 * 0.87 + 1e-9);
}

// Preview lines come first, then the excerpt, then "Empty page", and only that last placeholder is
// italic. A paragraph of spaces counts as no preview, so the second case moves on to the excerpt.
TEST(NoteCardViewTest, ThePreviewFallsBackToTheExcerptThenToEmptyPage) {
    const struct {
        const char* name;
        std::vector<CardPreviewLine> preview;
        std::string excerpt;
        std::string shows;
        bool italic;
    } cases[] = {
        {"lines", {{CardPreviewLine::Kind::bulleted, "Seeds", {}, {}, {}}}, "ignored", "• Seeds", false},
        {"blank lines, an excerpt",
         {{CardPreviewLine::Kind::paragraph, "   ", {}, {}, {}}},
         "From the excerpt",
         "From the excerpt",
         false},
        {"nothing at all", {}, "", "Empty page", true},
    };
    for (const auto& c : cases) {
        NoteCardModel model = note();
        model.preview = c.preview;
        model.excerpt = c.excerpt;
        const auto face = drawCard(model);
        // shown returns an optional, so a missing preview compares unequal to the text and fails
        // here.
        EXPECT_EQ(shown(face, "preview"), c.shows) << c.name;
        EXPECT_EQ(face.placed.find("preview")->environment.font.italic, c.italic) << c.name;
    }
}

// Width stands in for weight: the same word is measured under each kind, and a bolder cut of the
// face sets it wider. A quote must match a paragraph exactly, which also shows that it gains no
// mark.
TEST(NoteCardViewTest, HeadingLinesOfThePreviewAreSetBolder) {
    const auto firstLineWidth = [](CardPreviewLine::Kind kind) {
        NoteCardModel model = note();
        model.preview = {{kind, "Milestones", {}, {}, {}}};
        for (const ui::TextCommand& command : drawCard(model).texts())
            if (command.layout->lines().front().text == "Milestones")
                return command.layout->lines().front().width;
        ADD_FAILURE() << "no preview";
        // Written as 0.0 because all returns of a lambda without a declared type must deduce the
        // same one, here the line width's double.
        return 0.0;
    };
    EXPECT_GT(firstLineWidth(CardPreviewLine::Kind::heading),
              firstLineWidth(CardPreviewLine::Kind::paragraph));
    EXPECT_EQ(firstLineWidth(CardPreviewLine::Kind::quote), firstLineWidth(CardPreviewLine::Kind::paragraph));
}

TEST(NoteCardViewTest, ThePreviewFaceFollowsTheNotesFontType) {
    const struct {
        NoteFontType type;
        std::string family;
    } cases[] = {
        {NoteFontType::system, "Instrument Sans"},
        {NoteFontType::serif, "Spectral"},
        {NoteFontType::mono, "JetBrains Mono"},
        {NoteFontType::modern, "Inter"},
        {NoteFontType::soft, std::string(systemSansFamily)},
    };
    for (const auto& c : cases) {
        NoteCardModel model = note();
        model.fontType = c.type;
        // The font is read from the environment that reached the preview view, not from drawn
        // glyphs. The family changes with the type while the size stays at 3.6 units, 3.6 * 2.5 =
        // 9.
        const ui::Font font = drawCard(model).placed.find("preview")->environment.font;
        EXPECT_EQ(font.family, c.family) << c.family;
        EXPECT_NEAR(font.size, 3.6 * 2.5, 1e-9);
    }
}

TEST(NoteCardViewTest, OnlyABookmarkedNoteHasTheCornerTab) {
    NoteCardModel starred = note();
    starred.starred = true;
    const auto face = drawCard(starred);
    const ui::Placed* tab = face.placed.find("bookmark");
    ASSERT_NE(tab, nullptr);
    // 30 is 12 units of 2.5, so the tab grows with the card.
    EXPECT_NEAR(tab->frame.size.width, 30, 1e-9);
    // Flush with the page's top right corner, which stops u short of the card's edge.
    EXPECT_NEAR(tab->frame.maxX(), 250 - 2.5, 1e-9);
    EXPECT_EQ(tab->frame.origin.y, 0);
    EXPECT_EQ(drawCard(note()).placed.find("bookmark"), nullptr);
}

TEST(NoteCardViewTest, ReadAsOneButtonWithTheNotesDescription) {
    NoteCardModel model = note();
    model.starred = true;
    const auto elements = ui::accessibleElements(drawCard(model).placed);
    // The card's separate texts must not appear as elements of their own; a reader meets one
    // button.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].element.label, model.accessibilityText());
    // The sentence is also spelled out, so a mistake in accessibilityText cannot pass by agreeing
    // with itself. The stored "Edited 5 min ago" shows up lower-cased, without a second "edited".
    EXPECT_EQ(elements[0].element.label,
              "Garden plans, in Home, edited 5 min ago, Tomatoes by the wall, bookmarked");
    EXPECT_TRUE(elements[0].element.traits.button);
}

} // namespace
} // namespace quorin
