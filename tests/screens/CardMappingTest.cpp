/*
 * Checks how engine values become card models, and how cover links are filtered before a card may
 * load them. Most tests build contract values by hand and map them against one fixed instant, so
 * each age text can be written out in full. The loader tests run a batch through a fake engine,
 * from request to query to reply, and the last test maps the demo engine's rows. Expected texts
 * are English, so the mapping fixture sets the ICU locale and time zone before any row is mapped.
 */
#include "screens/EngineCoverLoader.hpp"
#include "screens/Mapping.hpp"

#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/engine/FakeEngine.hpp"

#include <gtest/gtest.h>

#include <unicode/ucal.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

using Instant = CardMapping::Instant;

// 2025-03-09 12:00:00 UTC.
constexpr double nowMs = 1741521600000.0;
// In milliseconds, the unit of the row timestamps, so it can be subtracted from nowMs directly.
constexpr double hour = 3'600'000.0;

// The instant counts seconds where the rows count milliseconds, hence the division: 1741521600000
// becomes 1741521600.
Instant now() {
    return Instant(std::chrono::duration<double>(nowMs / 1000));
}

// Sets the process-wide ICU defaults, without which texts such as "2 hours ago" would follow the
// language of the machine running the tests.
class CardMappingTest : public ::testing::Test {
  protected:
    CardMappingTest() {
        // ICU functions return at once when handed a code that already holds a failure, so it must
        // start as U_ZERO_ERROR.
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault("en_US", &error);
        // The buffer needs four units, three letters and the terminating zero that u_uastrcpy
        // writes.
        UChar zone[8];
        u_uastrcpy(zone, "UTC");
        ucal_setDefaultTimeZone(zone, &error);
    }
};

contract::CardCover coverOf(std::string kind, std::optional<std::string> value) {
    return contract::CardCover{std::move(kind), std::move(value)};
}

TEST_F(CardMappingTest, CoversComeFromKnownThemesFilesAndHexColours) {
    const auto red = *RGBA::fromHex("#ff0000");
    const auto blue = *RGBA::fromHex("#0000ff");
    // The bool says whether image covers are allowed: file_1 gives a file cover with true and a
    // plain one with false. Kinds are matched by exact case, so "Art" is plain. In a colour list
    // empty or unreadable parts are dropped and the rest kept: ",#ff0000" and "#ff0000,red" both
    // give red alone. A space before a colour is accepted, a newline is not.
    const std::vector<std::tuple<contract::CardCover, bool, NoteCover>> cases = {
        {coverOf("art", "art-07"), true, NoteCover::art("art-07")},
        {coverOf("theme", "art-3"), false, NoteCover::art("art-3")},
        {coverOf("art", "sunset"), true, NoteCover::plain()},
        {coverOf("art", std::nullopt), true, NoteCover::plain()},
        {coverOf("Art", "art-07"), true, NoteCover::plain()},
        {coverOf("image", "file_1"), true, NoteCover::file("file_1")},
        {coverOf("image", "file_1"), false, NoteCover::plain()},
        {coverOf("image", ""), true, NoteCover::plain()},
        {coverOf("color", "#ff0000, #0000ff"), true, NoteCover::color(red, blue)},
        {coverOf("color", ",#ff0000"), true, NoteCover::color(red)},
        {coverOf("color", "#ff0000,red"), true, NoteCover::color(red)},
        {coverOf("color", "red"), true, NoteCover::plain()},
        {coverOf("color", "\n#ff0000"), true, NoteCover::plain()},
        {coverOf("color", std::nullopt), true, NoteCover::plain()},
        {coverOf("gradient", "#ff0000"), true, NoteCover::plain()},
    };
    for (const auto& [engine, images, expected] : cases)
        EXPECT_EQ(CardMapping::cover(engine, images), expected)
            << engine.kind << " " << engine.value.value_or("-");
}

// A font name that is not matched exactly falls back to the system font, so "Serif" and the empty
// name both map to system.
TEST_F(CardMappingTest, FontsAndPreviewLinesMapAsTheyAre) {
    contract::CardStyle style{};
    for (const auto& [font, type] :
         std::vector<std::pair<const char*, NoteFontType>>{{"system", NoteFontType::system},
                                                           {"modern", NoteFontType::modern},
                                                           {"serif", NoteFontType::serif},
                                                           {"mono", NoteFontType::mono},
                                                           {"soft", NoteFontType::soft},
                                                           {"Serif", NoteFontType::system},
                                                           {"", NoteFontType::system}}) {
        style.font = font;
        EXPECT_EQ(CardMapping::fontType(style), type) << font;
    }
    EXPECT_TRUE(CardMapping::previewLines(std::nullopt).empty());
    const std::vector<contract::PreviewLine> lines = {
        {"todo", "Buy milk", 1, true, 9, std::nullopt},
        {"heading2", "Plan", 2, std::nullopt, std::nullopt, std::nullopt}};
    EXPECT_EQ(CardMapping::previewLines(lines),
              (std::vector<CardPreviewLine>{CardPreviewLine::fromType("todo", "Buy milk", 1, true),
                                            CardPreviewLine::fromType("heading2", "Plan", 2)}));
}

