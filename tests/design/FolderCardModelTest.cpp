/*
 * Checks the texts a folder card shows and speaks, how a preview note turns into a note card, and
 * equality with hashing. Two builders fix the other values, so a test varies just a note's title
 * or a folder's two counts. The visible count runs through a table of locale cases; the spoken
 * text has its own test because it treats the same counts differently.
 */
#include "design/FolderCardModel.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace quorin;

namespace {

FolderCardModel::Note note(std::string title) {
    return {title,  "excerpt", NoteCover::art("art-04"), "Created now", {}, NoteFontType::mono, "Edited now",
            "tabs", true};
}

// Subfolders come first here but after the count in the constructor; both are ints, so a swap
// would still compile.
FolderCardModel folder(int subfolders, int count) {
    return FolderCardModel("f1", "Ideas", "sky", count, "5 mins ago", {}, "Work", subfolders, {});
}

struct CountCase {
    int subfolders;
    int count;
    std::string locale;
    std::string text;
};

class CountLines : public testing::TestWithParam<CountCase> {};

// A zero or negative count drops its part, so {-3, -2} reads like {0, 0}, and the dot needs both
// parts. The locale changes the digit grouping, not the words.
TEST_P(CountLines, NameFoldersThenNotes) {
    const auto& c = GetParam();
    EXPECT_EQ(folder(c.subfolders, c.count).countText(c.locale), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountLines,
                         testing::Values(CountCase{0, 0, "en_US", "No notes yet"},
                                         CountCase{1, 0, "en_US", "1 folder"},
                                         CountCase{0, 1, "en_US", "1 note"},
                                         CountCase{2, 1, "en_US", "2 folders \u00b7 1 note"},
                                         CountCase{2, 14, "en_US", "2 folders \u00b7 14 notes"},
                                         CountCase{-3, -2, "en_US", "No notes yet"},
                                         CountCase{1234, 5678, "en_US", "1,234 folders \u00b7 5,678 notes"},
                                         CountCase{0, 1234567, "de_DE", "1.234.567 notes"}));

// Unlike countText, the spoken form leaves subfolders out and states the count as it is, even 0 or
// -2. Without a parent the whole "in ..." phrase goes.
TEST(FolderCardModelTest, SpeaksNameParentCountAndAge) {
    EXPECT_EQ(folder(2, 3).accessibilityText("en_US"), "Ideas, in Work, 3 notes, updated 5 mins ago");
    EXPECT_EQ(folder(0, 1).accessibilityText("en_US"), "Ideas, in Work, 1 note, updated 5 mins ago");
    EXPECT_EQ(folder(0, 0).accessibilityText("en_US"), "Ideas, in Work, 0 notes, updated 5 mins ago");
    EXPECT_EQ(folder(0, -2).accessibilityText("en_US"), "Ideas, in Work, -2 notes, updated 5 mins ago");
    const FolderCardModel top("f2", "Top", std::nullopt, 1200, "now", {}, std::nullopt, 0, {});
    EXPECT_EQ(top.accessibilityText("en_US"), "Top, 1,200 notes, updated now");
}

TEST(FolderCardModelTest, EditedTextDefaultsToTheAge) {
    EXPECT_EQ(folder(0, 0).editedText, "5 mins ago");
    const FolderCardModel explicitEmpty("f", "n", std::nullopt, 0, "age", {}, std::nullopt, 0, {}, "");
    EXPECT_EQ(explicitEmpty.editedText, "");
}

TEST(FolderCardModelTest, PreviewNotesBecomeNoteCardsKeyedByTitle) {
    const auto card = note("Groceries").card();
    EXPECT_EQ(card.id, "Groceries");
    EXPECT_EQ(card.title, "Groceries");
    EXPECT_EQ(card.cover, NoteCover::art("art-04"));
    EXPECT_EQ(card.fontType, NoteFontType::mono);
    EXPECT_EQ(card.shape, "tabs");
    EXPECT_TRUE(card.isTemplate);
    EXPECT_FALSE(card.starred);
    EXPECT_FALSE(card.showsFolder);
    EXPECT_FALSE(card.folderName);
    EXPECT_FALSE(card.paper);
    // Two notes of one title share an id.
    EXPECT_EQ(note("Same").card().id, note("Same").card().id);
}

// Unequal objects may share a hash, so the hash inequalities hold for these fixed values and other
// values could collide.
TEST(FolderCardModelTest, EqualityAndHashCoverEveryField) {
    const auto hash = std::hash<FolderCardModel>{};
    auto a = folder(1, 2);
    a.notes = {note("x")};
    a.subfolderColorIds = {"red", std::nullopt};
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hash(a), hash(b));
    b.subfolderColorIds = {"red", "blue"};
    EXPECT_NE(a, b);
    EXPECT_NE(hash(a), hash(b));
    // Undoes the colour change, so that the note's flag is the sole difference below.
    b = a;
    b.notes[0].isTemplate = false;
    EXPECT_NE(a, b);
    EXPECT_NE(hash(a), hash(b));
}

} // namespace
