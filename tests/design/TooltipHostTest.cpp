// Tooltips on a live tree as a user meets them, through the headless driver on its manual
// clock: hovering shows the chip in the overlay layer after the delay, and presses, keys,
// scrolling, the window going inactive, leaving and removal take it away.
#include "design/TooltipHost.hpp"
#include "design/TooltipChip.hpp"
#include "design/WebIconButton.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Picture.hpp"
#include "ui/Stateful.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorin {
namespace {

using ui::makeRect;

constexpr ui::Size window{400, 300};

class TooltipHostTest : public ::testing::Test {
  protected:
    // Buttons at the top (one tinted by its own hover state), a band below them and one
    // button at the bottom edge, with tooltips; `lowShown` takes the bottom one away.
    ui::View body() {
        const auto button = [](const char* name) {
            return ui::ColorView({0, 0, 255, 1}).frame(60, 30).identifier(name);
        };
        // Its hover changes only its own state, so only it is built again.
        const ui::View tinted = ui::Stateful("tinted", [](const ui::StateScope& scope) {
            const ui::State<bool> over = scope.state("over", false);
            return ui::ColorView(over.get() ? ui::Color{255, 0, 0, 1} : ui::Color{0, 0, 255, 1})
                .frame(60, 30)
                .onHover([over](bool inside) { over.set(inside); })
                .identifier("tinted");
        });
        std::vector<ui::View> rows{
            ui::HStack({quorinTooltip(button("bold"), "Bold (Ctrl+B)"),
                        quorinTooltip(button("italic"), "Italic"), quorinTooltip(button("blank"), " "),
                        quorinTooltip(button("none"), std::nullopt), quorinTooltip(tinted, "Tinted")}),
            ui::ColorView({0, 255, 0, 1}).frame(window.width, 40).onHover([this](bool inside) {
                belowHovered = inside;
            }),
            ui::Spacer(),
        };
        if (lowShown) rows.push_back(quorinTooltip(button("low"), lowText));
        return ui::VStack(std::move(rows)).frame(window.width, window.height);
    }

    std::unique_ptr<ui::ViewDriver> makeDriver() {
        auto made = std::make_unique<ui::ViewDriver>([this] { return body(); }, window);
        made->host().setEnvironment(facetest::faceEnvironment());
        made->advance(0);
        return made;
    }

    bool chipShown() { return driver->exists(TooltipHostSurface::overlayKey); }
    ui::Rect chipFrame() { return driver->frameOf(TooltipHostSurface::overlayKey); }

    // Hovers the view and waits the delay out.
    void showOn(const std::string& identifier) {
        driver->hover(identifier);
        driver->advance(TooltipCenter::hoverDelay);
        ASSERT_TRUE(chipShown()) << identifier;
    }

