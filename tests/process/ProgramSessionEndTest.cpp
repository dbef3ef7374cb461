/*
 * Ends a desktop session under the running program and checks that it quits without a signal. The
 * program and a fake session manager meet on a private bus, where the program registers itself.
 * After the manager announces the end, the test compares the hold that was taken and released with
 * the program's client id, and reads what the page wrote when it was hidden.
 */
#include "tests/process/ProgramFixture.hpp"
#include "tests/support/FakeSessionManager.hpp"
#include "tests/support/PrivateBus.hpp"

#include <algorithm>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

constexpr std::string_view appIdPrefix = "com.quorin.Quorin";

// The program in a desktop session whose session manager asks before the session ends.
class SessionProgram : public QuorinProgram {
  protected:
    std::map<std::string, std::string> onBus() const { return {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}; }

    PrivateBus bus;
    // Built from the address of the bus, so it has to be declared after it.
    FakeSessionManager manager{bus.address()};
};

TEST_F(SessionProgram, TheEndOfTheSessionQuitsAfterThePagesHeardPageHideAndHoldsItOffMeanwhile) {
    scenario(Json::array({{{"do", "setup"}},
                          {{"do", "reportOnPageHide"}, {"report", "status/hidden.json"}},
                          {{"do", "report"}, {"report", "status/ready.json"}}}));
    auto program = start(onBus());
    ASSERT_EQ(report(*program, "status/ready.json"), (Json{{"done", true}}));
    // Other clients of the bus (the accessibility bus launcher) register too.
    const auto clients = manager.registered();
    const auto ours =
        std::ranges::find_if(clients, [](const std::string& id) { return id.starts_with(appIdPrefix); });
    ASSERT_TRUE(ours != clients.end()) << "the program registers with the session manager";

    manager.queryEndSession();
    expectCleanExit(*program);
    // Read once the program is gone, when nothing can be added. A released hold is expected to
    // stay listed, so its cookie must appear in both lists.
    const auto held = manager.inhibitors();
    ASSERT_EQ(held.size(), 1u) << "the end of the session was held off while the pages heard page-hide";
    EXPECT_EQ(held[0].appId, *ours);
    EXPECT_TRUE(held[0].flags & FakeSessionManager::logoutFlag);
    EXPECT_EQ(manager.released(), std::vector<unsigned>{held[0].cookie}) << "and let go before the end";
    EXPECT_EQ(readLibraryNote(data, "status/hidden.json").value_or(""), R"({"hidden":true})");
}

} // namespace
