/*
 * Checks how the options a page passes for a notification become a system notification, and
 * whether it is shown while one of the app's windows is active. The options and the place they
 * came from go through pageNoteFrom; the resulting note goes either to systemNotification together
 * with a places state, or to showsWhileActive. The tests share no state, so the two helpers only
 * build a saved list with one account and flatten a notification's buttons to their labels.
 */
#include "shell/notifications/PageNotifications.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using json::Json;

namespace {

// With library true the state holds two places, the library and acct:u1; with false it holds only
// the account. The place line depends on that difference.
places::State withAccount(bool library) {
    places::State saved;
    saved.library = library;
    places::Account account;
    account.userId = "u1";
    account.email = "ada@example.org";
    saved.accounts.push_back(account);
    return saved;
}

std::vector<std::string> labels(const Notification& made) {
    std::vector<std::string> found;
    for (const auto& button : made.buttons)
        found.push_back(button.label);
    return found;
}

// The match ignores case and looks for words inside the kind. Reminder words win over task words,
// so "task-reminder" is a reminder. The thread flag matters only for comment-like kinds: "mention"
// is a comment with a thread and plain without one, while "share" stays plain even with a thread.
TEST(PageNotifications, TheKindPicksTheCategoryByItsWords) {
    const struct {
        std::string kind;
        bool hasThread;
        std::string_view category;
    } rows[] = {
        {"DUE", false, "quorin.reminder"},
        {"task-reminder", true, "quorin.reminder"},
        {"assigned", false, "quorin.task"},
        {"Task", true, "quorin.task"},
        {"mention", false, "quorin.plain"},
        {"mention", true, "quorin.comment"},
        {"comment-reply", true, "quorin.comment"},
        {"share", true, "quorin.plain"},
        {"", false, "quorin.plain"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(categoryName(notificationCategory(row.kind, row.hasThread)), row.category) << row.kind;
}

TEST(PageNotifications, EachCategoryBringsItsButtonsWithTheirActions) {
    const struct {
        Json options;
        std::vector<std::string> labels;
        std::vector<std::string> actions;
    } rows[] = {
        {{{"kind", "mention"}, {"commentThread", "ct"}}, {"Reply", "Mark as Read"}, {"reply", "read"}},
        {{{"kind", "assigned"}}, {"Open", "Complete"}, {"open", "complete"}},
        {{{"kind", "due"}},
         {"Complete", "Snooze 1 Hour", "Snooze Until This Evening", "Snooze Until Tomorrow"},
         {"complete", "snooze-hour", "snooze-evening", "snooze-tomorrow"}},
        {{{"kind", "mention"}}, {"Mark as Read"}, {"read"}},
    };
    for (const auto& row : rows) {
        auto options = row.options;
        options["title"] = "T";
        const auto made = systemNotification(pageNoteFrom(options, "library"), {});
        EXPECT_EQ(labels(made), row.labels) << row.options.dump();
        std::vector<std::string> actions;
        // Each button's target is its own JSON text. The empty default turns a missing action into
        // a readable mismatch instead of an exception.
        for (const auto& button : made.buttons)
            actions.push_back(Json::parse(button.target).value("action", ""));
        EXPECT_EQ(actions, row.actions) << row.options.dump();
        // The notification's own target has no action, which is what tells it apart from the
        // targets of its buttons.
        EXPECT_FALSE(Json::parse(made.target).contains("action"));
    }
}

TEST(PageNotifications, TheTargetsCarryTheUserInfo) {
    const auto note = pageNoteFrom({{"title", "Ana replied"},
                                    {"id", "c-1"},
                                    {"path", "/d/01HZ"},
                                    {"kind", "comment"},
                                    {"thread", "th"},
                                    {"commentThread", "ct"}},
                                   "acct:u1");
    const auto made = systemNotification(note, {});
    EXPECT_EQ(made.id, "quorin.n.c-1");
    // Comparing parsed JSON keeps the order of members out of the check. The title and "thread"
    // are not carried into the target, although both were given.
    EXPECT_EQ(Json::parse(made.target), (Json{{"kind", "comment"},
                                              {"id", "c-1"},
                                              {"path", "/d/01HZ"},
                                              {"place", "acct:u1"},
                                              {"commentThread", "ct"}}));
    // The path "//x" is dropped and a missing place is left out, while kind and id stay as empty
    // texts.
    const auto bare = systemNotification(pageNoteFrom({{"title", "Due"}, {"path", "//x"}}, std::nullopt), {});
    EXPECT_EQ(Json::parse(bare.target), (Json{{"kind", ""}, {"id", ""}}));
    EXPECT_TRUE(bare.id.starts_with("quorin.n.")) << bare.id;
    EXPECT_GT(bare.id.size(), std::string("quorin.n.").size());
    // Without an id from the page one is made up after the prefix, and two notes with the same
    // title still get different ones.
    EXPECT_NE(bare.id, systemNotification(pageNoteFrom({{"title", "Due"}}, std::nullopt), {}).id);
}

TEST(PageNotifications, ThePlaceLineShowsOnlyWithTwoPlaces) {
    const auto library = pageNoteFrom({{"title", "T"}}, "library");
    const auto account = pageNoteFrom({{"title", "T"}}, "acct:u1");
    EXPECT_EQ(systemNotification(library, withAccount(true)).subtitle, "On this Mac");
    EXPECT_EQ(systemNotification(account, withAccount(true)).subtitle, "ada@example.org");
    // An account that is not in the saved list gets no line, even though two places exist.
    EXPECT_EQ(systemNotification(pageNoteFrom({{"title", "T"}}, "acct:u9"), withAccount(true)).subtitle, "");
    EXPECT_EQ(systemNotification(account, withAccount(false)).subtitle, "");
    places::State onlyLibrary;
    onlyLibrary.library = true;
    EXPECT_EQ(systemNotification(library, onlyLibrary).subtitle, "");
}

// Shares the word matching of the categories: "Due soon" counts as a reminder because it contains
// "due". A note with no kind at all stays hidden.
TEST(PageNotifications, OnlyRemindersShowWhileAWindowOfOursIsActive) {
    const std::pair<Json, bool> rows[] = {
        {{{"kind", "local-reminder"}}, true},
        {{{"kind", "Due soon"}}, true},
        {{{"kind", "mention"}, {"commentThread", "ct"}}, false},
        {{{"kind", "assigned"}}, false},
        {Json::object(), false},
    };
    for (const auto& [options, shows] : rows)
        EXPECT_EQ(showsWhileActive(pageNoteFrom(options, "library")), shows) << options.dump();
}

} // namespace
