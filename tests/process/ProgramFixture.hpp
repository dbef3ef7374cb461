#pragma once
// The built program on a throwaway data folder and a copy of the test bundle, whose page runs
// the steps the test writes into "scenario.json" and leaves its reports in the library.
#include "platform/Files.hpp"
#include "platform/Json.hpp"
#include "tests/process/LibraryReader.hpp"
#include "tests/process/QuorinProcess.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

namespace quorin::testing {

using namespace std::chrono_literals;
using json::Json;

// The page's grace on quit, and what the process may take beyond it to end.
inline constexpr auto quitBound = 2000ms + 3000ms;
// Page work: starting WebKit and many writes, in the sanitizer build too.
inline constexpr auto pageBound = 120s;

// The note the test page writes, and its path.
inline Json note(const std::string& prefix, int index) {
    const auto id = prefix + std::to_string(index);
    std::string text = id + "\n";
    for (int i = 0; i < (index * 37) % 200; ++i)
        text += "Quorin ";
    return {{"id", id}, {"text", text}};
}
inline std::string notePath(const std::string& prefix, int index) {
    return "notes/" + prefix + std::to_string(index) + ".qnote";
}
// A note's bytes as the page reads them, parsed; null when missing or not JSON.
inline Json parsed(const Json& notes, const std::string& path) {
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

    // Every note of the page's verification, as the next start of the program reads it; the
    // page unlocks the library itself only when told to.
    Json verifiedNotes(const std::optional<std::string>& passphrase = std::nullopt, bool unlock = false,
                       std::map<std::string, std::string> environment = {}) {
        Json steps = Json::array();
        if (passphrase && unlock) steps.push_back({{"do", "unlock"}, {"passphrase", *passphrase}});
        steps.push_back({{"do", "verify"}, {"report", "status/verified.json"}});
        scenario(steps);
        auto program = start(std::move(environment));
        const auto verified = report(*program, "status/verified.json", passphrase);
        program->signal(SIGTERM);
        expectCleanExit(*program);
        return verified.value("notes", Json::object());
    }

    TempFolder temp;
    std::filesystem::path data = temp.path / "data";
    std::filesystem::path bundle = temp.path / "bundle";
};

} // namespace quorin::testing