// A complete row created two hours and last updated one hour before now(). The two times differ so
// that a card mixing them up would fail, and the kind is a parameter because templates map
// differently.
contract::NoteRow noteRow(std::string kind) {
    contract::NoteRow row{};
    row.id = "n1";
    row.title = "Trip";
    row.kind = std::move(kind);
    row.excerpt = "Pack";
    row.shape = "pages";
    row.cover = coverOf("image", "file_9");
    row.style.font = "mono";
    row.starred = true;
    row.createdAt = nowMs - 2 * hour;
    row.updatedAt = nowMs - hour;
    row.folder = contract::FolderChip{"f1", "Travel", "blue"};
    return row;
}

TEST_F(CardMappingTest, NoteRowsBecomeCards) {
    // A nullopt second argument means no override, so the star comes from the row. An image cover
    // is kept as a file here, unlike in the folder previews further down.
    const auto card = CardMapping::noteCard(noteRow("note"), std::nullopt, false, now());
    EXPECT_EQ(card.id, "n1");
    EXPECT_EQ(card.title, "Trip");
    EXPECT_EQ(card.excerpt, "Pack");
    EXPECT_EQ(card.shape, "pages");
    EXPECT_EQ(card.cover, NoteCover::file("file_9"));
    EXPECT_EQ(card.fontType, NoteFontType::mono);
    // The created text has its own prefix, while the time text is the bare age of updatedAt.
    EXPECT_EQ(card.createdText, "Created 2 hours ago");
    EXPECT_EQ(card.timeText, "1 hour ago");
    EXPECT_TRUE(card.starred);
    EXPECT_EQ(card.folderName, "Travel");
    EXPECT_EQ(card.folderColorId, "blue");
    EXPECT_TRUE(card.showsFolder);
    EXPECT_FALSE(card.isTemplate);
    EXPECT_EQ(card.paper, std::nullopt);

    // The override of false wins over the row's star. The true after it marks the note as deleted,
    // and the text is still counted from updatedAt: one hour gives "Deleted 1 hour ago".
    const auto overridden = CardMapping::noteCard(noteRow("note"), false, true, now());
    EXPECT_FALSE(overridden.starred);
    EXPECT_EQ(overridden.timeText, "Deleted 1 hour ago");

    // A template's card does not show a folder, and with the chip removed the folder name must be
    // nullopt and not an empty string.
    auto loose = noteRow("template");
    loose.folder.reset();
    const auto templateCard = CardMapping::noteCard(loose, std::nullopt, false, now());
    EXPECT_TRUE(templateCard.isTemplate);
    EXPECT_FALSE(templateCard.showsFolder);
    EXPECT_EQ(templateCard.folderName, std::nullopt);
}

// Both times are parameters so that a caller can pass 0 for a note without dates. The cover is
// always an image, which lets the folder test see that images are left out there.
contract::FolderPreview preview(std::string title, double createdAt, double updatedAt) {
    contract::FolderPreview value{};
    value.title = std::move(title);
    value.cover = coverOf("image", "file_1");
    value.createdAt = createdAt;
    value.updatedAt = updatedAt;
    value.kind = "note";
    return value;
}

