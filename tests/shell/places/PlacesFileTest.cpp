/*
 * Checks how the saved places list is kept on disk: what is written, what is accepted when
 * reading, and what happens when the file is missing, damaged or can't be written. Each test works
 * on a PlacesFixture with its own folder, putting text straight into the file or saving through
 * the service. The list is read from disk once and then answered from memory, so a test that wants
 * to see the file itself needs a restart or a new fixture. Loading does not change the file;
 * saving replaces it.
 */
#include "tests/shell/places/PlacesTesting.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorin::places::testing {
namespace {

// One account leaves out the profile, avatar and server and the other has them, so a round trip
// covers optionals both present and absent. The current and quickAdd places must name entries of
// this list, or loading would clear them and the comparison would fail.
State fullState() {
    State state;
    state.v = 1;
    state.library = true;
    state.current = "acct:u2";
    state.quickAdd = "library";
    state.lastAdded = "acct:u2";
    Account hosted;
    hosted.userId = "u1";
    hosted.name = "Ada";
    hosted.email = "ada@example.com";
    hosted.workspaces = {{"w1", "Home", std::nullopt}, {"w2", "Work", "https://logo.example/w2.png"}};
    hosted.unread = 3;
    hosted.reminders = 4;
    hosted.waiting = 5;
    Account selfHosted;
    selfHosted.userId = "u2";
    selfHosted.profileId = "p-2";
    selfHosted.name = "Bo";
    selfHosted.email = "bo@example.com";
    selfHosted.avatarUrl = "https://pics.example/bo.png";
    selfHosted.server = server("https://notes.example");
    state.accounts = {hosted, selfHosted};
    return state;
}

TEST(PlacesFile, ASavedListReadsBackInANewProcess) {
    PlacesFixture fixture;
    fixture.places->saveState(fullState());
    // Without the restart loadState would answer from memory and the file would go untested.
    fixture.restart();
    EXPECT_EQ(fixture.places->loadState(), fullState());
}

TEST(PlacesFile, IsCompactPrivateAndLeavesOutAbsentMembers) {
    PlacesFixture fixture;
    State state;
    state.library = true;
    Account account;
    account.userId = "u1";
    state.accounts = {account};
    fixture.places->saveState(state);
    const auto text = fixture.placesFileText();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
    const auto document = json::parse(text);
    // Comparing parsed documents leaves the order of members open. Names, emails and zero counts
    // are written even when empty, because a file that lacks them is rejected on reading; v comes
    // out as 1 although the test did not set it.
    EXPECT_EQ(document, json::parse(R"({"v":1,"library":true,"accounts":[{"userId":"u1","name":"","email":"",
        "workspaces":[],"unread":0,"reminders":0,"waiting":0}]})"));
    struct stat info {};
    ASSERT_EQ(::stat(fixture.places->placesFile().c_str(), &info), 0);
    // The mask keeps only the permission bits: the owner may read and write, nobody else may do
    // either.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PlacesFile, MembersMayComeInAnyOrderAndOptionalsMayBeNull) {
    PlacesFixture fixture;
    // A null optional reads the same as one left out. The version 7 is taken as it is, so a higher
    // number alone does not make the file unreadable.
    fixture.writePlacesFile(R"({"accounts":[{"waiting":1,"reminders":2,"unread":3,"workspaces":[{"name":"N",
        "id":"w","logoUrl":null}],"email":"e","name":"n","userId":"u","profileId":null,"server":null}],
        "library":false,"current":"acct:u","v":7})");
    const auto state = fixture.places->loadState();
    EXPECT_EQ(state.v, 7);
    EXPECT_EQ(state.current, "acct:u");
    ASSERT_EQ(state.accounts.size(), 1u);
    EXPECT_EQ(state.accounts[0].unread, 3);
    EXPECT_EQ(state.accounts[0].workspaces, (std::vector<Workspace>{{"w", "N", std::nullopt}}));
    EXPECT_EQ(state.accounts[0].server, std::nullopt);
}

TEST(PlacesFile, AnUnreadableFileGivesTheEmptyListAndIsLeftAlone) {
    // A complete, valid account. The server case cuts off its closing brace to append one more
    // member, so that the server record is the only fault in that text.
    const std::string account =
        R"({"userId":"u","name":"n","email":"e","workspaces":[],"unread":0,"reminders":0,"waiting":0})";
    // Reading is all or nothing: one bad member, even deep inside a single account, gives up the
    // whole list instead of dropping that entry. Types are strict too, so 1 is no boolean and "2"
    // is no count.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"v\":1,"},
        {"not an object", "[1,2]"},
        {"empty", ""},
        {"no v", R"({"library":true,"accounts":[]})"},
        {"no library", R"({"v":1,"accounts":[]})"},
        {"no accounts", R"({"v":1,"library":true})"},
        {"library not a boolean", R"({"v":1,"library":1,"accounts":[]})"},
        {"v not an integer", R"({"v":"1","library":true,"accounts":[]})"},
        {"current not a text", R"({"v":1,"library":true,"accounts":[],"current":1})"},
        {"account without email",
         R"({"v":1,"library":true,"accounts":[{"userId":"u","name":"n","workspaces":[],"unread":0,"reminders":0,"waiting":0}]})"},
        {"count not an integer",
         R"({"v":1,"library":true,"accounts":[{"userId":"u","name":"n","email":"e","workspaces":[],"unread":"2","reminders":0,"waiting":0}]})"},
        {"workspace without name",
         R"({"v":1,"library":true,"accounts":[{"userId":"u","name":"n","email":"e","workspaces":[{"id":"w"}],"unread":0,"reminders":0,"waiting":0}]})"},
        {"server that is no record", R"({"v":1,"library":true,"accounts":[)" +
                                         account.substr(0, account.size() - 1) +
                                         R"(,"server":{"name":"x"}}]})"},
        {"not UTF-8", "{\"v\":1,\"library\":true,\"accounts\":[],\"current\":\"\xff\"}"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, because a service that has loaded once does not look at the
        // file again.
        PlacesFixture fixture;
        fixture.writePlacesFile(c.text);
        const auto state = fixture.places->loadState();
        EXPECT_EQ(state, State{}) << c.what;
        EXPECT_FALSE(fixture.places->hasPlace(std::string("library"))) << c.what;
        // The unreadable text stays on disk byte for byte, so its content is not lost by merely
        // starting the app.
        EXPECT_EQ(fixture.placesFileText(), c.text) << c.what;
    }
}

