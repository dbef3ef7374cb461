/*
 * Tests how LocalServers turns browsed services into a list of servers for the page, on a manual
 * run loop whose clock moves only when a test advances it. A listing starts a browse if none is
 * running and waits 2 seconds; later listings answer from what that browse has found. Services
 * whose TXT records give no usable URL are resolved to an address first. The scripted browser lets
 * a test decide when services are reported, when the browse fails and how each resolve ends. The
 * tests at the end call the entry and JSON conversions directly, without a loop.
 */
#include "shell/servers/LocalServers.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedServiceBrowser.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using testing::capture;
using testing::Outcome;
using Entries = std::vector<LocalServerEntry>;
using Txt = std::map<std::string, std::string>;

FoundService service(const std::string& name, Txt txt = {}) {
    return {name, "_quorin._tcp", "local", 2, 0, std::move(txt)};
}

class LocalServersTest : public ::testing::Test {
  protected:
    // Starts a listing with the page's wait and runs what is ready.
    std::shared_ptr<Outcome<Entries>> startListing() {
        // The spawned task stores its result in this shared object, so a caller that expects a
        // later answer keeps the pointer while it advances the clock.
        auto outcome = std::make_shared<Outcome<Entries>>();
        spawn(main, capture(servers->list(2s), *outcome));
        main.runUntilIdle();
        return outcome;
    }
    // Expects an answer without any clock movement, which holds only while a browse is already
    // running and nothing has to be resolved. If the expectation fails, value_or still returns a
    // list, so the test can go on.
    Entries listNow() {
        const auto outcome = startListing();
        EXPECT_TRUE(outcome->done) << "the listing waited";
        return outcome->value.value_or(Entries{});
    }
    // Expects the listing to be the one that starts the browse: not done at first, and done after
    // exactly 2 seconds.
    Entries listAfterWait() {
        const auto outcome = startListing();
        EXPECT_FALSE(outcome->done) << "the listing did not wait";
        main.advance(2s);
        EXPECT_TRUE(outcome->done);
        return outcome->value.value_or(Entries{});
    }

    // Declared first so that it is destroyed last, after the LocalServers object that was built on
    // it.
    ManualRunLoop main;
    std::shared_ptr<ScriptedServiceBrowser> browser = std::make_shared<ScriptedServiceBrowser>();
    std::shared_ptr<LocalServers> servers = std::make_shared<LocalServers>(main, browser);
};

TEST_F(LocalServersTest, FirstListingBrowsesAndWaitsThenListsOneEntryPerOrigin) {
    const auto outcome = startListing();
    ASSERT_TRUE(browser->browsing());
    EXPECT_EQ(browser->typesBrowsed(), std::vector<std::string>{"_quorin._tcp"});
    browser->report({
        service("Attic", {{"url", "https://Notes.Example.org/"},
                          {"name", "  Attic notes\n"},
                          {"id", "abc123"},
                          {"v", "1.4.0+build.7"}}),
        service("Attic again", {{"url", "notes.example.org"}, {"name", "Second"}}),
        service("Cellar",
                {{"url", "https://cellar.example.org:8443"}, {"name", ""}, {"id", "ABC"}, {"v", "1 2"}}),
    });
    // Stops one nanosecond short of the wait to show that a report arriving early does not end it.
    main.advance(2s - 1ns);
    EXPECT_FALSE(outcome->done);
    main.advance(1ns);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(*outcome->value, (Entries{
                                   {"Attic notes", "https://notes.example.org", "abc123", "1.4.0+build.7"},
                                   {"Cellar", "https://cellar.example.org:8443", std::nullopt, std::nullopt},
                               }));
    // Every service had a usable URL, so no address lookup was needed.
    EXPECT_EQ(browser->resolutionsAsked(), 0u);
}

TEST_F(LocalServersTest, ListingsWhileBrowsingAnswerAtOnceFromWhatIsFound) {
    const auto first = startListing();
    browser->report({service("Attic", {{"url", "https://attic.example.org"}})});
    // A second listing during the first one's wait does not wait.
    EXPECT_EQ(listNow(), (Entries{{"Attic", "https://attic.example.org", std::nullopt, std::nullopt}}));
    EXPECT_FALSE(first->done);
    main.advance(2s);
    ASSERT_TRUE(first->done);
    // This brings the clock to 52 seconds after the last listing, still inside the minute, so the
    // same browse is running. The empty report replaces the earlier set, and the next listing
    // shows that at once.
    main.advance(50s);
    browser->report({});
    EXPECT_EQ(listNow(), Entries{});
    EXPECT_EQ(browser->browsesStarted(), 1u);
}

