// The web note card as its cells use it: its size, the shadow picture its kind shares, the hover
// lift that leaves the picture and comes back to it, the face's colours, title width and excerpt
// lines, the paper patterns, and how a screen reader hears it.
#include "design/WebNoteCard.hpp"
#include "design/CardPapers.hpp"
#include "design/CardPictures.hpp"
#include "design/CardTextLines.hpp"
#include "design/WebCardEnvironment.hpp"
#include "design/WebClampedText.hpp"
#include "design/WebLineLayout.hpp"
#include "design/WebNoteCardFace.hpp"
#include "design/WebNoteCardShadow.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/design/WebNoteCardFixtures.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/Observable.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureCompare.hpp"
#include "ui/ViewDriver.hpp"

#include <glib.h>
#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::cardNote;

// Cards with equal keys share one shadow picture, so the key may hold only what changes the
// shadow. The starred note and the "spiral" note get the same key, shape "pages" becomes "stack",
// and the scale is written with one decimal, as in 1.0 or 0.5.
TEST(WebNoteCardTest, ShadowKeysHoldTheKindPhoneAndScaleAndNothingOfTheNote) {
    NoteCardModel starred = cardNote("a");
    starred.starred = true;
    NoteCardModel pages = cardNote("b");
    pages.shape = "pages";
    NoteCardModel tabs = cardNote("c");
    tabs.shape = "tabs";
    const struct {
        NoteCardModel note;
        bool phone;
        double scale;
        const char* key;
    } cases[] = {
        {starred, false, 1, "note-shadow|plain|false|1.0"},
        {cardNote("spiral"), false, 1, "note-shadow|plain|false|1.0"},
        {pages, true, 0.5, "note-shadow|stack|true|0.5"},
        {tabs, false, 2, "note-shadow|tabs|false|2.0"},
    };
    for (const auto& [note, phone, scale, key] : cases)
        EXPECT_EQ(noteShadowKey(note.look(), phone, scale), key) << note.id;
}

TEST(WebNoteCardTest, TheCardIsTwentySevenTwentyFifthsOfItsWidthHigh) {
    for (const double width : {270.0, 100.0}) {
        ui::ViewDriver driver(
            [&] {
                // Only the width is fixed. The height is left open inside a 600-point-high view,
                // so the measured height is the card's own choice: 291.6 for a width of 270 and
                // 108 for 100.
                return ui::View(WebNoteCard(cardNote("a"), false, false))
                    .identifier("card")
                    .frame(width, std::nullopt, ui::Alignment::topLeading());
            },
            {width, 600});
        driver.host().setEnvironment(facetest::faceEnvironment());
        driver.advance(0);
        const ui::Rect card = driver.frameOf("card");
        EXPECT_DOUBLE_EQ(card.width(), width);
        EXPECT_NEAR(card.height(), width * 27 / 25, 1e-9);
    }
    // The tabs look's index tabs on a 270-point card.
    const NoteCardTabs tabs = noteCardTabs(270, 291.6);
    // Worked through, 0.62 × 291.6 is 180.792, less 7.56 is 173.232, and over 3.2 gives 54.135 for
    // the other tabs. The first is a fifth larger, 64.962.
    EXPECT_NEAR(tabs.rest, (0.62 * 291.6 - 2.8 * 2.7) / 3.2, 1e-9);
    EXPECT_NEAR(tabs.first, 1.2 * tabs.rest, 1e-9);
}

// Without a button the title gets 0.94 of 99 hundredths of the card's width, less a fifth of that
// width: 279.18 - 60 = 219.18 at 300 points. A unit is 3 points there, so 14 units are 42. A
// button of 30 fits within that and costs nothing, while one of 50 costs 12.
TEST(WebNoteCardTest, TheTitleGivesUpOnlyWhatAMenuButtonNeedsBeyondFourteenUnits) {
    EXPECT_NEAR(noteCardTitleWidth(300, 0), 219.18, 1e-9);
    EXPECT_NEAR(noteCardTitleWidth(300, 30), 219.18, 1e-9);
    EXPECT_NEAR(noteCardTitleWidth(300, 50), 207.18, 1e-9);
    EXPECT_NEAR(noteCardTitleWidth(100, 0), 0.94 * 99 - 20, 1e-9);
}