TEST_F(CardMappingTest, FoldersShowFivePreviewsAndTheirAges) {
    contract::FolderCard folder{};
    folder.id = "f1";
    folder.name = "Work";
    folder.color = "green";
    folder.noteCount = 12;
    folder.childCount = 2;
    // A subfolder without a colour keeps its place as nullopt, so the list still lines up with the
    // subfolders.
    folder.childColors = {"red", std::nullopt};
    folder.updatedAt = nowMs - 3 * hour;
    // Twelve previews are given and five expected, p0 to p4, so the mapping keeps the first ones
    // in order. The count stays 12 because it comes from noteCount and not from the previews.
    for (int i = 0; i < 12; ++i)
        folder.previews.push_back(preview("p" + std::to_string(i), nowMs - hour, nowMs - hour));
    // A time of 0 stands for no date and must give empty texts, not an age counted from 1970.
    folder.previews[1] = preview("undated", 0, 0);
    folder.previews[2].kind = "template";
    // The style is optional in a preview, so it has to be given a value before its font can be
    // set. The other previews have none and get the system font.
    folder.previews[2].style = contract::CardStyle{};
    folder.previews[2].style->font = "serif";
    const auto card = CardMapping::folderCard(folder, "Projects", now());
    EXPECT_EQ(card.id, "f1");
    EXPECT_EQ(card.name, "Work");
    EXPECT_EQ(card.colorId, "green");
    EXPECT_EQ(card.count, 12);
    EXPECT_EQ(card.ageText, "3 hours ago");
    EXPECT_EQ(card.editedText, "3 hours ago");
    EXPECT_EQ(card.parentName, "Projects");
    EXPECT_EQ(card.subfolders, 2);
    EXPECT_EQ(card.subfolderColorIds, (std::vector<std::optional<std::string>>{"red", std::nullopt}));
    ASSERT_EQ(card.notes.size(), 5u);
    EXPECT_EQ(card.notes[0].title, "p0");
    // The preview has an image cover, but inside a folder card images are not allowed and it
    // becomes plain.
    EXPECT_EQ(card.notes[0].cover, NoteCover::plain());
    EXPECT_EQ(card.notes[0].createdText, "Created 1 hour ago");
    // Notes inside a folder say "Edited" before the age, where a note's own card shows the age
    // alone.
    EXPECT_EQ(card.notes[0].timeText, "Edited 1 hour ago");
    EXPECT_EQ(card.notes[0].fontType, NoteFontType::system);
    EXPECT_EQ(card.notes[1].createdText, "");
    EXPECT_EQ(card.notes[1].timeText, "");
    EXPECT_TRUE(card.notes[2].isTemplate);
    EXPECT_EQ(card.notes[2].fontType, NoteFontType::serif);
    EXPECT_EQ(card.notes[4].title, "p4");

    // The same rule holds for the folder itself: 0 empties both of its time texts.
    folder.updatedAt = 0;
    const auto undated = CardMapping::folderCard(folder, std::nullopt, now());
    EXPECT_EQ(undated.ageText, "");
    EXPECT_EQ(undated.editedText, "");

    // A tree node has less to tell than a folder card: the card made from it has no ages, notes or
    // parent. The childCount of 4 does not reach the card, whose subfolder count stays 0.
    contract::FolderNode node{};
    node.id = "f2";
    node.name = "Ideas";
    node.color = "pink";
    node.childCount = 4;
    const auto fromTree = CardMapping::folderCard(node);
    EXPECT_EQ(fromTree, FolderCardModel("f2", "Ideas", "pink", 0, "", {}, std::nullopt, 0, {}));
    node.noteCount = 7;
    EXPECT_EQ(CardMapping::folderCard(node).count, 7);
}

// An address is kept if it is https with a host, in either letter case, or uses the app scheme.
// Other schemes, relative paths, empty text and addresses holding a space give nullopt.
TEST(CoverAddresses, OnlyTheProgramsOwnAndSecureAddressesAreKept) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://files.example.com/a.png", true},
        {"HTTPS://files.example.com/a.png", true},
        {"app://bundle/_files/f1", true},
        {"http://files.example.com/a.png", false},
        {"file:///etc/passwd", false},
        {"data:image/png;base64,AAAA", false},
        {"javascript:alert(1)", false},
        {"https:///no-host", false},
        {"https:files.example.com", false},
        {"https://files.example.com/a b.png", false},
        {"/relative/path.png", false},
        {"", false},
    };
    for (const auto& [text, kept] : cases)
        EXPECT_EQ(acceptedCoverAddress(text).has_value(), kept) << text;
}

TEST(CoverAddresses, LinksDropSealedAddressesAndHalfPalettes) {
    contract::FileLink link{};
    link.url = "https://files.example.com/a.png";
    // The first and third entries form the paper pair, the second and fourth the ink pair. As
    // "bad" is not a colour the ink pair is dropped whole, while paper stays as #ffffff with
    // #111111.
    link.palette = contract::Patch<contract::CoverPalette>::set({"#ffffff", "#000000", "#111111", "bad"});
    auto mapped = coverLink(link);
    EXPECT_EQ(mapped.url, "https://files.example.com/a.png");
    EXPECT_EQ(mapped.paper, (ColorPair{*RGBA::fromHex("#ffffff"), *RGBA::fromHex("#111111")}));
    EXPECT_EQ(mapped.ink, std::nullopt);
    // The address itself is unchanged and was accepted above, so it is the seal alone that removes
    // it.
    link.sealed = true;
    link.palette = contract::Patch<contract::CoverPalette>::clear();
    mapped = coverLink(link);
    EXPECT_EQ(mapped.url, std::nullopt);
    EXPECT_EQ(mapped.paper, std::nullopt);
}