TEST_F(LocalServersTest, BrowsingEndsAMinuteAfterTheLastListing) {
    listAfterWait();
    // The first listing starts at 0 s and ends at 2 s, and the second comes at 30 s. The browse is
    // still there at 89 s and gone at 90 s, so the minute counts from the latest listing, not the
    // first.
    main.advance(28s);
    listNow();
    main.advance(59s);
    EXPECT_TRUE(browser->browsing());
    main.advance(1s);
    EXPECT_FALSE(browser->browsing());
    // Ending forgets what was found: the next listing starts again and waits.
    listAfterWait();
    EXPECT_EQ(browser->browsesStarted(), 2u);
}

TEST_F(LocalServersTest, AFailedBrowserEmptiesTheResultsUntilALaterListing) {
    listAfterWait();
    browser->report({service("Attic", {{"url", "https://attic.example.org"}})});
    browser->fail();
    main.runUntilIdle();
    EXPECT_FALSE(browser->browsing());
    // After the failure a listing behaves like the first one: it starts a second browse and waits.
    // Attic must not reappear, because the new browse has reported nothing.
    const auto outcome = startListing();
    EXPECT_EQ(browser->browsesStarted(), 2u);
    EXPECT_FALSE(outcome->done);
    main.advance(2s);
    EXPECT_EQ(outcome->value, Entries{});
}