TEST(WebNoteCardTest, TheFaceTakesItsColoursFromTheNoteItsArtOrTheStyleTable) {
    // Picks the light or dark side of a named style, so that the expected values come from the
    // table itself and follow it when it is restyled.
    const auto half = [](StyleKey key, ColorScheme scheme) -> const WebComputedStyle& {
        return scheme == ColorScheme::dark ? WebStyles::named(key).dark : WebStyles::named(key).light;
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        NoteCardModel own = cardNote("own");
        // With its own paper and ink, every softer colour on the face is mixed from those two and
        // the style table is not consulted. The chip is also made partly transparent after mixing.
        own.paper = ColorPair{{250, 244, 230, 1}, {40, 36, 30, 1}};
        own.ink = ColorPair{{60, 40, 20, 1}, {230, 220, 200, 1}};
        const RGBA paper = own.paper->resolve(scheme), ink = own.ink->resolve(scheme);
        const NoteCardColors mine = noteCardColors(own, scheme);
        EXPECT_EQ(mine.paper, paper);
        EXPECT_EQ(mine.time, ink.oklabMix(paper, 0.74));
        EXPECT_EQ(mine.excerpt, ink.oklabMix(paper, 0.62));
        EXPECT_EQ(mine.chip, ink.oklabMix(paper, 0.12).opacity(0.75));

        NoteCardModel art = cardNote("art");
        art.cover = NoteCover::art("art-05");
        // The theme is optional, so it is asserted before it is read.
        const auto theme = art.cover.theme();
        ASSERT_TRUE(theme);
        EXPECT_EQ(noteCardColors(art, scheme).ink, theme->inkFor(scheme));

        NoteCardModel pictured = cardNote("image");
        // A single pixel is enough: a picture cover brings neither the note's own colours nor an
        // art theme, which leaves the style table as the source.
        const std::vector<std::uint8_t> pixel{10, 20, 30, 255};
        pictured.cover = NoteCover::image({"photo", ui::Image::fromRgba(1, 1, pixel)});
        const NoteCardColors table = noteCardColors(pictured, scheme);
        EXPECT_EQ(table.time, half("notes.card.time", scheme).color);
        EXPECT_EQ(table.paper, half("notes.card.sheet", scheme).background);
        EXPECT_EQ(table.chip, half("notes.card.chip", scheme).background);
    }
}

TEST(WebNoteCardTest, TheExcerptShowsTheLinesThatFitWithTheRestCutOnTheLast) {
    const std::string text =
        "Pack the tent, the stove and two warm blankets. Call the ranger about the fire ban before we "
        "leave, and ask whether the north trail is open again after the storm last week.";
    NoteCardFaceContext desktop;
    desktop.fonts = testing::bundledFontSource();
    // 300 points wide: the line height is 17.7.
    const auto five = noteCardExcerptLines(text, 300, {120, 100}, false, desktop);
    // 100 / 17.7 is 5.6, so five whole lines fit, and at this size the text ends within them
    // without being cut.
    ASSERT_EQ(five.size(), 5u);
    EXPECT_TRUE(five.back().ends_with("last week.")) << five.back();
    // A height of 10 is less than one line, yet one line still comes back, so callers never get an
    // empty result for text that is merely short of room.
    EXPECT_EQ(noteCardExcerptLines(text, 300, {120, 10}, false, desktop).size(), 1u);

    NoteCardFaceContext phone = desktop;
    phone.phone = true;
    // In the same box the phone setting no longer fits the whole text into five lines, so the last
    // one ends in an ellipsis.
    const auto clamped = noteCardExcerptLines(text, 300, {120, 100}, true, phone);
    ASSERT_EQ(clamped.size(), 5u);
    EXPECT_TRUE(clamped.back().ends_with("\u2026")) << clamped.back();
}

