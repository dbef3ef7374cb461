// The web folder card: its backs, peeking notes and front panel with 0, 1 or 3 subfolders and 0,
// 5 or 7 notes in both schemes, the same through its pictures as drawn live; its label sizes,
// back sheets, picture keys, the back's outline, the hover rise and the folder card view.
//
// Goldens live in tests/design/fixtures/web-folder-cards-*.png. To regenerate them after an
// intended change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebFolderCard*'
// and look at the new pictures before committing them.
#include "design/WebFolderCard.hpp"
#include "design/FolderCardView.hpp"
#include "design/WebFolderCardParts.hpp"
#include "tests/design/WebCardSheet.hpp"
#include "tests/design/WebNoteCardFixtures.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Observable.hpp"
#include "ui/PictureCompare.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;

// Checks the folder card from its helper functions up to the live view. Models made here feed
// golden sheets, which are drawn once through stored pictures and once live and must agree. The
// label, back sheet, outline and key helpers are tested directly with numbers. The hover test
// joins the parts: it rebuilds the card keys to find the stored pictures and shows that they
// survive a hover. The last two tests compare how the two card views present themselves to
// accessibility.
FolderCardModel::Note previewNote(const NoteCardModel& card) {
    return {card.title,    card.excerpt,  card.cover, card.createdText, card.preview,
            card.fontType, card.timeText, card.shape, card.isTemplate};
}

FolderCardModel folder(int subfolders, std::size_t notes, std::string id = "trips") {
    std::vector<FolderCardModel::Note> shown;
    const auto looks = facetest::eightLooks();
    // The looks repeat from the start if more notes are asked for than there are looks.
    for (std::size_t k = 0; k < notes; ++k)
        shown.push_back(previewNote(looks[k % looks.size()]));
    // Three colour entries are passed whatever the subfolder count, and the middle one is empty on
    // purpose, so tests can reach the fallback to the folder's own "teal".
    return FolderCardModel(std::move(id), "Trips and travel plans", "teal", int(notes) * 3, "2h ago", shown,
                           std::nullopt, subfolders, {"rose", std::nullopt, "amber"});
}

facetest::CardSheet foldersSheet(int subfolders, bool pictures) {
    facetest::CardSheet sheet;
    for (const std::size_t notes : {0u, 5u, 7u}) {
        // The id goes into the body's picture key, so "f0", "f5" and "f7" keep the three cards on
        // one sheet from sharing a body.
        const FolderCardModel model = folder(subfolders, notes, "f" + std::to_string(notes));
        sheet.cards.push_back([model] { return ui::View(WebFolderCard(model, 1, false, false)); });
    }
    sheet.cell = {220, 220};
    sheet.pictures = pictures;
    return sheet;
}

TEST(WebFolderCardGolden, SubfoldersAndNotesInBothSchemesTheSameThroughPicturesAsLive) {
    for (const int subfolders : {0, 1, 3})
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            // The golden is checked against the version drawn through pictures, and the live
            // version is then compared with that one. A difference between the two paths shows up
            // even when the golden itself matches.
            const auto on = facetest::drawSheet(foldersSheet(subfolders, true), scheme);
            const auto off = facetest::drawSheet(foldersSheet(subfolders, false), scheme);
            EXPECT_TRUE(ui::testing::matchesGolden(on.picture,
                                                   "web-folder-cards-" + std::to_string(subfolders) +
                                                       (scheme == ColorScheme::dark ? "-dark" : "-light")));
            // One shared folder shadow and a body each, and the shadows of the three note kinds
            // the notes draw while the cards are live before their first placement.
            EXPECT_EQ(on.drawn, 1 + 3 + 3) << subfolders;
            EXPECT_EQ(off.drawn, 0);
            EXPECT_TRUE(facetest::nearlySame(on.picture, off.picture)) << subfolders;
        }
}

TEST(WebFolderCardTest, LabelSizesFollowTheCardTheScaleAndThePhone) {
    // Name sizes stay within 14 to 30 and meta sizes within 11 to 18: a width of 100 gets the
    // minimums and 400 the maximums. Leading is 1.25 times the name size and 1.3 times the meta
    // size, except for the phone's fixed 17 on 22. The name takes 0.86 of the width, so 200 gives
    // 172. With menu room off the phone, the smaller of that and the width less 60 fits both rows:
    // 140 for 200 and 602 for 700.
    const struct {
        double w;
        double scale;
        bool phone;
        bool menuRoom;
        bool edited;
        FolderCardLabel label;
    } cases[] = {
        {200, 1.5, false, false, true, {19.992, 1.25 * 19.992, 14.7, 1.3 * 14.7, 172, 1}},
        {100, 1, false, false, false, {14, 17.5, 11, 14.3, 86, 1}},
        {400, 1, false, false, false, {30, 37.5, 18, 23.4, 344, 2}},
        {400, 1, false, false, true, {30, 37.5, 18, 23.4, 344, 2}},
        {200, 1, true, true, false, {17, 22, 11, 14.3, 172, 2}},
        {200, 1, false, true, false, {16.66, 20.825, 11, 14.3, 140, 2}},
        {700, 1, false, true, false, {30, 37.5, 18, 23.4, 602, 2}},
    };
    for (const auto& [w, scale, phone, menuRoom, edited, expected] : cases) {
        const FolderCardLabel label = folderCardLabel(w, scale, phone, menuRoom, edited);
        // These values are products of decimal fractions, which doubles hold inexactly, so the
        // sizes get a small tolerance while the line count must match exactly.
        EXPECT_NEAR(label.nameSize, expected.nameSize, 1e-9) << w;
        EXPECT_NEAR(label.nameLeading, expected.nameLeading, 1e-9) << w;
        EXPECT_NEAR(label.metaSize, expected.metaSize, 1e-9) << w;
        EXPECT_NEAR(label.metaLeading, expected.metaLeading, 1e-9) << w;
        EXPECT_NEAR(label.nameWidth, expected.nameWidth, 1e-9) << w;
        EXPECT_EQ(label.nameLines, expected.nameLines) << w << " " << edited;
    }
    // 140 points: two name lines fit only without the edited line's reserve.
    EXPECT_EQ(folderCardLabel(140, 1, false, false, false).nameLines, 2);
    EXPECT_EQ(folderCardLabel(140, 1, false, false, true).nameLines, 1);
}

