/*
 * Takes the built program through whole lives: a scenario has its page write notes, the test ends
 * the program in one way or another, and the notes are read back at a next start. Where a scenario
 * closes with a report, the test waits for it before ending the program, so the writes before it
 * are done. The kill test has no report and watches the library folder instead, because it must
 * strike while writes are still going on.
 */
#include "tests/process/ProgramFixture.hpp"

#include <csignal>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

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
        // Unlike the signals, this can fail to reach the program; false means no instance replied,
        // and waiting for an exit would then be pointless.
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
                         ::testing::Values(Quit::terminateSignal, Quit::interruptSignal, Quit::quitAction),
                         [](const ::testing::TestParamInfo<Quit>& info) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores.
                             switch (info.param) {
                             case Quit::terminateSignal:
                                 return "SIGTERM";
                             case Quit::interruptSignal:
                                 return "SIGINT";
                             case Quit::quitAction:
                                 return "QuitAction";
                             }
                             return "Unknown";
                         });

// Notes are written on both sides of setting the passphrase: p0 to p4 before it, q0 to q4 after
// it. All ten must read back, so the existing notes have to be carried over as well as new ones
// protected.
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
    // Counts the finished notes on disk by their extension. While the folder does not exist yet,
    // the error code keeps the iterator from throwing and the count is 0.
    auto written = [&] {
        std::error_code missing;
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(notes, missing))
            count += entry.path().extension() == ".qnote";
        return count;
    };
    // Forty of 200 leaves room on both sides: enough notes to check, and many still to come when
    // the kill arrives.
    ASSERT_TRUE(waitFor([&] { return written() >= 40; }, pageBound)) << program->errors();
    // This signal cannot be caught, so no shutdown code gets to finish or tidy up a write.
    program->signal(SIGKILL);
    const auto status = program->waitForExit(quitBound);
    ASSERT_TRUE(status && WIFSIGNALED(*status));
    // Counted after the process was reaped, when the number can no longer grow.
    const int left = written();
    ASSERT_LT(left, burst) << "the burst ended before the kill";

    // The page writes one note after the other, each once the last was answered: the notes
    // that exist are the first ones without a gap, each whole.
    const auto read = verifiedNotes();
    EXPECT_GE(static_cast<int>(read.size()), left);
    for (int i = 0; i < static_cast<int>(read.size()); ++i) {
        const auto path = notePath("k", i);
        EXPECT_EQ(parsed(read, path), note("k", i)) << path;
        // The text read through the program must also equal the bytes of the file itself.
        EXPECT_EQ(read.value(path, ""), toString(files::readAll(deviceLibraryFolder(data) / path))) << path;
    }
}

} // namespace
