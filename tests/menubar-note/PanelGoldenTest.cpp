// Golden sheets of the panel's root view over the demo engine's spaces, in light and dark: the
// toast at standard and increased contrast, the detached window, the footer busy and with
// nothing to save, the image chips, and the destination button under the pointer.
//
// Goldens live in tests/menubar-note/fixtures/panel-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/menubar_note_tests --gtest_filter='PanelGolden*'
// and look at the new pictures before committing them.
#include "tests/design/ControlSheet.hpp"
#include "tests/menubar-note/PanelViewTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

using facetest::Cell;
using namespace menunote;

const ui::Size panelSize{420, 260};

class PanelGoldenTest : public PanelViewTest {
  protected:
    // The root as the panel shows it, after the drive set the model up and its motion ended.
    Cell panelCell(std::function<void()> setUp, bool increasedContrast = false,
                   std::function<void(ui::ViewDriver&)> pointer = {}) {
        Cell cell{[this, increasedContrast] {
                      return root->body().environment([increasedContrast](ui::Environment& values) {
                          if (increasedContrast)
                              values.colorSchemeContrast = ui::ColorSchemeContrast::increased;
                      });
                  },
                  panelSize};
        cell.drive = [this, setUp, pointer](ui::ViewDriver& driver) {
            setUp();
            driver.host().update();
            driver.advance(3);
            if (pointer) pointer(driver);
            driver.advance(0);
        };
        return cell;
    }
    // The note as it was first: no text, no images, no toast, nothing running.
    void reset() {
        settle();
        loop.advance(std::chrono::seconds(10));
        settle();
        settings.isDetached.set(false);
        settings.isPinned.set(false);
        model->setImages({});
        model->setText("");
        model->choose({"personal", "Personal", std::nullopt, std::nullopt});
    }
    void savedToast() {
        reset();
        model->setText("Porto\nTiles and port");
        model->showToast("Saved to Personal \u203A Drafts", {{"Open", [] {}}, {"Undo", [] {}}},
                         savedToastTime);
    }
};

TEST_F(PanelGoldenTest, RootWithAToastAndDetached) {
    const Cell toast = panelCell([this] { savedToast(); });
    const Cell contrast = panelCell([this] { savedToast(); }, true);
    const Cell detached = panelCell([this] {
        reset();
        settings.isDetached.set(true);
        model->setText("A window of its own");
    });
    facetest::matchesInBothSchemes({toast, contrast, detached}, "panel-root");
}

TEST_F(PanelGoldenTest, FooterStatesChipsAndTheDestinationButton) {
    const Cell busy = panelCell([this] {
        reset();
        model->setText("Saving this one");
        model->save();
    });
    const Cell empty = panelCell([this] { reset(); });
    const Cell chips = panelCell([this] {
        reset();
        model->choose({"personal", "Personal", "fld_trips", "Trips"});
        model->setImages({pngImage("img-1", "Screenshot 1.png", 400, 300),
                          pngImage("img-2", "Tall.png", 60, 400),
                          {"img-3", "image/png", "Broken.png", "not a png", shotTime, std::nullopt}});
    });
    const Cell hovered = panelCell(
        [this] {
            reset();
            settings.isPinned.set(true);
            model->setText("Pinned, with the pointer on the destination");
        },
        false, [](ui::ViewDriver& driver) { driver.hover("destination"); });
    facetest::matchesInBothSchemes({busy, empty, chips, hovered}, "panel-states");
}

} // namespace
} // namespace quorin::testing
