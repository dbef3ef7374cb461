#include "tests/process/ProgramFixture.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/SilentSecretService.hpp"

#include <glib.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// The program on a session bus whose Secret Service takes every call and never answers, as a
// keyring waiting on a password prompt does.
class SilentKeychainProgram : public QuorinProgram {
  protected:
    SilentKeychainProgram() {
        const char* shared = g_getenv("DBUS_SESSION_BUS_ADDRESS");
        if (shared) sharedBus = shared;
        g_setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), TRUE);
        service = std::make_unique<SilentSecretService>(QUORIN_SILENT_SECRET_SERVICE);
    }
    ~SilentKeychainProgram() override {
        service.reset();
        if (sharedBus)
            g_setenv("DBUS_SESSION_BUS_ADDRESS", sharedBus->c_str(), TRUE);
        else
            g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    std::map<std::string, std::string> onBus() const { return {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}; }

    const std::string passphrase = "a passphrase for a silent keychain";
    PrivateBus bus;
    std::optional<std::string> sharedBus;
    std::unique_ptr<SilentSecretService> service;
};

TEST_F(SilentKeychainProgram, QuitEndsInTimeWhileAPassphraseWaitsOnTheKeychain) {
    scenario(Json::array({{{"do", "setup"}},
                          {{"do", "write"}, {"prefix", "s"}, {"count", 3}},
                          {{"do", "report"}, {"report", "status/ready.json"}},
                          {{"do", "passphrase"}, {"passphrase", passphrase}},
                          {{"do", "report"}, {"report", "status/protected.json"}}}));
    auto program = start(onBus());
    ASSERT_EQ(report(*program, "status/ready.json"), (Json{{"done", true}}));
    // The key is drawn and wrapped, then the keychain is asked to keep it and never answers.
    std::this_thread::sleep_for(1500ms);
    ASSERT_FALSE(readLibraryNote(data, "status/protected.json", passphrase)) << "the keychain answered";
    program->signal(SIGTERM);
    expectCleanExit(*program);

    // Whatever the passphrase had reached, the notes read at the next start.
    const auto notes = verifiedNotes(passphrase, true, onBus());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parsed(notes, notePath("s", i)), note("s", i)) << i;
}

TEST_F(SilentKeychainProgram, APassphraseIsSetOnceTheKeychainCallGivesUp) {
    scenario(Json::array({{{"do", "setup"}},
                          {{"do", "write"}, {"prefix", "g"}, {"count", 2}},
                          {{"do", "passphrase"}, {"passphrase", passphrase}},
                          {{"do", "report"}, {"report", "status/done.json"}}}));
    auto program = start(onBus());
    // The page is answered after the keychain's time limit, and the key serves this session.
    ASSERT_EQ(report(*program, "status/done.json", passphrase), (Json{{"done", true}}));
    program->signal(SIGTERM);
    expectCleanExit(*program);

    // No keychain kept the key: the next start asks for the passphrase.
    const auto notes = verifiedNotes(passphrase, true, onBus());
    ASSERT_EQ(notes.size(), 2u) << notes.dump();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(parsed(notes, notePath("g", i)), note("g", i)) << i;
}

} // namespace
