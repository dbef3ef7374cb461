// The program's launch applies the desktop settings: with none stored, the defaults are
// stored whole, and the global shortcut's registration is tried on the X server.
#include "tests/process/ProgramFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// The desktop settings in the program's settings file; null while there are none.
Json storedDesktopSettings(const std::filesystem::path& data) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(data / "defaults", error)) {
        if (entry.path().extension() != ".json") continue;
        const auto text = toString(files::readAll(entry.path()));
        if (!Json::accept(text)) continue;
        const auto values = json::parse(text);
        if (values.contains("quorin.desktop.settings")) return values["quorin.desktop.settings"];
    }
    return nullptr;
}

TEST_F(QuorinProgram, TheFirstLaunchStoresTheDefaultDesktopSettings) {
    scenario(Json::array({{{"do", "setup"}}, {{"do", "report"}, {"report", "status/up.json"}}}));
    auto program = start();
    ASSERT_EQ(report(*program, "status/up.json"), (Json{{"done", true}}));
    Json stored;
    EXPECT_TRUE(waitFor(
        [&] {
            stored = storedDesktopSettings(data);
            return !stored.is_null();
        },
        pageBound));
    EXPECT_EQ(stored, (Json{{"quickAddShortcut", "Alt+Space"},
                            {"openAtLogin", true},
                            {"menuBarIcon", true},
                            {"notifications", true},
                            {"spotlight", true}}));
    program->signal(SIGTERM);
    expectCleanExit(*program);
}

} // namespace
