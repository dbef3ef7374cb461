// Signing in as a user does: the program opens the sign-in page in the desktop's default
// browser, and the browser's callback reaches the running program through a second start of
// `quorin` with the callback address, as the desktop's scheme handler starts it.
#include "tests/process/ProgramFixture.hpp"
#include "tests/support/FakeAccountServer.hpp"

#include <glib.h>

#include <algorithm>
#include <fstream>

namespace quorin::testing {
namespace {

class ProgramSignIn : public QuorinProgram {
  protected:
    // Everything the desktop needs to find a default browser is laid out here, before a test
    // starts the program: a script, a desktop entry that runs it, and the list naming that entry
    // as the handler for http and https.
    ProgramSignIn() {
        accounts.addUser({"u1", "Ada Lovelace", "ada@example.org", std::nullopt});
        // A browser of our own as the desktop's handler of web addresses: it notes each page.
        const auto applications = temp.path / "xdg-data" / "applications";
        std::filesystem::create_directories(applications);
        std::filesystem::create_directories(temp.path / "xdg-config");
        // The script appends its first argument as one line, so the file lists the opened pages in
        // order and a second opening would show as a second line.
        files::writeAtomic(temp.path / "browser.sh",
                           asBytes("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + pages.string() + "'\n"));
        // The script has to be executable, since the desktop entry runs it by its path.
        std::filesystem::permissions(temp.path / "browser.sh", std::filesystem::perms::owner_all);
        files::writeAtomic(applications / "test-browser.desktop",
                           asBytes("[Desktop Entry]\nType=Application\nName=Test browser\nExec=" +
                                   (temp.path / "browser.sh").string() +
                                   " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"));
        files::writeAtomic(temp.path / "xdg-config" / "mimeapps.list",
                           asBytes("[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n"
                                   "x-scheme-handler/https=test-browser.desktop\n"));
    }

    // Both XDG folders point into the temporary folder, so that the lookup of the default browser
    // finds the test's entry and not the one of the person running the tests.
    std::map<std::string, std::string> environment() const {
        return {{"QUORIN_URL", accounts.baseUrl()},
                {"XDG_DATA_HOME", (temp.path / "xdg-data").string()},
                {"XDG_CONFIG_HOME", (temp.path / "xdg-config").string()}};
    }

    // Waits with the account server answering.
    bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
        // The default main context is run from this loop, on the test's own thread. A plain
        // sleeping wait would leave requests unanswered. The iteration does not block, so the
        // condition and the time limit are looked at between events, and the loop sleeps only when
        // nothing was ready.
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::vector<std::string> browserPages() const {
        // Before the first page there is no file; the stream then fails to open and the list is
        // empty.
        std::ifstream file(pages);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    FakeAccountServer accounts;
    // Set before the constructor's body runs, which writes this path into the script.
    std::filesystem::path pages = temp.path / "browser-pages.txt";
};

TEST_F(ProgramSignIn, TheBrowsersCallbackReachesTheRunningProgramAndAddsTheAccount) {
    scenario(Json::array({{{"do", "setup"}}, {{"do", "signIn"}, {"report", "status/signed-in.json"}}}));
    auto program = start(environment());
    ASSERT_TRUE(serveUntil([&] { return !browserPages().empty() || !program->running(); }, pageBound))
        << "no sign-in page reached the browser; the program said:\n"
        << program->errors();
    const auto page = browserPages().front();
    EXPECT_TRUE(page.starts_with(accounts.baseUrl() + "/connect?")) << page;

    // A stray callback starts nothing and ends nothing.
    QuorinProcess stray({data, bundle, environment(), {"quorin://auth?code=forged&state=not-the-flows"}});
    // A bound of zero polls once and returns, which leaves the waiting to serveUntil and keeps the
    // server answering meanwhile.
    ASSERT_TRUE(serveUntil([&] { return stray.waitForExit(0ms).has_value(); }, 30s));
    EXPECT_TRUE(program->running());
    // The forged state must be turned down before any code is exchanged for a token.
    EXPECT_TRUE(accounts.requestsTo("/api/auth/native/token").empty());

    QuorinProcess callback({data, bundle, environment(), {accounts.completeSignIn(page, "u1")}});
    Json report;
    const bool signedIn = serveUntil(
        [&] {
            // Collects the second start as soon as it ends. The status is remembered, so the wait
            // further down returns at once if that happened here.
            callback.waitForExit(0ms);
            const auto text = readLibraryNote(data, "status/signed-in.json", std::nullopt);
            if (!text) return false;
            report = json::parse(*text);
            // A report naming another place does not end the wait; the last one read is kept for
            // the failure message.
            return report["current"] == "acct:u1";
        },
        pageBound);
    ASSERT_TRUE(signedIn) << report.dump() << "; the program said:\n" << program->errors();
    EXPECT_NE(std::find(report["places"].begin(), report["places"].end(), "acct:u1"), report["places"].end())
        << report.dump();
    // Two callbacks came in, but only the genuine one may lead to an exchange.
    EXPECT_EQ(accounts.requestsTo("/api/auth/native/token").size(), 1u);
    EXPECT_EQ(browserPages().size(), 1u);
    ASSERT_TRUE(callback.waitForExit(10s).has_value());

    program->signal(SIGTERM);
    expectCleanExit(*program);
}

} // namespace
} // namespace quorin::testing
