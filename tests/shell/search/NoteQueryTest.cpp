/*
 * Checks the plain functions that turn recorded notes into query answers. noteEntities chooses one
 * place and converts its notes to entities; entitiesMatching, entitiesFor and suggestedEntities
 * each narrow such a list. The lists are written by hand, so neither an index nor a bus is
 * involved.
 */
#include "shell/search/NoteQuery.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::search;

namespace {

using Indexed = std::vector<std::pair<std::string, std::vector<Note>>>;

std::vector<std::string> idsOf(const std::vector<NoteEntity>& entities) {
    std::vector<std::string> ids;
    for (const auto& entity : entities)
        ids.push_back(entity.id);
    return ids;
}

// "default" stands in only when no place is current. A current place without a record, such as
// "acct:unknown", falls to the first recorded place, a1's, although "default" is recorded too.
TEST(NoteQuery, TheCurrentPlaceOrDefaultOrAnyRecordedPlaceGivesTheList) {
    const Indexed indexed{{"acct:u1", {{.id = "a1", .title = "Account note"}}},
                          {"default", {{.id = "d1", .title = ""}}},
                          {"library", {{.id = "l1", .title = "Library note", .location = "Home"}}}};
    const struct {
        Indexed indexed;
        std::optional<std::string> current;
        std::vector<NoteEntity> entities;
    } cases[] = {
        {indexed, "library", {{"l1", "Library note", "Home"}}},
        {indexed, std::nullopt, {{"d1", "Untitled", ""}}},
        {{indexed[0], indexed[2]}, std::nullopt, {{"a1", "Account note", ""}}},
        {indexed, "acct:unknown", {{"a1", "Account note", ""}}},
        {{}, "library", {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(noteEntities(row.indexed, row.current), row.entities) << row.current.value_or("none");
}

TEST(NoteQuery, TitlesAreMatchedWithoutRegardToCaseOrSurroundingSpaces) {
    const std::vector<NoteEntity> list{{"a1", "Team meeting", "Work"},
                                       {"b2", "Untitled", ""},
                                       {"c3", "Groceries", "Meetings"},
                                       {"d4", "\u00c9T\u00c9 plans", ""}};
    // Only titles count: c3 has "Meetings" as its location and is not found by "meet". Spaces and
    // tabs are trimmed but a newline is not, so "\nmeet" finds nothing. Case folding reaches
    // beyond ASCII.
    const struct {
        std::string text;
        std::vector<std::string> ids;
    } cases[] = {
        {"   ", {"a1", "b2", "c3", "d4"}},
        {"", {"a1", "b2", "c3", "d4"}},
        {" MEET\t", {"a1"}},
        {"untitled", {"b2"}},
        {"\u00e9t\u00e9", {"d4"}},
        {"\nmeet", {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(idsOf(entitiesMatching(list, row.text)), row.ids) << row.text;
}

TEST(NoteQuery, IdentifiersAnswerInTheOrderAskedAndSuggestionsStopAtThirty) {
    const std::vector<NoteEntity> list{{"a1", "One", ""}, {"b2", "Two", ""}, {"c3", "Three", ""}};
    // The order follows the request, not the list, and the unknown "zz" is dropped.
    EXPECT_EQ(idsOf(entitiesFor(list, {"c3", "a1", "zz"})), (std::vector<std::string>{"c3", "a1"}));
    std::vector<NoteEntity> many;
    for (int i = 0; i < 45; ++i)
        many.push_back({"n" + std::to_string(i), "Note", ""});
    const auto suggested = suggestedEntities(many);
    // Of 45 entities the first 30 remain, n0 to n29.
    ASSERT_EQ(suggested.size(), 30u);
    EXPECT_EQ(suggested.front().id, "n0");
    EXPECT_EQ(suggested.back().id, "n29");
}

} // namespace