TEST(PlacesFile, NoFileGivesTheEmptyList) {
    PlacesFixture fixture;
    EXPECT_FALSE(fixture.places->placesFileExists());
    EXPECT_EQ(fixture.places->loadState(), State{});
    // Asking for the list must not create the file.
    EXPECT_FALSE(fixture.places->placesFileExists());
}

TEST(PlacesFile, LoadingNormalisesWithoutWritingBack) {
    // These files are well formed but inconsistent. An account with an invalid user id or a
    // repeated one is dropped, and a current or quickAdd place that then names nothing is cleared.
    // In the first case "a:b" goes, and "acct:a:b" goes with it. The library counts as a place
    // only while it is on.
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> userIds;
        std::optional<std::string> current;
        std::optional<std::string> quickAdd;
    } cases[] = {
        {"user id with a colon",
         R"({"v":1,"library":false,"current":"acct:a:b","accounts":[
            {"userId":"a:b","name":"","email":"","workspaces":[],"unread":0,"reminders":0,"waiting":0}]})",
         {},
         std::nullopt,
         std::nullopt},
        {"the first of two equal user ids wins",
         R"({"v":1,"library":false,"current":"acct:u","accounts":[
            {"userId":"u","name":"first","email":"","workspaces":[],"unread":0,"reminders":0,"waiting":0},
            {"userId":"u","name":"second","email":"","workspaces":[],"unread":0,"reminders":0,"waiting":0}]})",
         {"u"},
         "acct:u",
         std::nullopt},
        {"library current while off",
         R"({"v":1,"library":false,"current":"library","quickAdd":"library","accounts":[]})",
         {},
         std::nullopt,
         std::nullopt},
        {"places that name nothing",
         R"({"v":1,"library":true,"current":"elsewhere","quickAdd":"acct:gone","accounts":[]})",
         {},
         std::nullopt,
         std::nullopt},
        {"valid places stay",
         R"({"v":1,"library":true,"current":"library","quickAdd":"library","accounts":[]})",
         {},
         "library",
         "library"},
    };
    for (const auto& c : cases) {
        PlacesFixture fixture;
        fixture.writePlacesFile(c.text);
        const auto state = fixture.places->loadState();
        std::vector<std::string> userIds;
        for (const auto& account : state.accounts)
            userIds.push_back(account.userId);
        EXPECT_EQ(userIds, c.userIds) << c.what;
        EXPECT_EQ(state.current, c.current) << c.what;
        EXPECT_EQ(state.quickAdd, c.quickAdd) << c.what;
        // The repair happens in memory only; the file still holds the inconsistent text.
        EXPECT_EQ(fixture.placesFileText(), c.text) << c.what;
    }
    PlacesFixture duplicate;
    // Index 1 is the case with two equal user ids, so the order of the table matters here. The ids
    // alone can't show which of the two was kept; the name can.
    duplicate.writePlacesFile(cases[1].text);
    EXPECT_EQ(duplicate.places->loadState().accounts.at(0).name, "first");
}

TEST(PlacesFile, TheFileIsReadOnceAndLaterReadsAreCopies) {
    PlacesFixture fixture;
    fixture.writePlacesFile(R"({"v":1,"library":true,"accounts":[]})");
    auto first = fixture.places->loadState();
    // Changing the returned state must not reach the service's own list.
    first.library = false;
    // Written behind the service's back. The library still reads as on below, which shows that the
    // answer comes from memory.
    fixture.writePlacesFile(R"({"v":1,"library":false,"accounts":[]})");
    EXPECT_TRUE(fixture.places->loadState().library);
}

TEST(PlacesFile, ADamagedFileIsReplacedOnlyByTheNextSave) {
    PlacesFixture fixture;
    fixture.writePlacesFile("garbage");
    fixture.places->loadState();
    EXPECT_EQ(fixture.placesFileText(), "garbage");
    // setLibrary saves the list, which is the point where the damaged text is finally overwritten.
    fixture.places->setLibrary(true);
    EXPECT_TRUE(json::parse(fixture.placesFileText())["library"].get<bool>());
}

TEST(PlacesFile, AFailedWriteKeepsTheListInMemoryAndStillAnnounces) {
    PlacesFixture fixture;
    // A file where the data folder should be: neither the folder nor the file can be made.
    files::writeAtomic(fixture.folder.path / "data", asBytes("in the way"));
    fixture.places->setLibrary(true);
    fixture.places->setCurrent(std::string("library"), false);
    EXPECT_TRUE(fixture.places->loadState().library);
    EXPECT_EQ(fixture.places->loadState().current, "library");
    // One announcement for each of the two changes, although neither reached the disk.
    EXPECT_EQ(fixture.changes, 2);
    // The shell mode is kept in the settings and not in the places file, so it follows the new
    // current place all the same.
    EXPECT_EQ(fixture.setting("quorin.shell.mode"), json::Json("local"));
}

} // namespace
} // namespace quorin::places::testing