// Each case shows what becomes of a resolved address. Port 80 is left out of an http origin, an
// IPv6 address loses its zone and gains brackets, and a host name is put in lower case. A public
// address or a malformed host gives no entry. The named host case has a URL, but plain http to a
// public name is not usable, so it is resolved too.
TEST_F(LocalServersTest, ServicesWithoutAUsableUrlAreResolved) {
    const struct {
        std::string what;
        Txt txt;
        std::optional<ServiceAddress> address;
        std::optional<std::string> origin;
    } cases[] = {
        {"home address on port 80", {}, ServiceAddress{"192.168.1.20", 80}, "http://192.168.1.20"},
        {"public address", {}, ServiceAddress{"8.8.8.8", 80}, std::nullopt},
        {"link-local with a zone", {}, ServiceAddress{"fe80::1%eth0", 8080}, "http://[fe80::1]:8080"},
        {"named host",
         {{"url", "http://public.example.org"}},
         ServiceAddress{"NAS.local", 3000},
         "http://nas.local:3000"},
        {"hostile host", {}, ServiceAddress{"evil.com/x?", 80}, std::nullopt},
        {"no address", {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new browser and a new LocalServers for each case keep running browses and remembered
        // addresses from leaking into the next one.
        servers = std::make_shared<LocalServers>(main, browser = std::make_shared<ScriptedServiceBrowser>());
        const auto outcome = startListing();
        browser->report({service("Box " + c.what, c.txt)});
        main.advance(2s);
        ASSERT_EQ(browser->waiting().size(), 1u) << c.what;
        EXPECT_EQ(browser->waiting()[0].service.name, "Box " + c.what);
        // The 3 second limit is separate from the listing's own 2 second wait and starts after it.
        EXPECT_EQ(browser->waiting()[0].limit, 3s);
        browser->answer(0, c.address);
        main.runUntilIdle();
        ASSERT_TRUE(outcome->done) << c.what;
        if (c.origin)
            EXPECT_EQ(*outcome->value, (Entries{{"Box " + c.what, *c.origin, std::nullopt, std::nullopt}}))
                << c.what;
        else
            EXPECT_EQ(*outcome->value, Entries{}) << c.what;
    }
}

TEST_F(LocalServersTest, OnlySuccessfulResolutionsAreRemembered) {
    const auto first = startListing();
    browser->report({service("Quiet"), service("Nas")});
    main.advance(2s);
    // Both services need resolving but only one request is open, because they are asked one after
    // another.
    ASSERT_EQ(browser->waiting().size(), 1u);
    // Nobody answers for Quiet: after 3 seconds it has no entry, and Nas is asked next.
    main.advance(3s);
    ASSERT_EQ(browser->waiting().size(), 2u);
    EXPECT_EQ(browser->waiting()[1].service.name, "Nas");
    // Index 1 is Nas: the unanswered request for Quiet still holds index 0, which is what allows
    // the late answer further down.
    browser->answer(1, ServiceAddress{"10.0.0.5", 3210});
    main.runUntilIdle();
    ASSERT_TRUE(first->done);
    EXPECT_EQ(*first->value, (Entries{{"Nas", "http://10.0.0.5:3210", std::nullopt, std::nullopt}}));
    // A late answer for Quiet changes nothing.
    browser->answer(0, ServiceAddress{"10.0.0.6", 80});
    main.runUntilIdle();

    // Nas comes from memory, so only Quiet is asked again, and without a new 2 second wait because
    // the browse is still running. That makes three resolutions in all: Quiet, Nas and Quiet.
    const auto second = startListing();
    ASSERT_EQ(browser->waiting().size(), 1u);
    EXPECT_EQ(browser->waiting()[0].service.name, "Quiet");
    browser->answer(0, std::nullopt);
    main.runUntilIdle();
    ASSERT_TRUE(second->done);
    EXPECT_EQ(*second->value, (Entries{{"Nas", "http://10.0.0.5:3210", std::nullopt, std::nullopt}}));
    EXPECT_EQ(browser->resolutionsAsked(), 3u);
}

TEST(LocalServerEntryTest, MakesEntriesFromTxtAndResolvedOrigins) {
    const std::string longName(130, 'n');
    // This is 121 characters but 123 bytes in UTF-8. Cutting to 120 characters keeps one whole é,
    // while a cut at 120 bytes would split it.
    const std::string longAccented = std::string(119, 'a') + "éé";
    const struct {
        std::string what;
        Txt txt;
        std::optional<std::string> resolved;
        std::optional<LocalServerEntry> entry;
    } cases[] = {
        {"url wins",
         {{"url", "https://a.example.org"}},
         "http://10.0.0.1",
         {{"Svc", "https://a.example.org", {}, {}}}},
        {"bad url falls back",
         {{"url", "ftp://x"}},
         "http://10.0.0.1:81",
         {{"Svc", "http://10.0.0.1:81", {}, {}}}},
        {"nothing usable", {{"url", "http://8.8.8.8"}}, std::nullopt, std::nullopt},
        {"resolved origin must normalise", {}, "http://8.8.8.8", std::nullopt},
        {"blank name",
         {{"url", "a.example.org"}, {"name", " \t\n "}},
         {},
         {{"Svc", "https://a.example.org", {}, {}}}},
        {"long name",
         {{"url", "a.example.org"}, {"name", longName}},
         {},
         {{longName.substr(0, 120), "https://a.example.org", {}, {}}}},
        {"cut by characters",
         {{"url", "a.example.org"}, {"name", longAccented}},
         {},
         {{std::string(119, 'a') + "é", "https://a.example.org", {}, {}}}},
        {"id and version",
         {{"url", "a.example.org"}, {"id", "z9"}, {"v", "2.0.1-rc.1"}},
         {},
         {{"Svc", "https://a.example.org", "z9", "2.0.1-rc.1"}}},
        {"id too long",
         {{"url", "a.example.org"}, {"id", std::string(33, 'a')}},
         {},
         {{"Svc", "https://a.example.org", {}, {}}}},
        {"id upper case",
         {{"url", "a.example.org"}, {"id", "Abc"}},
         {},
         {{"Svc", "https://a.example.org", {}, {}}}},
        {"version with a space",
         {{"url", "a.example.org"}, {"v", "1.0 beta"}},
         {},
         {{"Svc", "https://a.example.org", {}, {}}}},
        {"empty id and version",
         {{"url", "a.example.org"}, {"id", ""}, {"v", ""}},
         {},
         {{"Svc", "https://a.example.org", {}, {}}}},
    };
    // A usable url beats the resolved origin, and an unusable one falls back to it. With neither
    // there is no entry. A bad id or version only empties its own field: 33 characters is too long
    // for an id, and upper case is refused.
    for (const auto& c : cases)
        EXPECT_EQ(LocalServers::serverEntry("Svc", c.txt, c.resolved), c.entry) << c.what;
}

// Unknown fields must be present as null. Leaving the key out would make the objects unequal and
// fail the comparison.
TEST(LocalServerEntryTest, PageFormHasNullsForWhatIsNotKnown) {
    EXPECT_EQ(
        localServerJson({"Attic", "https://a.example.org", std::nullopt, "1.0"}),
        json::parse(
            R"({"name": "Attic", "origin": "https://a.example.org", "serverId": null, "version": "1.0"})"));
    EXPECT_EQ(
        localServerJson({"Attic", "https://a.example.org", "abc", std::nullopt}),
        json::parse(
            R"({"name": "Attic", "origin": "https://a.example.org", "serverId": "abc", "version": null})"));
}

} // namespace
} // namespace quorin