// The web line layout's answer once it has one, clamped to the lines that fit; the local clamp
// until then.
TEST(WebNoteCardTest, TheExcerptTakesTheWebLineLayoutsAnswerWhenThereIsAPageToAsk) {
    std::vector<WebLineLayout::Style> asked;
    // The line layout is shared by the whole process, and this requester holds a reference to the
    // local list above. It must therefore be cleared before the test ends.
    WebLineLayout::shared().setRequester([&](WebLineLayout::Style style, std::vector<std::string> texts) {
        asked.push_back(style);
        // Six lines per text are more than the box holds, so the excerpt has to clamp the answer
        // itself.
        std::vector<WebLineLayout::Lines> answers(texts.size(),
                                                  {"one", "two", "three", "four", "five", "six"});
        // The answers are passed as a parameter because a coroutine keeps its parameters in its
        // own frame. A capture would live in the temporary lambda, which is gone by the time the
        // task runs.
        return [](std::vector<WebLineLayout::Lines> answers) -> Task<std::vector<WebLineLayout::Lines>> {
            co_return answers;
        }(answers);
    });
    NoteCardFaceContext desktop;
    desktop.fonts = testing::bundledFontSource();
    const std::string text =
        "Pack the tent, the stove and two warm blankets before Friday evening, and the maps.";
    // The first call cannot wait for the page, so it returns the local clamp. 60 / 17.7 is 3.4,
    // hence three lines in both the local result and the request.
    const auto local = noteCardExcerptLines(text, 300, {120, 60}, false, desktop);
    EXPECT_EQ(local, clampedWrappedLines(text, WebFontFamily::sans, 3, 12.75, 400, -0.096, 120,
                                         *testing::bundledFontSource()));
    // Runs the main loop without blocking until nothing is ready. The page's answer arrives
    // through this loop, and without it the next call would still return the local lines.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // The fourth to sixth lines are dropped and the third gains the ellipsis to show that text is
    // missing.
    EXPECT_EQ(noteCardExcerptLines(text, 300, {120, 60}, false, desktop),
              (std::vector<std::string>{"one", "two", "three\u2026"}));
    // Two calls with the same text and box made one request, so the second was served from the
    // stored answer.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].clamp, std::optional<int>(3));
    EXPECT_EQ(asked[0].width, 120);
    EXPECT_EQ(asked[0].size, 12.75);
    EXPECT_EQ(asked[0].lineHeight, 17.7);
    WebLineLayout::shared().setRequester({});
    // Drops the stored answers too, so that the made-up lines cannot reach another test that uses
    // the shared layout.
    WebLineLayout::shared().relieve();
}

TEST(WebNoteCardTest, GraphPaperAndRuledLinesDrawOnePointLinesAtTheirStep) {
    // Lines one point thick at a step of one point or less would touch and fill the sheet, so such
    // steps give an empty path.
    EXPECT_TRUE((GraphPaper{1, {}}.path({100, 100}).empty()));
    EXPECT_TRUE((RuledLines{0.5, {}}.path({100, 100}).empty()));
    // A rectangle is a move, four lines and a close.
    const ui::PathElements rules = RuledLines{10, {}}.path({40, 25});
    // Twelve elements are two rectangles. Each rule takes the last point of its step, with its top
    // at 9 and then 19; a third would start at 29, below the 25-point sheet. Elements 0 and 6 are
    // the two opening moves.
    ASSERT_EQ(rules.size(), 12u);
    EXPECT_DOUBLE_EQ(rules[0].to.y, 9);
    EXPECT_DOUBLE_EQ(rules[6].to.y, 19);
    // Columns at 0, 6 and 12 and rows at 0 and 6 of a 15 × 10 sheet.
    EXPECT_EQ((GraphPaper{6, {}}.path({15, 10}).size()), 5u * 6u);
}

// One card on a page, its hover flag in the test's hands.
struct HoverRig {
    // Changing this is all a test does to hover; the view reads it while building, so the change
    // shows after the next advance.
    ui::Observable<bool> hovered{false};
    NoteCardModel note = cardNote("hover");
    std::unique_ptr<ui::ViewDriver> driver;
    std::unique_ptr<CardPictures> store;
    ui::Size size{300, 300};

    // The view's builder captures this rig, so the rig has to stay where it was made. The driver
    // comes first because the picture store runs on its clock.
    explicit HoverRig(bool pictures) {
        driver = std::make_unique<ui::ViewDriver>(
            [this] { return ui::View(WebNoteCard(note, false, hovered.get())).frame(200, 216).padding(40); },
            size);
        store = std::make_unique<CardPictures>(driver->clock());
        ui::Environment environment = facetest::faceEnvironment();
        // With pictures off the entry holds a null pointer, which is still a set value and not an
        // empty optional.
        environment.entries.set(webCardPictures,
                                std::optional<CardPictures*>(pictures ? store.get() : nullptr));
        driver->host().setEnvironment(environment);
        // Neither advance moves the clock, so the card is still at rest when a test first looks at
        // it.
        driver->advance(0);
        driver->advance(0);
    }
    ui::Picture shown() { return ui::Picture::render(driver->host().draw(), size, 1); }
    bool same(const ui::Picture& a, const ui::Picture& b) { return ui::comparePictures(a, b, 2).matches(); }
};

