/*
 * Checks the note card's model without drawing it: which look a card takes, how block types become
 * preview kinds, how preview lines become styled runs and plain text, which sentence is spoken,
 * and what equality and hashing cover. Larger groups run as tables: a case struct holds input and
 * expected result, a fixture class carries it, and one TEST_P body runs for every row. The helpers
 * line and model build the common inputs, and cases that alter a card alter their own fresh copy,
 * so no case depends on another.
 */
#include "design/NoteCardModel.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quorin;

namespace {

using Kind = CardPreviewLine::Kind;

// Level and rows stay absent, so table cases build their CardPreviewLine directly. Leaving out
// checked gives an unknown state, which is not the same value as false.
CardPreviewLine line(Kind kind, std::string text, std::optional<bool> checked = {}) {
    return {kind, std::move(text), std::nullopt, checked, std::nullopt};
}

// A baseline with no star, no visible folder, no preview and an empty excerpt. Its spoken text is
// just "Plans, edited 5 min ago", so anything more in an expected sentence comes from the case's
// own change.
NoteCardModel model() {
    return NoteCardModel{.id = "n1",
                         .title = "Plans",
                         .excerpt = "",
                         .preview = {},
                         .cover = NoteCover::plain(),
                         .fontType = NoteFontType::system,
                         .createdText = "Created 1 day ago",
                         .timeText = "5 min ago",
                         .starred = false,
                         .folderName = std::nullopt,
                         .folderColorId = std::nullopt,
                         .showsFolder = false,
                         .paper = std::nullopt,
                         .ink = std::nullopt,
                         .shape = std::nullopt,
                         .isTemplate = false};
}

struct LookCase {
    bool starred;
    std::optional<std::string> shape;
    bool isTemplate;
    NoteCardLook look;
};

class Looks : public testing::TestWithParam<LookCase> {};

// The star is decided first, then a known shape, then the template flag, and spiral is what
// remains. A starred template shaped "pages" is a ribbon; without the star it is a stack, and with
// a shape that is not recognised it is a memo.
TEST_P(Looks, FirstMatchWins) {
    auto card = model();
    card.starred = GetParam().starred;
    card.shape = GetParam().shape;
    card.isTemplate = GetParam().isTemplate;
    EXPECT_EQ(card.look(), GetParam().look) << card.shape.value_or("(none)");
}

// Shapes match by exact case, so "Pages" counts as unknown and the template flag decides. The
// stored words need not equal the look's name: "canvas" gives graph and "list" gives index. An
// absent shape and an unknown one such as "grid" end alike.
INSTANTIATE_TEST_SUITE_P(Cases, Looks,
                         testing::Values(LookCase{true, "pages", true, NoteCardLook::ribbon},
                                         LookCase{false, "pages", true, NoteCardLook::stack},
                                         LookCase{false, "Pages", true, NoteCardLook::memo},
                                         LookCase{false, "grid", true, NoteCardLook::memo},
                                         LookCase{false, "tabs", false, NoteCardLook::tabs},
                                         LookCase{false, "pocket", false, NoteCardLook::pocket},
                                         LookCase{false, "canvas", false, NoteCardLook::graph},
                                         LookCase{false, "list", false, NoteCardLook::index},
                                         LookCase{false, std::nullopt, false, NoteCardLook::spiral},
                                         LookCase{false, "grid", false, NoteCardLook::spiral}));

// The vectors compare position by position, so this fixes the order of allCases as well as the
// spelling of each name.
TEST(NoteCardLookTest, RawValuesAreTheCaseNames) {
    std::vector<std::string_view> names;
    for (const auto look : NoteCardLooks::allCases)
        names.push_back(NoteCardLooks::rawValue(look));
    EXPECT_EQ(names, (std::vector<std::string_view>{"spiral", "ribbon", "stack", "tabs", "pocket", "graph",
                                                    "index", "memo"}));
    EXPECT_EQ(NoteCardLooks::fromRawValue("graph"), NoteCardLook::graph);
    EXPECT_FALSE(NoteCardLooks::fromRawValue("Graph"));
}

struct TypeCase {
    std::string type;
    Kind kind;
};

class BlockTypes : public testing::TestWithParam<TypeCase> {};

TEST_P(BlockTypes, MapToKinds) {
    EXPECT_EQ(CardPreviewLine::fromType(GetParam().type, "x").kind, GetParam().kind) << GetParam().type;
}

// Several words may share a kind: "heading" and "heading3", or "text" and "paragraph". Unknown,
// wrongly cased and empty types become Kind::other instead of failing.
INSTANTIATE_TEST_SUITE_P(Types, BlockTypes,
                         testing::Values(TypeCase{"heading3", Kind::heading},
                                         TypeCase{"heading", Kind::heading},
                                         TypeCase{"text", Kind::paragraph}, TypeCase{"Heading", Kind::other},
                                         TypeCase{"quote", Kind::quote}, TypeCase{"todo", Kind::todo},
                                         TypeCase{"table", Kind::table}, TypeCase{"image", Kind::other},
                                         TypeCase{"", Kind::other}, TypeCase{"paragraph", Kind::paragraph}));

TEST(CardPreviewLineTest, KeepsLevelCheckedAndRows) {
    const auto made =
        CardPreviewLine::fromType("todo", "t", 2, true, std::vector<std::vector<std::string>>{{"a"}});
    EXPECT_EQ(made.level, 2);
    EXPECT_EQ(made.checked, true);
    ASSERT_TRUE(made.rows);
    EXPECT_EQ((*made.rows)[0][0], "a");
    // The raw lookup reports an unknown word as nullopt, whereas fromType turns one into
    // Kind::other.
    EXPECT_EQ(CardPreviewLine::kindFromRawValue("Todo"), std::nullopt);
    // Only the level changes here, which proves that it takes part in equality. The copy hashed
    // below must agree with its source, as unordered containers require of equal keys.
    auto other = made;
    other.level = 3;
    EXPECT_NE(made, other);
    EXPECT_EQ(std::hash<CardPreviewLine>{}(made), std::hash<CardPreviewLine>{}(CardPreviewLine(made)));
}

using Runs = std::vector<NoteCardView::Part>;

// The expected runs include the separators, which are parts of their own rather than text added to
// a neighbour.
struct PartsCase {
    const char* name;
    std::vector<CardPreviewLine> lines;
    Runs runs;
};

class PreviewParts : public testing::TestWithParam<PartsCase> {};

TEST_P(PreviewParts, SplitIntoStyledRuns) {
    EXPECT_EQ(NoteCardView::parts(GetParam().lines), GetParam().runs) << GetParam().name;
}

// A single line feed stands between two list items, even of different kinds such as a to-do and a
// bullet. Every other pair of neighbours in the table gets two.
const NoteCardView::Part one{"\n", Kind::other};
const NoteCardView::Part two{"\n\n", Kind::other};

// Numbers are counted while the lines are walked: a, b, a paragraph, then d give "1. a", "2. b",
// the paragraph and "1. d". A blank paragraph adds no run but still resets the count, and the
// separator is chosen between the lines that remain. Empty list items keep their mark without a
// trailing space. Table cells join with two spaces after the empty ones are dropped, so {"a", "",
// "b"} gives "a  b", and the table's own text is not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewParts,
    testing::Values(
        PartsCase{"numbering restarts after another kind",
                  {line(Kind::numbered, "a"), line(Kind::numbered, "b"), line(Kind::paragraph, "c"),
                   line(Kind::numbered, "d")},
                  {{"1. a", Kind::numbered},
                   one,
                   {"2. b", Kind::numbered},
                   two,
                   {"c", Kind::paragraph},
                   two,
                   {"1. d", Kind::numbered}}},
        PartsCase{"to-do then bullet, one line feed",
                  {line(Kind::todo, "buy", true), line(Kind::bulleted, "milk")},
                  {{"\u2611 buy", Kind::todo}, one, {"\u2022 milk", Kind::bulleted}}},
        PartsCase{"unchecked and unknown boxes are empty",
                  {line(Kind::todo, "x", false), line(Kind::todo, "y")},
                  {{"\u2610 x", Kind::todo}, one, {"\u2610 y", Kind::todo}}},
        PartsCase{"heading then bullet, two line feeds",
                  {line(Kind::heading, "Title"), line(Kind::bulleted, "item")},
                  {{"Title", Kind::heading}, two, {"\u2022 item", Kind::bulleted}}},
        PartsCase{"a blank line is skipped but restarts the count",
                  {line(Kind::numbered, "a"), line(Kind::paragraph, "   "), line(Kind::numbered, "b")},
                  {{"1. a", Kind::numbered}, one, {"1. b", Kind::numbered}}},
        PartsCase{"empty list items keep their marks",
                  {line(Kind::bulleted, ""), line(Kind::numbered, ""), line(Kind::todo, "")},
                  {{"\u2022", Kind::bulleted}, one, {"1.", Kind::numbered}, one, {"\u2610", Kind::todo}}},
        PartsCase{"text is trimmed of any white space",
                  {line(Kind::quote, "\u00a0 said \n"), line(Kind::code, "\tx = 1\u2028")},
                  {{"said", Kind::quote}, two, {"x = 1", Kind::code}}},
        PartsCase{"tables drop empty cells and rows",
                  {CardPreviewLine{Kind::table, "ignored", std::nullopt, std::nullopt,
                                   std::vector<std::vector<std::string>>{{"a", "", "b"}, {"", ""}}}},
                  {{"a  b", Kind::table}}},
        PartsCase{"a table's rows join with line feeds",
                  {CardPreviewLine{Kind::table, "", std::nullopt, std::nullopt,
                                   std::vector<std::vector<std::string>>{{"a"}, {"b", "c"}}}},
                  {{"a\nb  c", Kind::table}}},
        PartsCase{"a table without rows adds nothing",
                  {CardPreviewLine{Kind::table, "t", std::nullopt, std::nullopt, std::nullopt}},
                  {}},
        PartsCase{"nothing", {}, {}}));

