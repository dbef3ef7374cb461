// The stand-in page's desktop settings, badge and status controls, on the program's own wiring:
// the settings are stored, the shortcut is grabbed on the X server, and a shortcut another
// client holds comes back as the old one with the error.
#include "tests/browser/BrowserFixture.hpp"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace quorin;
using json::Json;

namespace {

// A setting is checked in up to three places: the answer the page prints, the stored defaults and
// the host's hot key. One can be right while another is wrong.
class DesktopSettingsPage : public quorin::testing::BrowserTest {
  protected:
    // The page asks for the settings by itself when it loads, and its call count reaches 1 once
    // that answer is shown. Waiting for it keeps the getSettings answer from being mistaken for
    // the answer to a later click.
    void openPage() {
        openWindow();
        ASSERT_TRUE(pageShows("document.getElementById('desktop-answer').dataset.calls === '1'"));
    }

    // Saves the form with the shortcut and switches given, and answers what the page shows.
    Json save(const std::string& shortcut, const std::map<std::string, bool>& switches = {}) {
        // A switch that isn't named keeps what the form already shows and is saved along with the
        // rest. {"notifications", false} unticks the element settings-notifications.
        for (const auto& [name, on] : switches)
            value("document.getElementById('settings-' + name).checked = on; return true;",
                  {{"name", name}, {"on", on}});
        return clickAndRead("desktop-answer", "settings-set", {{"settings-shortcut", shortcut}});
    }

    // Empty when the last save brought no error.
    std::string shownError() {
        return value("return document.getElementById('settings-error').textContent;");
    }
    // Null means nothing is stored, so a comparison with a settings object fails as an ordinary
    // mismatch.
    Json stored() { return config.appDefaults().value(std::string(desktopSettingsKey)).value_or(nullptr); }
};

// Another X client's grab of a key on the root window, held while it lives.
class OtherClientGrab {
  public:
    // A connection of its own makes this a separate client to the X server. A second grab of the
    // same key and modifiers conflicts only when it comes from another client.
    OtherClientGrab(KeySym key, unsigned modifiers) : display(XOpenDisplay(nullptr)) {
        if (!display) return;
        // Zero means that no key of the keyboard map gives this keysym; held() then answers false
        // and the test stops before relying on the grab.
        keycode = XKeysymToKeycode(display, key);
        XGrabKey(display, keycode, modifiers, DefaultRootWindow(display), False, GrabModeAsync,
                 GrabModeAsync);
        // XGrabKey only queues the request. The sync makes the server handle it before the page
        // tries the same shortcut, otherwise the program could get the key first.
        XSync(display, False);
    }
    // The server drops a client's grabs when its connection closes, so no separate ungrab is
    // needed.
    ~OtherClientGrab() {
        if (display) XCloseDisplay(display);
    }
    bool held() const { return display && keycode != 0; }