    bool lowShown = true;
    bool belowHovered = false;
    std::string lowText = "Close Tab (Ctrl+W)";
    std::unique_ptr<ui::ViewDriver> driver = makeDriver();
    // On the driver's clock, which must outlive its use.
    TooltipCenter center{driver->clock()};
    TooltipCenterScope scope{center};
};

TEST_F(TooltipHostTest, HoverShowsTheChipBelowTheViewAfterTheDelay) {
    driver->hover("bold");
    driver->advance(0.69);
    EXPECT_FALSE(chipShown());
    driver->advance(0.01);
    ASSERT_TRUE(chipShown());
    EXPECT_EQ(center.showing(), "Bold (Ctrl+B)");
    const ui::Rect anchor = driver->frameOf("bold");
    const ui::Rect chip = chipFrame();
    EXPECT_EQ(chip, center.shownFrame());
    EXPECT_EQ(chip.minY(), anchor.maxY() + 6);
    EXPECT_DOUBLE_EQ(chip.center().x, std::max(anchor.center().x, 4 + chip.width() / 2));
    // The chip reads as one static text of its help text and shortcut.
    const ui::Accessibility read = driver->accessibility(TooltipHostSurface::overlayKey);
    EXPECT_EQ(read.label, "Bold, Ctrl+B");
    EXPECT_TRUE(read.traits.staticText);
}

TEST_F(TooltipHostTest, TheChipTakesNoPointer) {
    showOn("bold");
    // The chip lies over the band below the buttons; the band takes the pointer at once.
    const ui::Point onChip = chipFrame().center();
    driver->moveTo(onChip);
    EXPECT_TRUE(belowHovered);
    driver->advance(0);
    EXPECT_FALSE(chipShown());
}

TEST_F(TooltipHostTest, AViewThatRebuildsOnHoverKeepsItsTooltip) {
    showOn("tinted");
    EXPECT_EQ(center.showing(), "Tinted");
    EXPECT_EQ(chipFrame().minY(), driver->frameOf("tinted").maxY() + 6);
    driver->moveTo({300, 150});
    driver->advance(2);
    EXPECT_FALSE(chipShown());
    showOn("tinted");
}

TEST_F(TooltipHostTest, AViewAtTheBottomEdgeGetsItsChipAbove) {
    showOn("low");
    EXPECT_EQ(chipFrame().maxY(), driver->frameOf("low").minY() - 6);
}

TEST_F(TooltipHostTest, EveryHostEventHidesTheChip) {
    const std::vector<std::pair<const char*, std::function<void(ui::ViewDriver&)>>> triggers{
        {"press elsewhere",
         [](ui::ViewDriver& d) {
             d.pressAt({300, 150});
             d.releaseAt({300, 150});
         }},
        {"click on the view", [](ui::ViewDriver& d) { d.click("bold"); }},
        {"key", [](ui::ViewDriver& d) { d.key(GDK_KEY_a); }},
        {"scroll",
         [](ui::ViewDriver& d) {
             d.scroll({300, 150}, 0, 3);
         }},
        {"window inactive", [](ui::ViewDriver& d) { d.host().setActive(false); }},
        {"pointer leaves the view",
         [](ui::ViewDriver& d) {
             d.moveTo({300, 150});
         }},
        {"pointer leaves the window", [](ui::ViewDriver& d) { d.leave(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        driver->host().setActive(true);
        driver->moveTo({300, 150});
        driver->advance(2);
        showOn("bold");
        trigger(*driver);
        driver->advance(0);
        EXPECT_FALSE(chipShown()) << name;
        EXPECT_FALSE(center.showing()) << name;
    }
}

TEST_F(TooltipHostTest, AfterAClickTheChipStaysAwayUntilThePointerComesBack) {
    showOn("bold");
    driver->click("bold");
    driver->advance(2);
    EXPECT_FALSE(chipShown());
    driver->moveTo({300, 150});
    driver->hover("bold");
    driver->advance(TooltipCenter::hoverDelay);
    EXPECT_TRUE(chipShown());
}

TEST_F(TooltipHostTest, WarmForOneSecondAfterAChipWent) {
    showOn("bold");
    driver->moveTo({300, 150});
    driver->advance(0.9);
    driver->hover("italic");
    driver->advance(0);
    EXPECT_EQ(center.showing(), "Italic");
    driver->moveTo({300, 150});
    driver->advance(1.0);
    driver->hover("bold");
    driver->advance(0.5);
    EXPECT_FALSE(chipShown());
    driver->advance(0.2);
    EXPECT_EQ(center.showing(), "Bold (Ctrl+B)");
}

TEST_F(TooltipHostTest, BlankOrAbsentTextsAndHeldButtonsShowNothing) {
    for (const char* identifier : {"blank", "none"}) {
        driver->hover(identifier);
        driver->advance(2);
        EXPECT_FALSE(chipShown()) << identifier;
    }
    // A drag that comes over a view with the button held.
    driver->moveTo({300, 150});
    driver->pressAt({300, 150});
    driver->hover("bold");
    driver->advance(2);
    EXPECT_FALSE(chipShown());
    driver->releaseAt(driver->frameOf("bold").center());
    driver->advance(2);
    EXPECT_FALSE(chipShown());
}

TEST_F(TooltipHostTest, RemovalAndBlankingHideButANewTextDoesNotRefresh) {
    showOn("low");
    lowText = "Close Window (Ctrl+Shift+W)";
    driver->host().context()->invalidate();
    driver->advance(0);
    EXPECT_EQ(center.showing(), "Close Tab (Ctrl+W)");
    lowText = "";
    driver->host().context()->invalidate();
    driver->advance(0);
    EXPECT_FALSE(chipShown());

    lowText = "Close Tab (Ctrl+W)";
    driver->host().context()->invalidate();
    driver->moveTo({300, 150});
    driver->advance(2);
    showOn("low");
    lowShown = false;
    driver->host().context()->invalidate();
    driver->advance(0);
    EXPECT_FALSE(chipShown());
    EXPECT_FALSE(center.showing());
}

TEST_F(TooltipHostTest, TheChipFadesIn) {
    driver->hover("bold");
    driver->advance(TooltipCenter::hoverDelay);
    // Over the green band: the chip's light fill shows in the red channel as it comes in.
    const auto redInside = [this] {
        const ui::Rect chip = chipFrame();
        const ui::Picture picture = ui::Picture::render(driver->host().draw(), window);
        return picture.pixel(static_cast<int>(chip.minX() + 3), static_cast<int>(chip.center().y)).red;
    };
    const int start = redInside();
    driver->advance(0.05);
    const int midway = redInside();
    driver->advance(0.1);
    const int settled = redInside();
    EXPECT_LT(start, midway);
    EXPECT_LT(midway, settled);
    EXPECT_GT(settled, 200);
}

// After the host went the controller asks nothing of its clock or its window.
TEST_F(TooltipHostTest, AHostGoingAwayTakesItsChip) {
    showOn("bold");
    driver.reset();
    EXPECT_FALSE(center.showing());
}

TEST_F(TooltipHostTest, AHostGoingAwayTakesItsPendingTooltip) {
    driver->hover("italic");
    ASSERT_TRUE(center.isScheduled());
    driver.reset();
    EXPECT_FALSE(center.isScheduled());
}

// The icon buttons of the screens show their label as their tooltip and read as a button of it.
TEST(TooltipIconButtonTest, AnIconButtonShowsItsLabelAndAClickTakesItAway) {
    int clicks = 0;
    ui::ViewDriver driver(
        [&] {
            return ui::VStack(
                       {ui::View(WebIconButton{WebIcon::x, "Close (Ctrl+W)", false, [&] { ++clicks; }}),
                        ui::Spacer()})
                .frame(window.width, window.height);
        },
        window);
    driver.host().setEnvironment(facetest::faceEnvironment());
    TooltipCenter center(driver.clock());
    TooltipCenterScope scope(center);
    driver.hover("Close (Ctrl+W)");
    driver.advance(TooltipCenter::hoverDelay);
    ASSERT_TRUE(driver.exists(TooltipHostSurface::overlayKey));
    EXPECT_EQ(driver.accessibility(TooltipHostSurface::overlayKey).label, "Close, Ctrl+W");
    EXPECT_EQ(driver.frameOf(TooltipHostSurface::overlayKey).minY(),
              driver.frameOf("Close (Ctrl+W)").maxY() + 6);
    const ui::Accessibility read = driver.accessibility("Close (Ctrl+W)");
    EXPECT_EQ(read.label, "Close (Ctrl+W)");
    EXPECT_TRUE(read.traits.button);
    driver.click("Close (Ctrl+W)");
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(driver.exists(TooltipHostSurface::overlayKey));
}

} // namespace
} // namespace quorin
