/*
 * Checks the saved list of places: how accounts are added, refreshed, reported on and removed, how
 * the current place is chosen, and what is stored on first start. The tests load a State, edit it
 * or call a SavedPlaces method, then compare the reloaded state, the stored shell mode and the
 * number of announced changes. That counter also shows whether a call saved anything, so several
 * tests note it before a call that must do nothing. The calling page, set through the fixture,
 * takes precedence over the current place where both could supply an answer.
 */
#include "tests/shell/places/PlacesTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::places::testing {
namespace {

std::string mode(PlacesFixture& fixture) {
    // A missing setting reads as empty text, which differs from the stored mode "unset".
    return fixture.setting("quorin.shell.mode").value_or("").get<std::string>();
}

// Keeps the stored order, so comparisons check the position of accounts as well as their presence.
std::vector<std::string> userIds(const State& state) {
    std::vector<std::string> out;
    for (const auto& account : state.accounts)
        out.push_back(account.userId);
    return out;
}

TEST(SavedPlaces, SavingStoresTheShellModeAndAnnounces) {
    PlacesFixture fixture;
    fixture.places->addAccount("u1", "Ada", "ada@example.com", std::nullopt, std::nullopt);
    // The mode comes from the current place if it exists. With no current place a pending account
    // gives "account", and otherwise the mode is "unset", as it is for acct:gone, which names no
    // saved account.
    const struct {
        std::optional<std::string> current;
        bool pending;
        const char* mode;
    } cases[] = {
        {"acct:u1", false, "account"}, {std::nullopt, false, "unset"}, {std::nullopt, true, "account"},
        {"library", false, "local"},   {"acct:gone", false, "unset"},
    };
    fixture.places->setLibrary(true);
    for (const auto& c : cases) {
        const auto before = fixture.changes;
        auto state = fixture.places->loadState();
        state.current = c.current;
        fixture.places->pendingAccount = c.pending;
        fixture.places->saveState(state);
        EXPECT_EQ(mode(fixture), c.mode) << c.current.value_or("none") << c.pending;
        // Each save announces exactly one change, even where the mode stays the same.
        EXPECT_EQ(fixture.changes, before + 1);
    }
}

TEST(SavedPlaces, SetCurrentToAnUnknownPlaceChangesNothing) {
    PlacesFixture fixture;
    // Sets up a pending account and server first, so that a refused call which still cleared them
    // would be noticed.
    fixture.places->setCurrent(std::nullopt, true, server("https://pending.example"));
    const auto changes = fixture.changes;
    fixture.places->setCurrent(std::string("acct:nobody"), false);
    // The library is off in this fixture, so it counts as unknown too.
    fixture.places->setCurrent(std::string("library"), false);
    EXPECT_EQ(fixture.changes, changes);
    EXPECT_TRUE(fixture.places->pendingAccount);
    EXPECT_EQ(fixture.places->serverForPlace(std::nullopt), server("https://pending.example"));
}

TEST(SavedPlaces, SetCurrentClearsOrSetsThePendingAccountMode) {
    PlacesFixture fixture;
    fixture.places->setLibrary(true);
    fixture.places->setCurrent(std::nullopt, true, server("https://pending.example"));
    EXPECT_EQ(mode(fixture), "account");
    EXPECT_EQ(fixture.places->loadState().current, std::nullopt);
    fixture.places->setCurrent(std::string("library"), false);
    EXPECT_FALSE(fixture.places->pendingAccount);
    // With no place given, the lookup answers with the pending server, which choosing a real place
    // has cleared.
    EXPECT_EQ(fixture.places->serverForPlace(std::nullopt), std::nullopt);
    EXPECT_EQ(mode(fixture), "local");
    // A server passed without the pending flag is dropped.
    fixture.places->setCurrent(std::nullopt, false, server("https://ignored.example"));
    EXPECT_EQ(fixture.places->pendingServer, std::nullopt);
    EXPECT_EQ(mode(fixture), "unset");
}

TEST(SavedPlaces, AddingAnAccountAppendsOrRefreshesIt) {
    PlacesFixture fixture;
    // The space makes the id invalid, so no account comes back and nothing is saved.
    EXPECT_EQ(fixture.places->addAccount("bad id", "n", "e", std::nullopt), std::nullopt);
    EXPECT_EQ(fixture.changes, 0);

    // Both texts are over their limits: the name is cut from 130 characters to 120 and the email
    // from 300 to 254.
    const auto added = fixture.places->addAccount("u1", std::string(130, 'n'), std::string(300, 'e'),
                                                  std::string("https://a.example/1.png"), std::nullopt);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, std::string(120, 'n'));
    EXPECT_EQ(added->email, std::string(254, 'e'));
    fixture.places->addAccount("u2", "Bo", "bo@example.com", std::nullopt, std::nullopt);
    // Gives u1 values that come from reports, which adding the account again must not reset.
    fixture.places->updateAccount(std::string("acct:u1"), {{"unread", 7}, {"profileId", "p1"}});