  private:
    Display* display;
    int keycode = 0;
};

// The answer and the form are both checked, as the form is filled from the answer in a step of its
// own.
TEST_F(DesktopSettingsPage, ShowsTheDefaultsWhenNothingIsStored) {
    openPage();
    EXPECT_EQ(value("return JSON.parse(document.getElementById('desktop-answer').textContent);"),
              (Json{{"method", "getSettings"},
                    {"answer",
                     {{"settings",
                       {{"quickAddShortcut", "Alt+Space"},
                        {"openAtLogin", true},
                        {"menuBarIcon", true},
                        {"notifications", true},
                        {"spotlight", true}}},
                      {"error", nullptr}}}}));
    EXPECT_EQ(value("return document.getElementById('settings-shortcut').value;"), "Alt+Space");
    EXPECT_EQ(value("return document.getElementById('settings-spotlight').checked;"), true);
}

TEST_F(DesktopSettingsPage, SavingStoresTheSettingsAndGrabsTheShortcut) {
    openPage();
    const auto shown = save("Ctrl+Alt+Shift+K", {{"notifications", false}, {"openAtLogin", false}});
    // Two switches are turned off and the shortcut is changed. The menu bar icon and Spotlight
    // stay true because the form still showed their defaults.
    const Json settings{{"quickAddShortcut", "Ctrl+Alt+Shift+K"},
                        {"openAtLogin", false},
                        {"menuBarIcon", true},
                        {"notifications", false},
                        {"spotlight", true}};
    EXPECT_EQ(shown,
              (Json{{"method", "setSettings"}, {"answer", {{"settings", settings}, {"error", nullptr}}}}));
    // The stored object is the same as the answered one, key for key.
    EXPECT_EQ(stored(), settings);
    EXPECT_EQ(host->hotKey->registered(), "Ctrl+Alt+Shift+K");
    EXPECT_TRUE(host->hotKey->active());
    EXPECT_EQ(shownError(), "");

    // An invalid accelerator keeps the current one; the empty text leaves no shortcut.
    EXPECT_EQ(save("Shift+A")["answer"]["settings"]["quickAddShortcut"], "Ctrl+Alt+Shift+K");
    EXPECT_EQ(save("")["answer"]["settings"]["quickAddShortcut"], "");
    EXPECT_FALSE(host->hotKey->active());
}

// Tests run side by side on one X display, so each grabs keys no other test grabs.
TEST_F(DesktopSettingsPage, AShortcutAnotherClientHoldsShowsTheErrorAndKeepsTheOldOne) {
    openPage();
    // This save gives the program a working shortcut to fall back to, and it must come before the
    // other client takes its key.
    ASSERT_EQ(save("Ctrl+Alt+Shift+L")["answer"]["error"], nullptr);
    // Mod1 is Alt on the usual X keyboard map, so this is the grab that Ctrl+Alt+Shift+J needs.
    // The keysym is the lower-case j because Shift is already among the modifiers.
    OtherClientGrab other(XK_j, ControlMask | Mod1Mask | ShiftMask);
    ASSERT_TRUE(other.held());

    const auto shown = save("Ctrl+Alt+Shift+J", {{"menuBarIcon", false}});
    EXPECT_EQ(shown["answer"]["error"],
              "Another app is already using this shortcut. Choose a different one.");
    EXPECT_EQ(shown["answer"]["settings"]["quickAddShortcut"], "Ctrl+Alt+Shift+L");
    // The switch saved with it is stored all the same.
    EXPECT_EQ(shown["answer"]["settings"]["menuBarIcon"], false);
    EXPECT_EQ(stored()["menuBarIcon"], false);
    EXPECT_EQ(shownError(), "Another app is already using this shortcut. Choose a different one.");
    // The field goes back to the old shortcut too, so the form doesn't show one that isn't in
    // effect.
    EXPECT_EQ(value("return document.getElementById('settings-shortcut').value;"), "Ctrl+Alt+Shift+L");
    // The refused change must leave the old grab in place, not just its name in the settings.
    EXPECT_EQ(host->hotKey->registered(), "Ctrl+Alt+Shift+L");
    EXPECT_TRUE(host->hotKey->active());

    // This shortcut is refused with a different message from one that another client holds, and
    // the fallback is again the one ending in L.
    const auto unusable = save("CmdOrCtrl+Shift+F24");
    EXPECT_EQ(unusable["answer"]["error"], "Quorin can't use that shortcut. Choose a different one.");
    EXPECT_EQ(unusable["answer"]["settings"]["quickAddShortcut"], "Ctrl+Alt+Shift+L");
}

TEST_F(DesktopSettingsPage, TheBadgeAndStatusControlsShowWhatTheySent) {
    openPage();
    // The page prints the options it sent, with the typed "4" as the number 4. That alone doesn't
    // show that the call arrived, so the host's state is checked as well.
    EXPECT_EQ(clickAndRead("desktop-answer", "badge-set", {{"badge-count", "4"}}),
              (Json{{"method", "setBadge"}, {"answer", {{"count", 4}}}}));
    EXPECT_EQ(host->desktopState.badgeCounts, (std::map<std::string, std::int64_t>{{"library", 4}}));
    EXPECT_EQ(clickAndRead("desktop-answer", "status-set", {{"status-text", "2 due today"}}),
              (Json{{"method", "setStatus"}, {"answer", {{"text", "2 due today"}}}}));
    EXPECT_EQ(host->desktopState.statusText, "2 due today");
}

// Depends on an installed dictionary that knows "hello" and not "helo".
TEST_F(DesktopSettingsPage, SpellingUsesTheInstalledDictionary) {
    openPage();
    const auto wrong = value("return await quorinHost.desktop('spelling', {word: 'helo'});");
    EXPECT_EQ(wrong["misspelled"], true);
    // Dictionaries differ in which guesses they give and in what order, so only the presence of
    // "hello" is required.
    EXPECT_NE(std::ranges::find(wrong["guesses"], Json("hello")), wrong["guesses"].end()) << wrong.dump();
    EXPECT_EQ(value("return await quorinHost.desktop('spelling', {word: 'hello'});"),
              (Json{{"misspelled", false}, {"guesses", Json::array()}}));
    // The order matters: the same word is misspelled before this call and accepted after it.
    EXPECT_EQ(value("return await quorinHost.desktop('ignoreWord', {word: 'helo'});"), Json::object());
    EXPECT_EQ(value("return (await quorinHost.desktop('spelling', {word: 'helo'})).misspelled;"), false);
    EXPECT_EQ(value("return await quorinHost.desktop('lookUp', {x: 1, y: 2, text: 'helo'});"),
              Json::object());
    // The page's answer is empty, so the effect is read from the host's hot key.
    EXPECT_EQ(value("return await quorinHost.desktop('pauseShortcut', {paused: true});"), Json::object());
    EXPECT_TRUE(host->hotKey->paused());
}

} // namespace
