/*
 * Runs AvahiServiceBrowser against a fake Avahi daemon on a private D-Bus bus and checks what its
 * browses and resolves report. A test puts services into FakeAvahi, starts a browse that appends
 * each reported set to a Seen, and turns the main context until the expected state shows up.
 * Callbacks arrive only while that context is iterated, so every expectation follows a wait. Where
 * nothing more should arrive, the tests iterate a little longer and compare counts taken earlier.
 */
#include "platform/AvahiServiceBrowser.hpp"

#include "tests/support/FakeAvahi.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using testing::FakeAvahi;
using testing::iterateReady;
using testing::iterateUntil;
using Txt = std::map<std::string, std::string>;

// The TXT strings cover the parsing cases: an upper-case key, a key with no value, a repeated key,
// an entry with an empty key and a value that is not valid UTF-8. The explicit length 6 is the
// four characters of "bin=" plus two raw bytes.
FakeAvahi::Service attic() {
    return {"Attic",
            2,
            0,
            {"url=https://attic.example.org", "NAME=Attic notes", "flag", "id=first", "id=second", "=nokey",
             std::string("bin=\xff\xfe", 6)},
            "192.168.1.20",
            3210,
            false};
}
// Differs from Attic in interface, protocol and address family, so a mix-up of the two services
// shows in the results.
FakeAvahi::Service nas() {
    return {"Nas", 3, 1, {}, "fe80::1", 80, false};
}

// What one browse has reported.
struct Seen {
    // One element per report, oldest first. Each report is a complete set that replaces the one
    // before, so the last element is the current state.
    std::vector<std::vector<FoundService>> sets;
    int failures = 0;
};

class AvahiServiceBrowserTest : public ::testing::Test {
  protected:
    AvahiServiceBrowserTest() : connection(bus.connect()) {}
    ~AvahiServiceBrowserTest() override {
        // The browser goes first, while its connection still exists. The context is then iterated
        // so that whatever its destruction left ready runs before the connection reference is
        // dropped.
        browser.reset();
        iterateReady();
        g_object_unref(connection);
    }

    // Both callbacks hold a reference to seen, so seen must outlive the returned Browse. The tests
    // get this by declaring seen before browsing, since locals are destroyed in reverse order.
    std::unique_ptr<ServiceBrowser::Browse> browse(Seen& seen) {
        return browser->browse(
            "_quorin._tcp",
            [&seen](std::vector<FoundService> found) { seen.sets.push_back(std::move(found)); },
            [&seen] { ++seen.failures; });
    }
    // Gives an empty list both before the first report and after an empty one. A test that must
    // tell these apart looks at seen.sets itself.
    std::vector<std::string> names(const Seen& seen) {
        std::vector<std::string> out;
        if (!seen.sets.empty())
            for (const auto& found : seen.sets.back())
                out.push_back(found.name);
        return out;
    }
    // Turns the asynchronous resolve into a blocking call by iterating the context until the
    // callback has run. The callback writes to locals of this function, so the answer has to be
    // awaited here. Interface 2 and protocol 0 are passed for every name, even for Nas, which is
    // announced with 3 and 1.
    std::optional<ServiceAddress> resolve(const std::string& name, std::chrono::milliseconds limit) {
        bool done = false;
        std::optional<ServiceAddress> address;
        browser->resolve({name, "_quorin._tcp", "local", 2, 0, {}}, limit,
                         [&](std::optional<ServiceAddress> found) {
                             EXPECT_FALSE(done) << "answered twice";
                             done = true;
                             address = std::move(found);
                         });
        EXPECT_TRUE(iterateUntil([&] { return done; }));
        return address;
    }

    // Declaration order matters: the bus must exist before connect() is called on it, and the
    // browser is built from the resulting connection.
    testing::PrivateBus bus;
    GDBusConnection* connection;
    std::unique_ptr<AvahiServiceBrowser> browser = std::make_unique<AvahiServiceBrowser>(connection);
};

TEST_F(AvahiServiceBrowserTest, ListsAnnouncedServicesWithTheirTxtRecords) {
    FakeAvahi avahi(bus.address(), {attic(), nas()});
    Seen seen;
    const auto browsing = browse(seen);
    // The daemon announces both before it names the browser: neither may be lost.
    ASSERT_TRUE(iterateUntil([&] { return names(seen).size() == 2; }));
    EXPECT_EQ(avahi.browsers(), std::vector<std::string>{"_quorin._tcp "});
    const auto& found = seen.sets.back();
    // Keys come out in lower case (NAME becomes name), a bare flag maps to an empty value, and the
    // first of two id entries wins. The entry without a key and the one with invalid bytes are
    // dropped without losing the rest.
    EXPECT_EQ(found[0], (FoundService{"Attic", "_quorin._tcp", "local", 2, 0,
                                      Txt{{"url", "https://attic.example.org"},
                                          {"name", "Attic notes"},
                                          {"flag", ""},
                                          {"id", "first"}}}));
    EXPECT_EQ(found[1], (FoundService{"Nas", "_quorin._tcp", "local", 3, 1, {}}));
    EXPECT_EQ(seen.failures, 0);
}