    // The empty name and the missing avatar leave the stored ones in place, while the new email
    // replaces the old. The server passed here is ignored, because the account already exists
    // without one.
    const auto again =
        fixture.places->addAccount("u1", "", "new@example.com", std::nullopt, server("https://x.example"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, std::string(120, 'n'));
    EXPECT_EQ(again->email, "new@example.com");
    EXPECT_EQ(again->avatarUrl, "https://a.example/1.png");
    EXPECT_EQ(again->unread, 7);
    EXPECT_EQ(again->profileId, "p1");
    EXPECT_EQ(again->server, std::nullopt);
    const auto state = fixture.places->loadState();
    // Refreshing u1 keeps it ahead of u2 but makes it the last added again. Adding accounts does
    // not choose a current place.
    EXPECT_EQ(userIds(state), (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(state.lastAdded, "acct:u1");
    EXPECT_EQ(state.current, std::nullopt);
}

TEST(SavedPlaces, ANewAccountTakesTheServerOfTheCallingOrCurrentPlace) {
    PlacesFixture fixture;
    fixture.places->setLibrary(true);
    fixture.places->addAccount("home", "H", "h@example.com", std::nullopt, server("https://home.example"));
    fixture.places->addAccount("cloud", "C", "c@example.com", std::nullopt, std::nullopt);

    fixture.caller = "acct:home";
    // With the server argument left out, the new account takes the calling place's server. Passing
    // std::nullopt, as for "cloud" above, states that there is none.
    EXPECT_EQ(fixture.places->addAccount("a", "", "", std::nullopt)->server, server("https://home.example"));
    fixture.caller = "library";
    // The library has no server to hand on.
    EXPECT_EQ(fixture.places->addAccount("b", "", "", std::nullopt)->server, std::nullopt);
    fixture.caller.reset();
    fixture.places->setCurrent(std::string("acct:home"), false);
    // No page is calling now, so the current place decides.
    EXPECT_EQ(fixture.places->addAccount("c", "", "", std::nullopt)->server, server("https://home.example"));
    fixture.places->setCurrent(std::nullopt, true, server("https://pending.example"));
    // With neither a caller nor a current place, the pending server is used. The next line shows
    // that it is then stored with the account itself.
    EXPECT_EQ(fixture.places->addAccount("d", "", "", std::nullopt)->server,
              server("https://pending.example"));
    EXPECT_EQ(fixture.places->serverForUser(std::string("d")), server("https://pending.example"));
    EXPECT_EQ(fixture.places->serverForUser(std::string("nobody")), std::nullopt);
    EXPECT_EQ(fixture.places->serverForPlace(std::string("library")), std::nullopt);
    EXPECT_EQ(fixture.places->serverForPlace(std::string("acct:cloud")), std::nullopt);
}

TEST(SavedPlaces, ReportsAreCheckedFieldByField) {
    PlacesFixture fixture;
    fixture.places->addAccount("u1", "Ada", "ada@example.com", std::string("https://a.example/1.png"),
                               std::nullopt);
    json::Json workspaces = json::Json::array();
    // Every third entry, starting with the first, has an invalid id.
    for (int i = 0; i < 60; ++i)
        workspaces.push_back({{"id", i % 3 == 0 ? "bad id" : "w" + std::to_string(i)}, {"name", "W"}});
    // Counts are held between 0 and 1000000, so -5 becomes 0 and 2000000 becomes 1000000, while
    // the text "3" is not converted. An empty name and an email that is not text leave the old
    // values, but an avatar address without https removes the stored one.
    fixture.places->updateAccount(std::string("acct:u1"), {{"unread", -5},
                                                           {"reminders", 2000000},
                                                           {"waiting", "3"},
                                                           {"name", ""},
                                                           {"email", 5},
                                                           {"profileId", "bad id"},
                                                           {"avatarUrl", "http://a.example/1.png"},
                                                           {"workspaces", workspaces}});
    const auto account = fixture.places->loadState().accounts.at(0);
    EXPECT_EQ(account.unread, 0);
    EXPECT_EQ(account.reminders, 1000000);
    EXPECT_EQ(account.waiting, 0);
    EXPECT_EQ(account.name, "Ada");
    EXPECT_EQ(account.email, "ada@example.com");
    EXPECT_EQ(account.profileId, std::nullopt);
    EXPECT_EQ(account.avatarUrl, std::nullopt);
    // Refused entries use up the limit of 50: indexes 0 to 49 hold 17 multiples of three, which
    // leaves 33. Filtering before cutting would have kept all 40 valid entries.
    ASSERT_EQ(account.workspaces.size(), 33u); // the first 50 entries less every third
    EXPECT_EQ(account.workspaces.front().id, "w1");
    EXPECT_EQ(account.workspaces.back().id, "w49");
}

TEST(SavedPlaces, WorkspaceEntries) {
    // The id must be valid and the name must be present as text, though it may be empty; otherwise
    // the whole entry is refused. A logo address without https costs only the logo, and a name of
    // 130 characters is cut to 120.
    const struct {
        json::Json entry;
        std::optional<Workspace> workspace;
    } cases[] = {
        {{{"id", "w"}, {"name", ""}}, Workspace{"w", "", std::nullopt}},
        {{{"id", "w"}, {"name", "N"}, {"logoUrl", "https://l.example/x"}},
         Workspace{"w", "N", "https://l.example/x"}},
        {{{"id", "w"}, {"name", "N"}, {"logoUrl", "http://l.example/x"}}, Workspace{"w", "N", std::nullopt}},
        {{{"id", "w"}, {"name", std::string(130, 'x')}}, Workspace{"w", std::string(120, 'x'), std::nullopt}},
        {{{"id", "a:b"}, {"name", "N"}}, std::nullopt},
        {{{"id", "w"}}, std::nullopt},
        {{{"id", "w"}, {"name", 3}}, std::nullopt},
        {"w", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseWorkspace(c.entry), c.workspace) << c.entry.dump();
}

TEST(SavedPlaces, AnUnchangedReportOrAnUnknownPlaceSavesNothing) {
    PlacesFixture fixture;
    fixture.places->addAccount("u1", "Ada", "ada@example.com", std::nullopt, std::nullopt);
    const auto changes = fixture.changes;
    // Both values equal the stored ones, so there is nothing to save.
    fixture.places->updateAccount(std::string("acct:u1"), {{"name", "Ada"}, {"unread", 0}});
    fixture.places->updateAccount(std::string("acct:other"), {{"name", "X"}});
    fixture.places->updateAccount(std::nullopt, {{"name", "X"}});
    EXPECT_EQ(fixture.changes, changes);
    // The avatar is already unset, so the null changes nothing and the new name alone causes the
    // single save.
    fixture.places->updateAccount(std::string("acct:u1"), {{"name", "Ada L."}, {"avatarUrl", nullptr}});
    EXPECT_EQ(fixture.changes, changes + 1);
    EXPECT_EQ(fixture.places->loadState().accounts.at(0).name, "Ada L.");
}

TEST(SavedPlaces, RemovingTheCurrentAccountChoosesTheNextPlace) {
    PlacesFixture fixture;
    fixture.places->setLibrary(true);
    for (const auto* id : {"a", "b", "c"})
        fixture.places->addAccount(id, id, "", std::nullopt, std::nullopt);
    auto state = fixture.places->loadState();
    // Makes b both the current and the quick-add place, so that its removal has to deal with both.
    state.current = "acct:b";
    state.quickAdd = "acct:b";
    fixture.places->saveState(state);

    // The result is the place to show next. A remaining account is preferred to the library, which
    // is returned only once a, b and c are all gone.
    EXPECT_EQ(fixture.places->removeAccount(std::string("acct:b")), "acct:a");
    state = fixture.places->loadState();
    EXPECT_EQ(userIds(state), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(state.quickAdd, std::nullopt);
    // Removing b leaves this alone because c was added last. It is cleared when c itself goes.
    EXPECT_EQ(state.lastAdded, "acct:c");
    EXPECT_EQ(fixture.places->removeAccount(std::string("acct:c")), "acct:a");
    EXPECT_EQ(fixture.places->loadState().lastAdded, std::nullopt);
    EXPECT_EQ(fixture.places->removeAccount(std::string("acct:a")), "library");
    fixture.places->setLibrary(false);
    EXPECT_EQ(fixture.places->loadState().current, std::nullopt);

    const auto changes = fixture.changes;
    EXPECT_EQ(fixture.places->removeAccount(std::string("acct:nobody")), std::nullopt);
    // Removing an unknown account returns no place here, as none is current, yet it still saves
    // and announces once.
    EXPECT_EQ(fixture.changes, changes + 1);
}

TEST(SavedPlaces, RemovingTheLastAccountWithoutTheLibraryLeavesNoPlace) {
    PlacesFixture fixture;
    fixture.places->addAccount("a", "A", "", std::nullopt, std::nullopt);
    fixture.places->setCurrent(std::string("acct:a"), false);
    // With no account left and the library off there is nothing to fall back on.
    EXPECT_EQ(fixture.places->removeAccount(std::string("acct:a")), std::nullopt);
    EXPECT_EQ(mode(fixture), "unset");
}

TEST(SavedPlaces, TurningTheLibraryOffClearsItsPlaces) {
    PlacesFixture fixture;
    fixture.places->setLibrary(true);
    auto state = fixture.places->loadState();
    state.current = "library";
    state.quickAdd = "library";
    fixture.places->saveState(state);
    EXPECT_TRUE(fixture.places->hasPlace(std::string("library")));
    // Any reference to the library must go with it, or the state would name a place that no longer
    // exists.
    fixture.places->setLibrary(false);
    state = fixture.places->loadState();
    EXPECT_FALSE(state.library);
    EXPECT_EQ(state.current, std::nullopt);
    EXPECT_EQ(state.quickAdd, std::nullopt);
    EXPECT_FALSE(fixture.places->hasPlace(std::string("library")));
}

TEST(SavedPlaces, TheActiveOriginMustBeACandidate) {
    PlacesFixture fixture;
    fixture.places->addAccount("h", "H", "", std::nullopt, server("https://home.example"));
    fixture.places->addAccount("c", "C", "", std::nullopt, std::nullopt);
    const auto active = [&] {
        // Reads the stored server anew on each call and gives "none" when no active origin is set.
        return fixture.places->serverForUser(std::string("h"))->value("active", "none");
    };
    auto changes = fixture.changes;

    // Four calls that must save nothing: an origin that is not a candidate, an account without a
    // server, an unknown account, and clearing an origin that was never set.
    fixture.places->setServerActive(std::string("acct:h"), std::string("https://elsewhere.example"));
    fixture.places->setServerActive(std::string("acct:c"), std::string("https://nas.local"));
    fixture.places->setServerActive(std::string("acct:nobody"), std::string("https://nas.local"));
    fixture.places->setServerActive(std::string("acct:h"), std::nullopt);
    EXPECT_EQ(fixture.changes, changes);
    EXPECT_EQ(active(), "none");

    fixture.places->setServerActive(std::string("acct:h"), std::string("https://nas.local"));
    EXPECT_EQ(active(), "https://nas.local");
    // The expected count is raised together with the check, so the repeated call below is compared
    // with the new value.
    EXPECT_EQ(fixture.changes, ++changes);
    fixture.places->setServerActive(std::string("acct:h"), std::string("https://nas.local"));
    EXPECT_EQ(fixture.changes, changes);
    fixture.places->setServerActive(std::string("acct:h"), std::nullopt);
    EXPECT_EQ(active(), "none");
    EXPECT_EQ(fixture.changes, ++changes);
}

TEST(SavedPlaces, CurrentAccountIdPrefersTheCallingPage) {
    PlacesFixture fixture;
    for (const auto* id : {"a", "b"})
        fixture.places->addAccount(id, id, "", std::nullopt, std::nullopt);
    EXPECT_EQ(fixture.places->currentAccountId(), std::nullopt);
    fixture.places->setCurrent(std::string("acct:a"), false);
    EXPECT_EQ(fixture.places->currentAccountId(), "a");
    fixture.caller = "acct:b";
    EXPECT_EQ(fixture.places->currentAccountId(), "b");
    fixture.caller = "library";
    // The library page has no account, and the lookup does not fall back to acct:a although that
    // is still current.
    EXPECT_EQ(fixture.places->currentAccountId(), std::nullopt);
}

// Shows what the first state file holds for each stored mode. "local" turns the library on and
// selects it, and "account" waits for an account without a current place. With no stored mode, a
// configured library is turned on but not selected, and an unknown mode leaves everything off.
TEST(SavedPlaces, FirstStartFollowsTheStoredShellMode) {
    const struct {
        std::optional<std::string> stored;
        bool configured;
        bool library;
        std::optional<std::string> current;
        bool pending;
        const char* mode;
    } cases[] = {
        {"local", false, true, "library", false, "local"},
        {"account", false, false, std::nullopt, true, "account"},
        {std::nullopt, true, true, std::nullopt, false, "unset"},
        {"other", false, false, std::nullopt, false, "unset"},
    };
    for (const auto& c : cases) {
        PlacesFixture fixture;
        if (c.stored) fixture.defaults.set("quorin.shell.mode", *c.stored);
        fixture.places->ensureStateFile(c.configured);
        const auto label = c.stored.value_or("none");
        EXPECT_TRUE(fixture.places->placesFileExists()) << label;
        const auto state = fixture.places->loadState();
        EXPECT_EQ(state.library, c.library) << label;
        EXPECT_EQ(state.current, c.current) << label;
        EXPECT_EQ(fixture.places->pendingAccount, c.pending) << label;
        EXPECT_EQ(mode(fixture), c.mode) << label;
        fixture.restart();
        // Comparing after the restart shows that the state was stored and not just held by the
        // running object.
        EXPECT_EQ(fixture.places->loadState(), state) << label;
    }
}

TEST(SavedPlaces, FirstStartLeavesAnExistingFileAlone) {
    PlacesFixture fixture;
    // The text is not a valid list of places, but an existing file is kept whatever it holds. The
    // mode and the flag set below would otherwise turn the library on.
    fixture.writePlacesFile("not a list");
    fixture.defaults.set("quorin.shell.mode", "local");
    fixture.places->ensureStateFile(true);
    EXPECT_EQ(fixture.placesFileText(), "not a list");
    EXPECT_EQ(fixture.changes, 0);
}

TEST(SavedPlaces, PlaceDescriptionsForPages) {
    PlacesFixture fixture;
    fixture.places->setLibrary(true);
    fixture.places->addAccount("u1", "Ada", "ada@example.com", std::nullopt, std::nullopt);
    fixture.places->addAccount("u2", "Bo", "bo@example.com", std::string("https://p.example/b"),
                               server("https://home.example"));
    fixture.places->updateAccount(
        std::string("acct:u2"),
        {{"profileId", "p2"}, {"unread", 2}, {"workspaces", {{{"id", "w"}, {"name", "W"}}}}});
    // The library comes first, then the accounts in stored order. Values that are not set appear
    // as null instead of being left out, and a server is described by its origin.
    EXPECT_EQ(fixture.places->placesPayload(std::nullopt, "~/Notes", true), json::parse(R"([
        {"kind":"library","id":"library","configured":true,"syncs":null,"displayPath":"~/Notes",
         "unread":0,"reminders":0,"waiting":0},
        {"kind":"account","id":"acct:u1","userId":"u1","profileId":null,"name":"Ada","email":"ada@example.com",
         "avatarUrl":null,"workspaces":[],"unread":0,"reminders":0,"waiting":0,"server":null},
        {"kind":"account","id":"acct:u2","userId":"u2","profileId":"p2","name":"Bo","email":"bo@example.com",
         "avatarUrl":"https://p.example/b","workspaces":[{"id":"w","name":"W","logoUrl":null}],
         "unread":2,"reminders":0,"waiting":0,"server":{"origin":"https://home.example"}}])"));
    fixture.places->setLibrary(false);
    const auto payload = fixture.places->placesPayload(std::string("cloud"), "", false);
    // Without the library its entry disappears altogether, so the first account moves to index 0.
    ASSERT_EQ(payload.size(), 2u);
    EXPECT_EQ(payload[0]["id"], "acct:u1");
}

} // namespace
} // namespace quorin::places::testing
