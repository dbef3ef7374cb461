/*
 * Checks the navigation rules as functions of their arguments, without a web view or a run loop. A
 * decision pairs a verdict with a follow-up step and the address for that step, and tables of
 * requests are compared with whole decisions. Further tests cover the offline page after a failed
 * load and requests for microphone or camera. CrashReloads alone keeps state between calls; its
 * tests pass the times in, so they need no waiting.
 */
#include "shell/NavigationPolicy.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace quorin;

namespace {

// The origin of the hosted service, without a trailing slash. Some addresses under it are turned
// into the application's own pages.
constexpr std::string_view service = "https://app.example.test";

using Target = NavigationRequest::Target;
using Verdict = NavigationDecision::Verdict;
using Then = NavigationDecision::Then;

// One request and its expected decision. An url of nullopt stands for a request that names no
// address.
struct Case {
    std::optional<std::string> url;
    Target target;
    bool download;
    NavigationDecision expected;
};

NavigationDecision allow() {
    return {Verdict::allow, Then::nothing, {}};
}
// What the address means depends on the follow-up: openExternally and loadInView get a full
// address, openMain just the path and query.
NavigationDecision cancel(Then then = Then::nothing, std::string address = {}) {
    return {Verdict::cancel, then, std::move(address)};
}

TEST(NavigationPolicy, Decisions) {
    const Case cases[] = {
        {std::nullopt, Target::mainFrame, false, cancel()},
        {std::nullopt, Target::subFrame, true, cancel()},
        // Downloads of the download schemes, from any frame.
        {"data:text/plain,hi", Target::mainFrame, true, {Verdict::download, Then::nothing, {}}},
        {"blob:app://quorin/1234", Target::subFrame, true, {Verdict::download, Then::nothing, {}}},
        {"HTTPS://files.example.test/a.pdf", Target::mainFrame, true, {Verdict::download, Then::nothing, {}}},
        {"app://quorin/_files/abc", Target::mainFrame, true, {Verdict::download, Then::nothing, {}}},
        // An ftp download falls through to the rules of its frame.
        {"ftp://files.example.test/a", Target::mainFrame, true, cancel()},
        {"ftp://files.example.test/a", Target::subFrame, true, cancel()},
        // Frames inside the page: a short list of schemes.
        {"https://video.example.test/embed/1", Target::subFrame, false, allow()},
        {"http://video.example.test/embed/1", Target::subFrame, false, cancel()},
        {"about:blank", Target::subFrame, false, allow()},
        {"blob:app://quorin/1", Target::subFrame, false, allow()},
        {"data:text/html,hi", Target::subFrame, false, allow()},
        {"app://quorin/embed", Target::subFrame, false, allow()},
        {"javascript:alert(1)", Target::subFrame, false, cancel()},
        {"file:///etc/passwd", Target::subFrame, false, cancel()},
        // The main frame keeps the application's own pages.
        {"app://quorin/notes/1?x=2", Target::mainFrame, false, allow()},
        {"APP://QUORIN/", Target::mainFrame, false, allow()},
        {"about:blank", Target::mainFrame, false, allow()},
        {"app://quorin:8/x", Target::mainFrame, false, cancel()},
        {"app://other/x", Target::mainFrame, false, cancel()},
        // Outside links go to the system; the hosted service's own pages stay in the app.
        {"mailto:someone@example.test", Target::mainFrame, false,
         cancel(Then::openExternally, "mailto:someone@example.test")},
        {"https://elsewhere.example.test/a", Target::mainFrame, false,
         cancel(Then::openExternally, "https://elsewhere.example.test/a")},
        {"https://app.example.test/documents/abc?x=1", Target::mainFrame, false,
         cancel(Then::loadInView, "app://quorin/documents/abc?x=1")},
        {"https://app.example.test/documents/abc", Target::newWindow, false,
         cancel(Then::openMain, "/documents/abc")},
        {"https://app.example.test/", Target::mainFrame, false,
         cancel(Then::openExternally, "https://app.example.test/")},
        {"https://app.example.test/pricing", Target::newWindow, false,
         cancel(Then::openExternally, "https://app.example.test/pricing")},
        {"javascript:alert(1)", Target::mainFrame, false, cancel()},
        {"file:///etc/passwd", Target::newWindow, false, cancel()},
        {"app://quorin/tasks", Target::newWindow, false, allow()},
    };
    for (const auto& c : cases) {
        // The order of members differs from Case: download comes before target. The fourth member
        // keeps its default, under which outside links are opened; the test for a page acting
        // alone sets it to false.
        const NavigationRequest request{c.url, c.download, c.target};
        EXPECT_EQ(decideNavigation(request, service), c.expected)
            << c.url.value_or("(none)") << " target " << static_cast<int>(c.target) << " download "
            << c.download;
    }
}

TEST(NavigationPolicy, SchemesThatFramesMayLoad) {
    for (const auto* url : {"https://x.example.test/", "HTTPS://X", "about:blank", "blob:app://quorin/1",
                            "data:text/html,x", "app://quorin/"})
        EXPECT_TRUE(framesMayLoad(url)) << url;
    // Plain http is refused although https passes. Text without a scheme is refused, and so is
    // 1https, since a scheme cannot start with a digit and must not be found in the middle of the
    // text.
    for (const auto* url : {"http://x.example.test/", "mailto:a@example.test", "javascript:1", "file:///x",
                            "", "no scheme", "1https://x"})
        EXPECT_FALSE(framesMayLoad(url)) << url;
}

TEST(NavigationPolicy, APageAloneNeverHandsALinkToAnotherProgram) {
    // The last member is false here. The mailto link, which opens externally in the table above,
    // is now cancelled with no follow-up.
    NavigationRequest request{"mailto:someone@example.test", false, Target::mainFrame, false};
    EXPECT_EQ(decideNavigation(request, service), cancel());
    // The flag does not hold back the service's own pages, because loading them in the view starts
    // no other program.
    request.url = "https://app.example.test/documents/abc";
    EXPECT_EQ(decideNavigation(request, service), cancel(Then::loadInView, "app://quorin/documents/abc"));
}

TEST(NavigationPolicy, NewWindowRequestsNeverMakeAView) {
    const std::pair<std::optional<std::string>, NavigationDecision> cases[] = {
        {std::nullopt, cancel()},
        {"app://quorin/tasks?x=1", cancel(Then::openMain, "/tasks?x=1")},
        {"https://app.example.test/settings", cancel(Then::openMain, "/settings")},
        {"https://elsewhere.example.test/", cancel(Then::openExternally, "https://elsewhere.example.test/")},
        {"javascript:alert(1)", cancel()},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(decideNewWindow(url, service), expected) << url.value_or("(none)");
}

TEST(NavigationPolicy, FailedLoadsOfOwnPagesShowTheOfflinePage) {
    using Kind = NavigationFailure::Kind;
    // Uses plain pointers so that a null can mark an absent value; the loop below turns them into
    // optionals.
    struct FailureCase {
        Kind kind;
        const char* failing; // nullptr: the error names no address
        const char* current;
        const char* expected; // nullptr: nothing is shown
    };
    // The failed address becomes one query value, so its own ?, = and & are escaped:
    // notes/1?a=1&b=2 turns into notes/1%3Fa%3D1%26b%3D2. Colons and slashes stay as they are.
    // Cancelled loads and those interrupted by policy show nothing, since they were stopped on
    // purpose.
    const FailureCase cases[] = {
        {Kind::other, "app://quorin/notes/1?a=1&b=2", "",
         "app://quorin/_quorin-offline?url=app://quorin/notes/1%3Fa%3D1%26b%3D2"},
        {Kind::other, nullptr, "app://quorin/tasks", "app://quorin/_quorin-offline?url=app://quorin/tasks"},
        {Kind::other, nullptr, "", "app://quorin/_quorin-offline?url=app://quorin/"},
        {Kind::cancelled, "app://quorin/tasks", "", nullptr},
        {Kind::interruptedByPolicy, "app://quorin/tasks", "", nullptr},
        // Other origins, such as a remote frame, never show it.
        {Kind::other, "https://video.example.test/embed", "app://quorin/", nullptr},
        // Nor does the offline page replace itself.
        {Kind::other, "app://quorin/_quorin-offline?url=app://quorin/", "", nullptr},
        {Kind::other, nullptr, "app://quorin/_quorin-offline", nullptr},
    };
    for (const auto& c : cases) {
        NavigationFailure failure{c.kind, std::nullopt};
        // Left unset for a null, which makes offlinePageAfter fall back to the current address.
        if (c.failing) failure.failingUrl = c.failing;
        const auto expected = c.expected ? std::optional<std::string>(c.expected) : std::nullopt;
        EXPECT_EQ(offlinePageAfter(failure, c.current), expected) << (c.failing ? c.failing : c.current);
    }
}

TEST(NavigationPolicy, OnlyTheOwnMainFrameGetsTheMicrophoneAndNobodyTheCamera) {
    // After the address come main frame, microphone and camera. A request for both devices is
    // refused as a whole, not reduced to the microphone, and an empty address counts as foreign.
    EXPECT_TRUE(grantsMediaCapture("app://quorin/notes", true, true, false));
    EXPECT_FALSE(grantsMediaCapture("app://quorin/notes", true, false, true));
    EXPECT_FALSE(grantsMediaCapture("app://quorin/notes", true, true, true));
    EXPECT_FALSE(grantsMediaCapture("app://quorin/notes", false, true, false));
    EXPECT_FALSE(grantsMediaCapture("https://app.example.test/", true, true, false));
    EXPECT_FALSE(grantsMediaCapture("", true, true, false));
}

TEST(CrashReloads, TheThirdEndWithinAMinuteShowsTheOfflinePage) {
    using namespace std::chrono_literals;
    CrashReloads crashes;
    // An hour past the clock's zero point, so that looking back a minute does not reach before it.
    const auto start = CrashReloads::Clock::time_point{} + 1h;
    EXPECT_EQ(crashes.processEnded(start), CrashReloads::Answer::reload);
    EXPECT_EQ(crashes.processEnded(start + 20s), CrashReloads::Answer::reload);
    // The ends at 0, 20 and 59 s are three within one minute.
    EXPECT_EQ(crashes.processEnded(start + 59s), CrashReloads::Answer::showOffline);
    // The first end is now more than a minute old, but those at 20, 59 and 61 s still lie within
    // 41 s. The window slides and does not start afresh after the offline page was shown.
    EXPECT_EQ(crashes.processEnded(start + 61s), CrashReloads::Answer::showOffline);
}

TEST(CrashReloads, EndsFartherApartKeepReloading) {
    using namespace std::chrono_literals;
    CrashReloads crashes;
    auto now = CrashReloads::Clock::time_point{} + 1h;
    // At 31 s apart, three ends in a row span 62 s, so no minute holds more than two, however many
    // follow.
    for (int i = 0; i < 10; ++i, now += 31s)
        EXPECT_EQ(crashes.processEnded(now), CrashReloads::Answer::reload) << i;
}

} // namespace