TEST_F(AvahiServiceBrowserTest, FollowsServicesThatComeAndGoListingEachOnce) {
    FakeAvahi avahi(bus.address(), {attic()});
    Seen seen;
    const auto browsing = browse(seen);
    ASSERT_TRUE(iterateUntil([&] { return names(seen) == std::vector<std::string>{"Attic"}; }));

    // The same service name announced a second time, differing only in protocol. It must not add a
    // second Attic to the list, and each announcement has to be removed before the name
    // disappears.
    auto overIpv6 = attic();
    overIpv6.protocol = 1;
    avahi.add(nas());
    avahi.itemNew(overIpv6);
    avahi.itemNew(nas());
    ASSERT_TRUE(iterateUntil([&] { return names(seen) == std::vector<std::string>{"Attic", "Nas"}; }));
    avahi.itemRemove(attic());
    avahi.itemRemove(nas());
    // Attic is still there over IPv6.
    ASSERT_TRUE(iterateUntil([&] { return names(seen) == std::vector<std::string>{"Attic"}; }));
    avahi.itemRemove(overIpv6);
    ASSERT_TRUE(iterateUntil([&] { return seen.sets.back().empty(); }));
    EXPECT_EQ(seen.failures, 0);
}

TEST_F(AvahiServiceBrowserTest, ADaemonFailureEndsTheBrowseOnce) {
    FakeAvahi avahi(bus.address(), {attic()});
    Seen seen;
    const auto browsing = browse(seen);
    ASSERT_TRUE(iterateUntil([&] { return !seen.sets.empty(); }));
    const auto reports = seen.sets.size();
    // Two failures and a new service follow each other, yet only one failure may be reported and
    // no further set.
    avahi.failure();
    avahi.failure();
    avahi.add(nas());
    avahi.itemNew(nas());
    avahi.drain();
    ASSERT_TRUE(iterateUntil([&] { return seen.failures > 0; }));
    // The result is ignored on purpose: this gives a wrongly handled Nas up to 200 ms to surface
    // before the counts are compared.
    iterateUntil([&] { return avahi.resolved().size() > 1; }, 200ms);
    iterateReady();
    EXPECT_EQ(seen.failures, 1);
    EXPECT_EQ(seen.sets.size(), reports);
}

// No FakeAvahi is put on the bus, so the browse must report failure without any set, and a resolve
// must answer with nullopt.
TEST_F(AvahiServiceBrowserTest, NoDaemonMeansABrowseThatFails) {
    Seen seen;
    const auto browsing = browse(seen);
    ASSERT_TRUE(iterateUntil([&] { return seen.failures > 0; }));
    EXPECT_TRUE(seen.sets.empty());
    EXPECT_EQ(resolve("Attic", 2s), std::nullopt);
}

TEST_F(AvahiServiceBrowserTest, EndingABrowseFreesTheDaemonsBrowserAndSilencesIt) {
    FakeAvahi avahi(bus.address(), {attic()});
    Seen seen;
    auto browsing = browse(seen);
    ASSERT_TRUE(iterateUntil([&] { return !seen.sets.empty(); }));
    browsing.reset();
    ASSERT_TRUE(iterateUntil([&] { return !avahi.freedBrowsers().empty(); }));
    EXPECT_EQ(avahi.freedBrowsers(), std::vector<std::string>{FakeAvahi::browserPath(1)});
    const auto reports = seen.sets.size();
    avahi.add(nas());
    avahi.itemNew(nas());
    avahi.failure();
    avahi.drain();
    // The predicate is never true, so the context runs for the full 100 ms and a stray callback
    // would have time to arrive.
    iterateUntil([] { return false; }, 100ms);
    EXPECT_EQ(seen.sets.size(), reports);
    EXPECT_EQ(seen.failures, 0);
}

TEST_F(AvahiServiceBrowserTest, ABrowseEndedBeforeTheDaemonAnswersStillFreesItsBrowser) {
    FakeAvahi avahi(bus.address(), {attic()});
    Seen seen;
    // The Browse is destroyed before the context has been iterated, so the daemon's reply naming
    // the browser has not been handled yet. The browser must still be freed once its path is
    // known.
    browse(seen).reset();
    ASSERT_TRUE(iterateUntil([&] { return !avahi.freedBrowsers().empty(); }));
    EXPECT_EQ(avahi.freedBrowsers(), std::vector<std::string>{FakeAvahi::browserPath(1)});
    EXPECT_TRUE(seen.sets.empty());
}

TEST_F(AvahiServiceBrowserTest, ResolvesServicesToAnAddressAndPort) {
    // Silent is a copy of Nas except for its name and silent flag, and Unknown is not given to the
    // fake at all. Both must end as nullopt, using the 300 ms limit passed below.
    auto silent = nas();
    silent.name = "Silent";
    silent.silent = true;
    FakeAvahi avahi(bus.address(), {attic(), nas(), silent});
    const struct {
        std::string name;
        std::optional<ServiceAddress> address;
    } cases[] = {
        {"Attic", ServiceAddress{"192.168.1.20", 3210}},
        {"Nas", ServiceAddress{"fe80::1", 80}},
        {"Unknown", std::nullopt},
        {"Silent", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve(c.name, 300ms), c.address) << c.name;
}

TEST(AvahiServiceBrowserWithoutBus, FindsNothing) {
    AvahiServiceBrowser browser(nullptr);
    int calls = 0;
    const auto browsing = browser.browse(
        "_quorin._tcp", [&](std::vector<FoundService>) { ++calls; }, [&] { ++calls; });
    // The outer optional records whether the callback ran and the inner one holds its answer. That
    // is why the check uses std::in_place: a plain std::nullopt would mean that no answer came.
    std::optional<std::optional<ServiceAddress>> answer;
    browser.resolve({"Attic", "_quorin._tcp", "local", -1, -1, {}}, 1s, [&](auto found) { answer = found; });
    iterateReady();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(answer, std::optional<std::optional<ServiceAddress>>(std::in_place, std::nullopt));
}

} // namespace
} // namespace quorin