TEST(WebNoteCardTest, HoverLiftsALiveShadowAndLeavingReturnsToThePictureAfterTheSettle) {
    HoverRig rig(true);
    const ui::Picture rest = rig.shown();
    EXPECT_EQ(rig.store->drawn(), 1);

    rig.hovered.set(true);
    // The zero advance lets the card take in the hover change; the 0.3 seconds after it carry the
    // lift to its end.
    rig.driver->advance(0);
    rig.driver->advance(0.3);
    const ui::Picture raised = rig.shown();
    EXPECT_FALSE(rig.same(raised, rest));

    rig.hovered.set(false);
    // After 0.3 seconds the card looks lowered but still has its live shadow. The further 0.2 take
    // it past the settle, when the picture takes over, and neither moment may look different from
    // rest.
    rig.driver->advance(0.3);
    EXPECT_TRUE(rig.same(rig.shown(), rest)) << "lowered, still live";
    rig.driver->advance(0.2);
    EXPECT_TRUE(rig.same(rig.shown(), rest));
    // Back on the picture it drew at first: nothing new was drawn.
    EXPECT_EQ(rig.store->drawn(), 1);
}

TEST(WebNoteCardTest, AQuickExitAndReturnKeepsTheCardLiftedAndTheOldSettleDoesNothing) {
    HoverRig rig(true);
    rig.hovered.set(true);
    rig.driver->advance(0);
    rig.driver->advance(0.3);
    const ui::Picture raised = rig.shown();
    rig.hovered.set(false);
    // The pointer is away for only 0.1 seconds, before the settle from that exit is due. The 0.6
    // seconds after the return run well past that time, so a settle that still acted would lower
    // the card and fail the comparison.
    rig.driver->advance(0.1);
    rig.hovered.set(true);
    rig.driver->advance(0);
    rig.driver->advance(0.6);
    EXPECT_TRUE(rig.same(rig.shown(), raised));
}

TEST(WebNoteCardTest, WithPicturesOffTheCardFollowsTheHoverDirectlyAndDrawsNoPicture) {
    HoverRig off(false);
    HoverRig on(true);
    const ui::Picture rest = off.shown();
    // The live shadow and the shared picture must look alike at rest, or cards would change
    // visibly when switching between them.
    EXPECT_TRUE(off.same(rest, on.shown()));
    off.hovered.set(true);
    off.driver->advance(0.3);
    EXPECT_FALSE(off.same(off.shown(), rest));
    off.hovered.set(false);
    off.driver->advance(0.3);
    EXPECT_TRUE(off.same(off.shown(), rest));
    EXPECT_EQ(off.store->drawn(), 0);
}

TEST(WebNoteCardTest, CardsOfOneKindShareOneShadowPicture) {
    ui::ViewDriver driver(
        [] {
            NoteCardModel starred = cardNote("b");
            starred.starred = true;
            return ui::HStack({ui::View(WebNoteCard(cardNote("a"), false, false)).frame(200, 216),
                               ui::View(WebNoteCard(starred, false, false)).frame(200, 216)});
        },
        {420, 216});
    // The store is made after the driver because it needs the driver's clock, and the cards find
    // it only through the environment set below.
    CardPictures store(driver.clock());
    ui::Environment environment = facetest::faceEnvironment();
    environment.entries.set(webCardPictures, std::optional<CardPictures*>(&store));
    driver.host().setEnvironment(environment);
    driver.advance(0);
    driver.advance(0);
    // The two notes differ in id and star, so a key holding either would make this 2.
    EXPECT_EQ(store.drawn(), 1);
}

TEST(WebNoteCardTest, AScreenReaderHearsOneElementWithTheNotesDescription) {
    NoteCardModel note = cardNote("spoken");
    note.starred = true;
    ui::ViewDriver driver([&] { return ui::View(WebNoteCard(note, true, false)).identifier("card"); },
                          {200, 216});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    // The identifier sits on the whole card, whose label is the note's full description. The link
    // trait is what tells a listener that the card can be opened.
    EXPECT_EQ(driver.accessibility("card").label, note.accessibilityText());
    EXPECT_TRUE(driver.accessibility("card").traits.link);
}

} // namespace
} // namespace quorin
