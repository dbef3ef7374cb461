// The quick-add shortcut as a toggle on a real panel: it hides the panel while the panel has
// the keyboard focus, and brings it up otherwise. These tests need the focus of the display,
// so they run alone.
#include "platform/GtkPanelWindow.hpp"
#include "shell/ShellPlaces.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;

namespace {

class QuickAddToggle : public quorin::testing::BrowserTest {};

TEST_F(QuickAddToggle, TheShortcutHidesTheKeyPanelAndShowsItAgain) {
    config.appDefaults().set(std::string(shellModeKey), "local");
    startPlaces();
    host->windows->quickAdd();
    const auto& panel = host->quickAdd->panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(spinUntil([&] { return panel->isVisible() && panel->isKey(); }))
        << "the panel takes the keyboard focus when it opens";

    host->windows->quickAdd();
    EXPECT_TRUE(spinUntil([&] { return !panel->isVisible(); }));
    host->windows->quickAdd();
    EXPECT_TRUE(spinUntil([&] { return panel->isVisible() && panel->isKey(); }));
}

} // namespace