TEST(WebFolderCardTest, BackSheetsComeWithSubfoldersInTheirOwnTintsBackToFront) {
    const auto tint = [](std::optional<std::string> id) { return folderCardTint(id, ColorScheme::light); };
    EXPECT_DOUBLE_EQ(folderBackTop(0), 0.17);
    // A negative count is treated like no subfolders.
    EXPECT_DOUBLE_EQ(folderBackTop(-2), 0.17);
    EXPECT_DOUBLE_EQ(folderBackTop(1), 0.18);
    EXPECT_DOUBLE_EQ(folderBackTop(3), 0.22);
    EXPECT_TRUE(folderBackSheets(folder(0, 0), ColorScheme::light).empty());

    const auto one = folderBackSheets(folder(1, 0), ColorScheme::light);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].drop, 0.09);
    EXPECT_EQ(one[0].tint, tint("rose"));

    // The second subfolder has no colour: that sheet takes the folder's own.
    const auto three = folderBackSheets(folder(3, 0), ColorScheme::light);
    // Three subfolders still give two sheets. The list runs back to front, so the first
    // subfolder's "rose" is on the last sheet, nearest the front, and the second subfolder's entry
    // is on the first.
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].drop, 0.05);
    EXPECT_EQ(three[0].inset, 0.08);
    EXPECT_EQ(three[0].tint, tint("teal"));
    EXPECT_EQ(three[1].drop, 0.135);
    EXPECT_EQ(three[1].tint, tint("rose"));

    FolderCardModel bare = folder(2, 0);
    // With no colours listed, lookups must not run past the empty list: both sheets fall back to
    // the folder's tint, here in the dark scheme.
    bare.subfolderColorIds.clear();
    for (const FolderBackSheet& sheet : folderBackSheets(bare, ColorScheme::dark))
        EXPECT_EQ(sheet.tint, folderCardTint("teal", ColorScheme::dark));
}

TEST(WebFolderCardTest, PictureKeysHoldWhatTheirDrawingsDependOn) {
    EXPECT_EQ(folderShadowKey(0, 1), "folder-shadow|0|1.0");
    // The count in the key stops at 2, like the number of back sheets, so folders with two or more
    // subfolders share one shadow picture at a given scale.
    EXPECT_EQ(folderShadowKey(3, 0.5), "folder-shadow|2|0.5");
    const auto none = [](const std::string&) { return false; };
    const std::string empty = folderBodyKey(folder(0, 0), 1, false, false, false, none);
    EXPECT_TRUE(empty.starts_with("folder|trips|")) << empty;
    EXPECT_TRUE(empty.ends_with("|1.0|false|false|false|")) << empty;

    // File covers go on the second, fourth and seventh notes. The body key covers the first five,
    // so the seventh must leave no mark and its file must not be asked about.
    FolderCardModel seven = folder(0, 7);
    seven.notes[1].cover = NoteCover::file("here");
    seven.notes[3].cover = NoteCover::file("coming");
    seven.notes[6].cover = NoteCover::file("past-the-fifth");
    std::vector<std::string> asked;
    const std::string key = folderBodyKey(seven, 1.5, true, true, true, [&](const std::string& file) {
        asked.push_back(file);
        return file == "here";
    });
    // The tail has one mark for each of the five notes: "-" where there is no file cover, "1"
    // where the file is ready and "0" where it is not. When "coming" arrives its mark turns to 1,
    // the key changes and the body is drawn anew.
    EXPECT_TRUE(key.ends_with("|1.5|true|true|true|-1-0-")) << key;
    EXPECT_EQ(asked, (std::vector<std::string>{"here", "coming"}));

    FolderCardModel changed = seven;
    changed.notes[0].isTemplate = !changed.notes[0].isTemplate;
    // A note detail that alters the drawing has to alter the key, or the card would go on showing
    // a picture made from the old note.
    EXPECT_NE(folderBodyKey(changed, 1.5, true, true, true, none),
              folderBodyKey(seven, 1.5, true, true, true, none));
}