TEST(PreviewTextTest, JoinsTheRunsOrFallsBackToTheExcerpt) {
    EXPECT_EQ(NoteCardView::previewText({line(Kind::heading, "A"), line(Kind::bulleted, "b")}, "ex"),
              "A\n\n\u2022 b");
    // A preview of blank lines yields no runs, so it counts as empty and the excerpt takes over.
    // With both empty the result is an empty string; no placeholder is added at this level.
    EXPECT_EQ(NoteCardView::previewText({line(Kind::paragraph, "  ")}, "the excerpt"), "the excerpt");
    EXPECT_EQ(NoteCardView::previewText({}, ""), "");
}

struct SpokenCase {
    const char* name;
    // Receives the baseline by reference and edits it in place, so a case names just the fields it
    // is about.
    std::function<void(NoteCardModel&)> change;
    std::string text;
};

class Spoken : public testing::TestWithParam<SpokenCase> {};

TEST_P(Spoken, DescribesTheCard) {
    auto card = model();
    GetParam().change(card);
    EXPECT_EQ(card.accessibilityText(), GetParam().text) << GetParam().name;
}

// The pieces are joined by commas in a fixed order: title, folder or "Draft", time, first preview
// line, bookmark. "5 min ago" gains "edited " in front, while times starting with "Edited" or
// "Deleted" only have that word lower-cased. An absent folder name reads as "Draft" but an empty
// one as "in ", and an empty title becomes "Untitled" while one made of spaces is kept. Only the
// first preview line is spoken, so "Later" is left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, Spoken,
    testing::Values(
        SpokenCase{"bookmarked in a folder",
                   [](NoteCardModel& c) {
                       c.starred = true;
                       c.showsFolder = true;
                       c.folderName = "Work";
                       c.preview = {line(Kind::paragraph, "Buy milk"), line(Kind::paragraph, "Later")};
                   },
                   "Plans, in Work, edited 5 min ago, Buy milk, bookmarked"},
        SpokenCase{"untitled draft in the trash",
                   [](NoteCardModel& c) {
                       c.title = "";
                       c.showsFolder = true;
                       c.timeText = "Deleted 2 days ago";
                   },
                   "Untitled, Draft, deleted 2 days ago"},
        SpokenCase{"an empty folder name is still named",
                   [](NoteCardModel& c) {
                       c.showsFolder = true;
                       c.folderName = "";
                   },
                   "Plans, in , edited 5 min ago"},
        SpokenCase{"folder hidden", [](NoteCardModel& c) { c.folderName = "Work"; },
                   "Plans, edited 5 min ago"},
        SpokenCase{"Edited prefix lower-cased", [](NoteCardModel& c) { c.timeText = "Edited today"; },
                   "Plans, edited today"},
        SpokenCase{"empty time keeps its space", [](NoteCardModel& c) { c.timeText = ""; }, "Plans, edited "},
        SpokenCase{"blank title kept", [](NoteCardModel& c) { c.title = "  "; }, "  , edited 5 min ago"},
        SpokenCase{"first non-empty line of the excerpt",
                   [](NoteCardModel& c) { c.excerpt = "\n\nSecond\nThird"; },
                   "Plans, edited 5 min ago, Second"}));

// Equality compares more than the id, so two cards can differ and still share a hash. That is
// allowed, since equal cards must hash alike but unequal ones need not differ.
TEST(NoteCardModelTest, HashesTheIdAlone) {
    auto a = model();
    auto b = model();
    b.title = "Other";
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<NoteCardModel>{}(a), std::hash<NoteCardModel>{}(b));
    // Starting again from a copy leaves paper as the only difference. Giving both sides the same
    // pair makes them equal again, so the colours compare by value.
    b = a;
    b.paper = ColorPair{{1, 2, 3, 1}, {4, 5, 6, 1}};
    EXPECT_NE(a, b);
    a.paper = ColorPair{{1, 2, 3, 1}, {4, 5, 6, 1}};
    EXPECT_EQ(a, b);
}

} // namespace