class CoverLoaderTest : public testing::EngineClientTest {
  protected:
    // The client has to be ready before a loader built on it sends its query.
    CoverLoaderTest() { startReady(); }
};

TEST_F(CoverLoaderTest, AsksTheEngineOnceForABatchAndRepliesWithAcceptedLinks) {
    // The scripted answer pairs one https link with one file address, so a single reply shows both
    // outcomes.
    engine.answers["files.urls"] = [](const contract::JSONValue&) {
        return contract::JSONValue::from(contract::FileUrlsValue{
            {{"f1", contract::FileLink{"https://cdn.example.com/1.png", std::nullopt, std::nullopt,
                                       std::nullopt, false, contract::Patch<contract::CoverPalette>::keep()}},
             {"f2", contract::FileLink{"file:///home/me/secret.png", std::nullopt, std::nullopt, std::nullopt,
                                       false, contract::Patch<contract::CoverPalette>::keep()}}}});
    };
    const auto loader = engineCoverLoader(client, loop);
    std::optional<CoverFiles::Answer> answer;
    int replies = 0;
    // The callback captures locals by reference, which works because settle() delivers the reply
    // while they are still in scope.
    loader({"f1", "f2"}, [&](std::optional<CoverFiles::Answer> got) {
        answer = std::move(got);
        ++replies;
    });
    settle();
    EXPECT_EQ(replies, 1);
    ASSERT_TRUE(answer.has_value());
    // The refused link keeps its entry, in the order asked for, and only its url is missing. The
    // caller can thus tell a refused file from one that was not answered.
    ASSERT_EQ(answer->size(), 2u);
    EXPECT_EQ((*answer)[0].first, "f1");
    EXPECT_EQ((*answer)[0].second.url, "https://cdn.example.com/1.png");
    EXPECT_EQ((*answer)[1].second.url, std::nullopt);
    const auto queries = engine.sentOfKind("query");
    // Both ids travel in one query, not in one query each.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(contract::toJSON(*queries[0]["args"]), (contract::Json{{"ids", {"f1", "f2"}}}));

    // With the scripted answer gone the loader must still reply, once, with nullopt. The variable
    // still holds the first batch's answer at this point, so the final check also shows that it
    // was overwritten.
    engine.answers.erase("files.urls");
    loader({"f3"}, [&](std::optional<CoverFiles::Answer> got) {
        answer = std::move(got);
        ++replies;
    });
    settle();
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(answer, std::nullopt);
}

class CardMappingDemo : public testing::DemoTest {
  protected:
    CardMappingDemo() {
        notes = client->watchList(contract::listViews::notesList(std::nullopt, contract::NotesListView::all,
                                                                 std::nullopt, std::nullopt, std::nullopt,
                                                                 std::nullopt),
                                  std::nullopt, ListWindowing{200});
        // Lets the rows arrive before the test body reads them.
        settle();
    }
    std::shared_ptr<ListStore<contract::NoteRow>> notes;
};

// The demo engine's own rows: every theme cover is one the design paints, and each card keeps
// its row's identity, folder and template mark.
TEST_F(CardMappingDemo, TheDemoNotesBecomeCards) {
    ASSERT_FALSE(notes->rows().empty());
    for (const auto* row : notes->rows()) {
        // now() is the fixed instant of this file and not the demo engine's clock, so the exact
        // ages mean nothing here and only the "Created " prefix is checked below.
        const auto card = CardMapping::noteCard(*row, std::nullopt, false, now());
        EXPECT_EQ(card.id, row->id);
        EXPECT_EQ(card.isTemplate, row->kind == "template") << row->id;
        EXPECT_EQ(card.showsFolder, !card.isTemplate) << row->id;
        EXPECT_EQ(card.folderName.has_value(), row->folder.has_value()) << row->id;
        // Each preview line maps to one card line and none is dropped; a row without a preview
        // counts as 0.
        EXPECT_EQ(card.preview.size(), row->preview ? row->preview->size() : 0u) << row->id;
        if (row->cover.kind == "art" || row->cover.kind == "theme") {
            EXPECT_TRUE(card.cover.theme().has_value()) << row->id << " " << row->cover.value.value_or("-");
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(card.createdText.rfind("Created ", 0), 0u) << row->id;
    }
}

} // namespace
} // namespace quorin
