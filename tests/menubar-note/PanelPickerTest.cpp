// The destination picker and the space mark as the panel's owner hands them to the root view:
// the destination button opens the picker in its popover, the keys go to its search field, and a
// pick or Escape closes it.
#include "menubar-note/NoteDestinations.hpp"
#include "menubar-note/views/DestinationPicker.hpp"
#include "menubar-note/views/SpaceMark.hpp"
#include "tests/menubar-note/PanelViewTesting.hpp"

#include <algorithm>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

class PanelPickerTest : public PanelViewTest {
  protected:
    PanelPickerTest() {
        parts.makePicker = menunote::destinationPicker;
        parts.makeMark = menunote::spaceMark;
        root = std::make_unique<menunote::PanelRoot>(*model, parts);
    }

    // Tabs to the destination button and presses Return there, the pointer nowhere near.
    void openByKeyboard(ui::ViewDriver& view) {
        const std::string button = view.host().tree().find("destination")->identity;
        for (int step = 0; step < 12; ++step) {
            view.key(GDK_KEY_Tab);
            const auto& focused = view.host().focusedIdentity();
            if (focused && focused->starts_with(button)) break;
        }
        ASSERT_TRUE(view.host().focusedIdentity() && view.host().focusedIdentity()->starts_with(button));
        view.key(GDK_KEY_Return);
        view.advance(0);
    }
};

TEST_F(PanelPickerTest, TheButtonsPickerTakesTheKeysAndClosesOnAPick) {
    ui::ViewDriver& view = show({440, 420});
    openByKeyboard(view);
    ASSERT_TRUE(view.exists("destination-picker-search"));
    // The focus went from the button to the picker's search field.
    ASSERT_TRUE(view.host().focusedIdentity());
    // The picker's overlay lies over the catcher of outside clicks.
    const auto& overlays = view.host().overlays();
    const auto picker = std::find_if(overlays.begin(), overlays.end(), [](const auto& overlay) {
        return overlay.second.find("destination-picker-search") != nullptr;
    });
    ASSERT_NE(picker, overlays.end());
    EXPECT_TRUE(view.host().focusedIdentity()->starts_with(picker->second.identity));
    EXPECT_TRUE(view.exists("destination-row:Personal|personal|drafts"));
    EXPECT_TRUE(view.key(GDK_KEY_Down));
    EXPECT_TRUE(view.key(GDK_KEY_Down));
    EXPECT_TRUE(view.key(GDK_KEY_Return));
    view.host().update();
    EXPECT_FALSE(view.exists("destination-picker-search"));
    // The second row the engine's folders give, below the drafts.
    const auto rows = menunote::destinationRows(*model->spaces().current(), "personal", "", {});
    ASSERT_GE(rows.size(), 2u);
    ASSERT_TRUE(rows[1].destination.folderName);
    EXPECT_TRUE(sameTarget(model->destination(), rows[1].destination));
    EXPECT_EQ(view.accessibility("destination").label,
              "Saves to Personal, " + *rows[1].destination.folderName);
}

TEST_F(PanelPickerTest, EscapeClosesThePickerAndAClickedRowPicks) {
    ui::ViewDriver& view = show({440, 420});
    view.click("destination");
    ASSERT_TRUE(view.exists("destination-picker-search"));
    EXPECT_TRUE(view.key(GDK_KEY_Escape));
    view.host().update();
    EXPECT_FALSE(view.exists("destination-picker-search"));
    EXPECT_TRUE(sameTarget(model->destination(), menunote::personalDrafts()));

    view.click("destination");
    ASSERT_TRUE(view.exists("destination-row:Personal|personal|fld_trips"));
    view.click("destination-row:Personal|personal|fld_trips");
    view.host().update();
    EXPECT_FALSE(view.exists("destination-picker-search"));
    EXPECT_EQ(model->destination().folderName, "Trips");
}

} // namespace
} // namespace quorin::testing
