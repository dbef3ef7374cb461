/*
 * Pins down how desktop settings are checked, merged and stored. The accelerator grammar decides
 * which shortcut texts count, merging a dictionary over base settings uses that grammar and skips
 * unsuitable values, and loading does the same merge over the built-in defaults. A bad value
 * therefore costs its own key and leaves the others intact.
 */
#include "shell/DesktopSettings.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using json::Json;

namespace {

// A shortcut is one or more modifiers and a final key, joined by plus signs, and is
// case-sensitive. Shift alone is not enough of a modifier, function keys run from F1 to F24, and
// the plus key is spelled Plus because the sign itself separates. Repeats are judged by spelling:
// Cmd+Command+K passes while Cmd+Cmd+K fails. Empty text is valid and means no shortcut.
TEST(DesktopSettings, AcceleratorGrammar) {
    const struct {
        std::string_view text;
        bool valid;
    } cases[] = {
        {"", true},
        {"Alt+Space", true},
        {"CmdOrCtrl+Shift+F24", true},
        {"Cmd+Command+K", true},
        {"Ctrl+Alt+Plus", true},
        {"Super+F1", true},
        {"Meta+9", true},
        {"Option+`", true},
        {"Ctrl+\\", true},
        {"Ctrl+/", true},
        {"Ctrl+PageDown", true},
        {"Shift+A", false},
        {"Cmd+Cmd+K", false},
        {"Cmd+k", false},
        {"K", false},
        {"Ctrl+F25", false},
        {"Ctrl+F0", false},
        {"Ctrl+space", false},
        {"ctrl+K", false},
        {"Ctrl+", false},
        {"Ctrl++", false},
        {"+K", false},
        {"Ctrl+KK", false},
        {"Hyper+K", false},
        {"Ctrl+Shift", false},
        {"Ctrl+ K", false},
        {"Ctrl+!", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(isValidAccelerator(row.text), row.valid) << row.text;
}

// A patch that is not an object changes nothing, and unknown keys are ignored. There is no
// conversion: the number 1 is not taken as true, nor "no" as false.
TEST(DesktopSettings, APatchTakesOnlyValuesOfTheRightKind) {
    const DesktopSettings base{"Ctrl+K", true, false, true, false};
    const struct {
        Json patch;
        DesktopSettings merged;
    } cases[] = {
        {Json::object(), base},
        {Json::array(), base},
        {"text", base},
        {{{"quickAddShortcut", ""}}, {"", true, false, true, false}},
        {{{"quickAddShortcut", "Shift+A"}}, base},
        {{{"quickAddShortcut", 5}}, base},
        {{{"quickAddShortcut", "Alt+Space"}, {"spotlight", true}}, {"Alt+Space", true, false, true, true}},
        {{{"openAtLogin", "no"}, {"menuBarIcon", 1}}, base},
        {{{"openAtLogin", false}, {"menuBarIcon", true}, {"notifications", false}, {"other", 1}},
         {"Ctrl+K", false, true, false, false}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(desktopSettingsFromDictionary(row.patch, base), row.merged) << row.patch.dump();
}

TEST(DesktopSettings, TheDictionaryRoundTrips) {
    // openAtLogin and notifications are false here while their defaults are true, so a key lost on
    // the way would show up when the dictionary is merged over the defaults below.
    const DesktopSettings settings{"CmdOrCtrl+Shift+F24", false, true, false, true};
    const auto dictionary = desktopSettingsDictionary(settings);
    EXPECT_EQ(dictionary, (Json{{"quickAddShortcut", "CmdOrCtrl+Shift+F24"},
                                {"openAtLogin", false},
                                {"menuBarIcon", true},
                                {"notifications", false},
                                {"spotlight", true}}));
    EXPECT_EQ(desktopSettingsFromDictionary(dictionary, {}), settings);
}

TEST(DesktopSettings, LoadingFallsBackPerKey) {
    quorin::testing::TempFolder folder;
    Defaults defaults(folder.path / "settings.json");
    EXPECT_EQ(loadDesktopSettings(defaults), DesktopSettings{});
    defaults.set(std::string(desktopSettingsKey), "not a dictionary");
    EXPECT_EQ(loadDesktopSettings(defaults), DesktopSettings{});
    // The shortcut fails the grammar and "yes" is not a boolean, so both fall back to Alt+Space
    // and true; menuBarIcon is taken as stored, and the two absent keys get their defaults.
    defaults.set(std::string(desktopSettingsKey),
                 {{"quickAddShortcut", "Cmd+k"}, {"openAtLogin", "yes"}, {"menuBarIcon", false}});
    EXPECT_EQ(loadDesktopSettings(defaults), (DesktopSettings{"Alt+Space", true, false, true, true}));
}

} // namespace