TEST(WebFolderCardTest, TheBackOutlineHasItsTabAndShoulder) {
    // The rectangle starts away from the origin so that a path that forgot to add its position
    // would fail. With a radius of 0 the bottom right corner is the exact point (210, 120).
    const ui::PathElements path = FrostBackShape{0}.path({{10, 20}, {200, 100}});
    const auto has = [&](double x, double y) {
        for (const ui::PathElement& element : path)
            if (std::abs(element.to.x - x) < 1e-9 && std::abs(element.to.y - y) < 1e-9) return true;
        return false;
    };
    EXPECT_TRUE(has(10 + 86.6, 20));
    EXPECT_TRUE(has(10 + 108, 28));
    EXPECT_TRUE(has(10 + 130.6, 36));
    EXPECT_TRUE(has(210, 120));
    // A radius beyond a fifth of the shorter side is held to it: the outline starts 20 down.
    EXPECT_DOUBLE_EQ(FrostBackShape{40}.path({{0, 0}, {200, 100}}).front().to.y, 20);
}

TEST(WebFolderCardTest, HoverRaisesTheLiveCardAndItReturnsToItsPicturesAfterTheSettle) {
    ui::Observable<bool> hovered(false);
    const FolderCardModel model = folder(1, 5);
    const ui::Size size{300, 320};
    // The card of 220 plus 40 of padding on each side is 300 wide, which leaves room for the
    // raised card and its shadow inside the picture. Reading hovered in the closure is what
    // rebuilds the card when the value is set.
    ui::ViewDriver driver(
        [&] { return ui::View(WebFolderCard(model, 1, hovered.get(), false)).frame(220, 220).padding(40); },
        size);
    CardPictures store(driver.clock());
    ui::Environment environment = facetest::faceEnvironment();
    // The environment holds a plain pointer, so the store has to stay alive while the driver draws
    // with it.
    environment.entries.set(webCardPictures, std::optional<CardPictures*>(&store));
    driver.host().setEnvironment(environment);
    driver.advance(0);
    // The card is live before its first placement, so a second pass is needed before it rests on
    // its stored pictures.
    driver.advance(0);
    const auto shown = [&] { return ui::Picture::render(driver.host().draw(), size, 1); };
    const ui::Picture rest = shown();
    const auto none = [](const std::string&) { return false; };
    const auto pictureOf = [&](const std::string& cardKey) {
        // Size, scale and scheme are part of the stored key. They must equal those the card is
        // shown with, or the lookup finds nothing.
        return store.picture(cardPictureKey(cardKey, {220, 220}, 1, ColorScheme::light));
    };
    const auto shadow = pictureOf(folderShadowKey(1, 1));
    const auto body = pictureOf(folderBodyKey(model, 1, false, false, false, none));
    // Stops here if either picture is absent. Otherwise the comparisons at the end could pass with
    // two empty results.
    ASSERT_TRUE(shadow && body);

    hovered.set(true);
    driver.advance(0);
    driver.advance(0.4);
    EXPECT_FALSE(ui::comparePictures(shown(), rest, 2).matches());
    hovered.set(false);
    // Runs past the end of the settle, and the pass after it lets the card switch back from live
    // drawing to its pictures.
    driver.advance(0.45);
    driver.advance(0);
    EXPECT_TRUE(ui::comparePictures(shown(), rest, 2).matches());
    // The same pictures as before: nothing of the folder was drawn again.
    EXPECT_EQ(pictureOf(folderShadowKey(1, 1)), shadow);
    EXPECT_EQ(pictureOf(folderBodyKey(model, 1, false, false, false, none)), body);
}

TEST(WebFolderCardTest, TheFolderCardReadsAsALinkWithTheFoldersDescription) {
    const FolderCardModel model = folder(1, 2);
    ui::ViewDriver driver(
        [&] { return ui::View(WebFolderCard(model, 1.0, false, false)).identifier("card"); }, {220, 220});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    const ui::Accessibility element = driver.accessibility("card");
    // The whole card answers as one element with the model's full description, rather than leaving
    // its name, count and time as separate texts.
    EXPECT_EQ(element.label, model.accessibilityText());
    EXPECT_TRUE(element.traits.link);
    EXPECT_FALSE(element.traits.button);
}

TEST(WebFolderCardTest, TheFolderCardViewReadsAsAButtonWithTheFoldersDescription) {
    const FolderCardModel model = folder(1, 2);
    ui::ViewDriver driver([&] { return ui::View(FolderCardView(model)).identifier("card"); }, {220, 220});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    const ui::Accessibility element = driver.accessibility("card");
    EXPECT_EQ(element.label, model.accessibilityText());
    // The same model reads as a button here and as a link in the web card, so the trait belongs to
    // the view and not to the folder.
    EXPECT_TRUE(element.traits.button);
    EXPECT_FALSE(element.traits.link);
    EXPECT_EQ(driver.frameOf("card").height(), 220);
}

} // namespace
} // namespace quorin
