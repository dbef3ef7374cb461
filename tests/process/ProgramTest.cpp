#include "platform/Files.hpp"
#include "platform/Json.hpp"
#include "tests/process/LibraryReader.hpp"
#include "tests/process/QuorinProcess.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using json::Json;

namespace {

// The page's grace on quit, and what the process may take beyond it to end.
constexpr auto quitBound = 2000ms + 3000ms;
// Page work: starting WebKit and many writes, in the sanitizer build too.
constexpr auto pageBound = 120s;

// The note the test page writes, and its path.
Json note(const std::string& prefix, int index) {
    const auto id = prefix + std::to_string(index);
    std::string text = id + "\n";
    for (int i = 0; i < (index * 37) % 200; ++i)
        text += "Quorin ";
    return {{"id", id}, {"text", text}};
}
std::string notePath(const std::string& prefix, int index) {
    return "notes/" + prefix + std::to_string(index) + ".qnote";
}
// A note's bytes as the page reads them, parsed; null when missing or not JSON.
Json parsed(const Json& notes, const std::string& path) {
    const auto text = notes.value(path, "");
    return json::Json::accept(text) ? json::parse(text) : Json();
}

class QuorinProgram : public ::testing::Test {
  protected:
    QuorinProgram() {
        std::filesystem::copy(QUORIN_TEST_FIXTURES "/bundle", bundle,
                              std::filesystem::copy_options::recursive);
    }

    // What the page does at its next start.
    void scenario(const Json& steps) {
        files::writeAtomic(bundle / "scenario.json", asBytes(Json{{"steps", steps}}.dump()));
    }

    std::unique_ptr<QuorinProcess> start(std::map<std::string, std::string> environment = {}) {
        return std::make_unique<QuorinProcess>(QuorinProcess::Options{data, bundle, std::move(environment)});
    }

    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds bound) {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // Waits for a report the page writes into the library and reads it.
    Json report(QuorinProcess& program, const std::string& path,
                const std::optional<std::string>& passphrase = std::nullopt) {
        std::optional<std::string> text;
        const bool arrived = waitFor(
            [&] {
                text = readLibraryNote(data, path, passphrase);
                return text.has_value() || program.waitForExit(0ms).has_value();
            },
            pageBound);
        EXPECT_TRUE(arrived && text) << "no " << path << "; the program said:\n" << program.errors();
        return text ? json::parse(*text) : Json();
    }

    // The program ends by itself within the bound, with status 0 and no fault reported.
    static void expectCleanExit(QuorinProcess& program) {
        const auto status = program.waitForExit(quitBound);
        ASSERT_TRUE(status.has_value()) << "still running; it said:\n" << program.errors();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << describeStatus(*status) << "; it said:\n"
            << program.errors();
        EXPECT_FALSE(program.reportedFault()) << program.errors();
    }

    // Every note of the page's verification, as the next start of the program reads it.
    Json verifiedNotes(const std::optional<std::string>& passphrase = std::nullopt) {
        scenario(Json::array({{{"do", "verify"}, {"report", "status/verified.json"}}}));
        auto program = start();
        const auto verified = report(*program, "status/verified.json", passphrase);
        program->signal(SIGTERM);
        expectCleanExit(*program);
        return verified.value("notes", Json::object());
    }

    TempFolder temp;
    std::filesystem::path data = temp.path / "data";
    std::filesystem::path bundle = temp.path / "bundle";
};

enum class Quit { terminateSignal, interruptSignal, quitAction };

class QuitAfterSetUp : public QuorinProgram, public ::testing::WithParamInterface<Quit> {};

TEST_P(QuitAfterSetUp, EndsWithStatusZeroAndTheNotesReadAtTheNextStart) {
    scenario(Json::array({{{"do", "setup"}},
                          {{"do", "write"}, {"prefix", "a"}, {"count", 10}},
                          {{"do", "report"}, {"report", "status/done.json"}}}));
    auto program = start();
    ASSERT_EQ(report(*program, "status/done.json"), (Json{{"done", true}}));
    switch (GetParam()) {
    case Quit::terminateSignal:
        program->signal(SIGTERM);
        break;
    case Quit::interruptSignal:
        program->signal(SIGINT);
        break;
    case Quit::quitAction:
        ASSERT_TRUE(program->activateQuit()) << program->errors();
        break;
    }
    expectCleanExit(*program);

    const auto notes = verifiedNotes();
    ASSERT_EQ(notes.size(), 10u) << notes.dump();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(parsed(notes, notePath("a", i)), note("a", i)) << i;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, QuitAfterSetUp,
                         ::testing::Values(Quit::terminateSignal, Quit::interruptSignal, Quit::quitAction));

TEST_F(QuorinProgram, APassphraseProtectedLibraryOpensWithItsRememberedKeyAtTheNextStart) {
    const std::string passphrase = "correct horse battery staple";
    scenario(Json::array({{{"do", "setup"}},
                          {{"do", "write"}, {"prefix", "p"}, {"count", 5}},
                          {{"do", "passphrase"}, {"passphrase", passphrase}},
                          {{"do", "write"}, {"prefix", "q"}, {"count", 5}},
                          {{"do", "report"}, {"report", "status/done.json"}}}));
    auto program = start();
    ASSERT_EQ(report(*program, "status/done.json", passphrase), (Json{{"done", true}}));
    program->signal(SIGTERM);
    expectCleanExit(*program);
    // Sealed on disk: the plain names are gone.
    EXPECT_FALSE(std::filesystem::exists(deviceLibraryFolder(data) / "notes" / "p0.qnote"));

    // No unlock step: the key comes back from the keychain.
    const auto notes = verifiedNotes(passphrase);
    ASSERT_EQ(notes.size(), 10u) << notes.dump();
    for (const auto* prefix : {"p", "q"})
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(parsed(notes, notePath(prefix, i)), note(prefix, i)) << prefix << i;
}

TEST_F(QuorinProgram, EveryWriteToldDoneSurvivesAKillInTheMiddleOfABurst) {
    constexpr int burst = 200;
    scenario(Json::array({{{"do", "setup"}}, {{"do", "write"}, {"prefix", "k"}, {"count", burst}}}));
    auto program = start();
    const auto notes = deviceLibraryFolder(data) / "notes";
    auto written = [&] {
        std::error_code missing;
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(notes, missing))
            count += entry.path().extension() == ".qnote";
        return count;
    };
    ASSERT_TRUE(waitFor([&] { return written() >= 40; }, pageBound)) << program->errors();
    program->signal(SIGKILL);
    const auto status = program->waitForExit(quitBound);
    ASSERT_TRUE(status && WIFSIGNALED(*status));
    const int left = written();
    ASSERT_LT(left, burst) << "the burst ended before the kill";

    // The page writes one note after the other, each once the last was answered: the notes
    // that exist are the first ones without a gap, each whole.
    const auto read = verifiedNotes();
    EXPECT_GE(static_cast<int>(read.size()), left);
    for (int i = 0; i < static_cast<int>(read.size()); ++i) {
        const auto path = notePath("k", i);
        EXPECT_EQ(parsed(read, path), note("k", i)) << path;
        EXPECT_EQ(read.value(path, ""), toString(files::readAll(deviceLibraryFolder(data) / path))) << path;
    }
}

} // namespace
