/*
 * Checks the value type for one searchable note and its conversions. fromPage reads what a page
 * sends, rejecting bad ids and cutting or replacing other values; recordEntry and fromRecord write
 * and read the short form kept in the record; searchableItem builds what the index receives. A
 * note that went through the record has lost its texts, so the index item has to be built from the
 * page's note.
 */
#include "shell/search/SpotlightNote.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::search;
using json::Json;

namespace {

std::string repeated(const std::string& piece, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// The cases sit on both sides of the limit, 64 and 65 characters. A number or null is refused, not
// turned into text, and so is a page value that is no object.
TEST(SpotlightNote, OnlyIdsOfOneToSixtyFourPlainCharactersAreAccepted) {
    const struct {
        Json id;
        bool accepted;
    } cases[] = {
        {"a1_B-2", true},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {"two words", false},
        {"m\u00fcll", false},
        {"", false},
        {12, false},
        {nullptr, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Note::fromPage({{"id", row.id}}).has_value(), row.accepted) << row.id.dump();
    EXPECT_FALSE(Note::fromPage(Json::array({"a1"})));
}

TEST(SpotlightNote, TextsAreCutToTheirLimitsInUserPerceivedCharacters) {
    // "e" and a combining acute accent: one character of three bytes.
    const std::string accented = "e\u0301";
    // Each text is longer than its limit. The thumb with a skin tone is two code points but one
    // character, so 201 of them must become 200 whole ones; counting bytes or code points would
    // cut much earlier, possibly inside a character.
    const auto note = Note::fromPage({
        {"id", "a1"},
        {"title", repeated(accented, 301)},
        {"excerpt", repeated("x", 305)},
        {"text", repeated(accented, 50'001)},
        {"location", repeated("\U0001F44D\U0001F3FD", 201)},
        {"stamp", repeated("s", 601)},
    });
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, repeated(accented, 300));
    EXPECT_EQ(note->excerpt, repeated("x", 300));
    EXPECT_EQ(note->text, repeated(accented, 50'000));
    EXPECT_EQ(note->location, repeated("\U0001F44D\U0001F3FD", 200));
    EXPECT_EQ(note->stamp, repeated("s", 600));
}

TEST(SpotlightNote, ValuesOfTheWrongKindFallBack) {
    const auto note = Note::fromPage({{"id", "a1"},
                                      {"title", 3},
                                      {"starred", "yes"},
                                      {"archived", 1},
                                      {"updatedAt", "1700000000000"},
                                      {"stamp", false}});
    // Comparing with a note that has just an id shows that each wrong value fell back to its
    // default. The timestamp given as text is not parsed, and 1 does not count as true.
    EXPECT_EQ(note, (Note{.id = "a1"}));
    // A negative time is kept as it is; searchableItem is where it stops counting as a date.
    EXPECT_EQ(Note::fromPage({{"id", "a1"}, {"updatedAt", -5}, {"starred", true}})->updatedAt, -5);
}

TEST(SpotlightNote, ARecordEntryKeepsFiveValuesAndComesBackWithoutTexts) {
    const Note note{.id = "a1",
                    .title = "",
                    .excerpt = "gist",
                    .text = "body",
                    .location = "Projects",
                    .starred = true,
                    .archived = true,
                    .updatedAt = 1.5e12,
                    .stamp = "v3"};
    const auto entry = note.recordEntry();
    // The entry holds stamp, title, location, starred and time. Excerpt, text and archived are
    // left out, so a note read back is not archived even if it was before.
    EXPECT_EQ(entry, (Json{{"s", "v3"}, {"t", ""}, {"l", "Projects"}, {"b", true}, {"u", 1.5e12}}));
    EXPECT_EQ(
        Note::fromRecord("a1", entry),
        (Note{.id = "a1", .location = "Projects", .starred = true, .updatedAt = 1.5e12, .stamp = "v3"}));
    // Wrong values inside an entry fall back one by one, but an entry that is no object gives no
    // note at all.
    EXPECT_EQ(Note::fromRecord("a1", {{"t", 4}, {"b", "yes"}, {"u", "x"}}), (Note{.id = "a1"}));
    EXPECT_FALSE(Note::fromRecord("a1", "v3"));
}

TEST(SpotlightNote, TheItemCarriesTheTitleKeywordsAndDate) {
    // Times come in milliseconds and go out in seconds: 1,700,000,000,000 becomes 1,700,000,000.
    // Zero and below mean no date. Keywords keep a fixed order, and an empty location adds none.
    const struct {
        Note note;
        std::string title;
        std::vector<std::string> keywords;
        std::optional<double> modified;
    } cases[] = {
        {{.id = "a1", .title = "", .updatedAt = 0}, "Untitled", {}, std::nullopt},
        {{.id = "a1", .title = "Plan", .updatedAt = -1}, "Plan", {}, std::nullopt},
        // 2023-11-14 22:13:20 UTC.
        {{.id = "a1", .title = "Plan", .updatedAt = 1'700'000'000'000}, "Plan", {}, 1'700'000'000.0},
        {{.id = "a1", .location = "Projects", .starred = true, .archived = true},
         "Untitled",
         {"Projects", "bookmarked", "archived"},
         std::nullopt},
        {{.id = "a1", .starred = true, .archived = true},
         "Untitled",
         {"bookmarked", "archived"},
         std::nullopt},
    };
    for (const auto& row : cases) {
        const auto item = searchableItem(row.note, "library", "com.quorin.notes.library");
        EXPECT_EQ(item.title, row.title);
        EXPECT_EQ(item.displayName, row.title);
        EXPECT_EQ(item.keywords, row.keywords);
        EXPECT_EQ(item.modified, row.modified);
    }
    const auto item = searchableItem({.id = "n9", .excerpt = "gist", .text = "body", .location = "Home"},
                                     "acct:u1", "com.quorin.notes.acct:u1");
    // The place goes in front of the note's id, so equal ids in two places remain two items.
    EXPECT_EQ(item.id, "acct:u1\x1f"
                       "n9");
    EXPECT_EQ(item.domain, "com.quorin.notes.acct:u1");
    EXPECT_EQ(item.description, "gist");
    EXPECT_EQ(item.text, "body");
    EXPECT_EQ(item.containerTitle, "Home");
    EXPECT_EQ(item.containerDisplayName, "Home");
}

} // namespace
