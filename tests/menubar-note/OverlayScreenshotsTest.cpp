// Screenshots through the capture overlay on a scripted desktop: the screen under the pointer
// frozen, its windows offered, and the overlay driven as a user would until it answers.
#include "menubar-note/OverlayScreenshots.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <map>

namespace quorin::menunote {
namespace {

using Kind = ScreenshotOutcome::Kind;
using ui::makeRect;

// Answers from its fields, where an empty optional means that the desktop cannot tell or cannot
// read. Attempts to freeze are recorded in `frozen` even when no pixels come back.
class ScriptedDesktop final : public CaptureDesktop {
  public:
    std::optional<CaptureScreen> screen;
    std::optional<ui::Point> at;
    std::optional<Pixels> pixels;
    std::vector<ClientWindow> clients;
    std::vector<ui::Rect> frozen;

    std::optional<CaptureScreen> screenUnderPointer() override { return screen; }
    std::optional<ui::Point> pointer() override { return at; }
    std::optional<Pixels> freeze(const ui::Rect& frame) override {
        frozen.push_back(frame);
        return pixels;
    }
    std::vector<ClientWindow> windows() override { return clients; }
    std::map<std::uint32_t, Pixels> alone;
    // A window that is not in `alone` gives nothing, and the capture then cuts the window out of
    // the frozen screen.
    std::optional<Pixels> windowAlone(std::uint32_t id) override {
        const auto found = alone.find(id);
        return found == alone.end() ? std::nullopt : std::optional(found->second);
    }
};

// Shows the overlay in a headless host the test drives.
class DrivenPresenter final : public OverlayPresenter {
  public:
    std::shared_ptr<LiveOverlay> overlay;
    std::optional<CaptureScreen> shownOn;
    std::unique_ptr<ui::ViewDriver> driver;
    int dismissed = 0;

    void present(std::shared_ptr<LiveOverlay> shown, const CaptureScreen& screen) override {
        overlay = std::move(shown);
        shownOn = screen;
        const auto bounds = overlay->state().bounds();
        // The closure reads `overlay` whenever the body is built, so the driver follows the
        // overlay's present state.
        driver = std::make_unique<ui::ViewDriver>([this] { return overlay->body(); }, bounds);
        // Without the focus, the keys sent by the tests would not reach the overlay.
        focusOverlay(driver->host());
    }
    // Only counts. The overlay and its driver stay in place, so a test can still look at them
    // afterwards.
    void dismiss() override { ++dismissed; }
};

class OverlayScreenshotsTest : public ::testing::Test {
  protected:
    OverlayScreenshotsTest() {
        // A second screen right of a first one, at two pixels a point.
        desktop.screen = CaptureScreen{makeRect(1920, 0, 1600, 1000), 2};
        // This is 400 pixels from the screen's corner both ways, or 200 points in the overlay.
        // Both windows contain that point, so the hover test depends on which one is in front.
        desktop.at = ui::Point{2320, 400};
        desktop.pixels = testing::gradient(1600, 1000);
        // Listed from back to front: window 12 lies over 11 and is offered first.
        desktop.clients = {{11, makeRect(2020, 100, 600, 400), true, true, std::nullopt},
                           {12, makeRect(2200, 300, 400, 400), true, true, std::nullopt}};
    }

    using Captured = testing::Outcome<ScreenshotOutcome>;
    // Runs a capture up to the point where it waits for the user. The outcome is filled in later,
    // so it has to outlive the capture.
    void start(Captured& outcome) {
        // 30 by 20 is unlike the window's 400 by 400 frame, so the result tells whether this
        // picture or a crop was used.
        desktop.alone[12] = testing::gradient(30, 20);
        spawn(loop, testing::capture(screenshots.capture(), outcome));
        loop.runUntilIdle();
    }

    // The service is declared last because it is built over the other three, and so it is also
    // destroyed first.
    ManualRunLoop loop;
    ScriptedDesktop desktop;
    DrivenPresenter presenter;
    OverlayScreenshots screenshots{loop, desktop, presenter};
};

TEST_F(OverlayScreenshotsTest, TheScreenUnderThePointerIsFrozenAndItsWindowsOffered) {
    Captured outcome;
    start(outcome);
    ASSERT_TRUE(presenter.overlay);
    EXPECT_TRUE(screenshots.isCapturing());
    EXPECT_EQ(desktop.frozen, std::vector{makeRect(1920, 0, 1600, 1000)});
    // 1600 by 1000 pixels at two pixels a point.
    EXPECT_EQ(presenter.overlay->state().bounds(), (ui::Size{800, 500}));
    // Frames are moved to the screen's corner and halved. For window 12 that is (2200 - 1920) / 2
    // = 140 across, 300 / 2 = 150 down, and a side of 400 / 2 = 200.
    const std::vector<WindowTarget> targets{{12, makeRect(140, 150, 200, 200)},
                                            {11, makeRect(50, 50, 300, 200)}};
    EXPECT_EQ(presenter.overlay->state().windows(), targets);
    // The pointer was over window 12 before the overlay came up.
    ASSERT_TRUE(presenter.overlay->state().hovered());
    EXPECT_EQ(presenter.overlay->state().hovered()->id, 12u);
    EXPECT_FALSE(outcome.done);
    // Escape ends it with nothing.
    presenter.driver->key(GDK_KEY_Escape);
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.value->kind, ScreenshotOutcome::Kind::nothing);
}

TEST_F(OverlayScreenshotsTest, EachPickBecomesItsPicture) {
    // Refers to the desktop's own pixels, which stay unchanged throughout this test.
    const auto& whole = *desktop.pixels;
    const struct {
        const char* what;
        std::function<void(ui::ViewDriver&)> act;
        Kind kind;
        std::optional<Pixels> picture;
    } cases[] = {
        {"Return: the whole screen", [](ui::ViewDriver& driver) { driver.key(GDK_KEY_Return); }, Kind::image,
         whole},
        {"Escape: nothing", [](ui::ViewDriver& driver) { driver.key(GDK_KEY_Escape); }, Kind::nothing,
         std::nullopt},
        {"a click on window 11: its frame",
         [](ui::ViewDriver& driver) {
             // The point is inside window 11, which starts at (50, 50), and outside window 12,
             // which starts at (140, 150). The crop is in pixels, hence 2020 - 1920 = 100 for its
             // left edge.
             driver.moveTo({60, 60});
             driver.pressAt({60, 60});
             driver.releaseAt({60, 60});
         },
         Kind::image, cropped(whole, {100, 100, 600, 400})},
        {"a click on window 12, which the desktop keeps alone",
         [](ui::ViewDriver& driver) {
             // At 300 down, the point is below window 11, which ends at 250, and still inside
             // window 12, which reaches 350.
             driver.moveTo({200, 300});
             driver.pressAt({200, 300});
             driver.releaseAt({200, 300});
         },
         Kind::image, testing::gradient(30, 20)},
        {"a region",
         [](ui::ViewDriver& driver) {
             // The drag covers 100 by 50 points from (400, 300). Doubled, that is 200 by 100
             // pixels from (800, 600).
             driver.pressAt({400, 300});
             driver.moveTo({500, 350});
             driver.releaseAt({500, 350});
         },
         Kind::image, cropped(whole, {800, 600, 200, 100})},
    };
    // One service runs the rows in turn, so a capture that did not end properly would make the
    // next row fail.
    for (const auto& row : cases) {
        Captured outcome;
        start(outcome);
        ASSERT_TRUE(presenter.driver) << row.what;
        // The presenter's count runs on across the rows, so only the difference tells about this
        // one.
        const int dismissedBefore = presenter.dismissed;
        row.act(*presenter.driver);
        loop.runUntilIdle();
        ASSERT_TRUE(outcome.done) << row.what;
        EXPECT_EQ(presenter.dismissed, dismissedBefore + 1) << row.what;
        EXPECT_EQ(outcome.value->kind, row.kind) << row.what;
        if (row.picture) {
            EXPECT_EQ(outcome.value->image.width, row.picture->width) << row.what;
            EXPECT_EQ(outcome.value->image.rgba, row.picture->rgba) << row.what;
        }
        EXPECT_FALSE(screenshots.isCapturing()) << row.what;
    }
}

TEST_F(OverlayScreenshotsTest, ASecondCaptureWhileOneRunsIsNothingAndLeavesTheFirst) {
    Captured first;
    start(first);
    Captured second;
    start(second);
    ASSERT_TRUE(second.done);
    EXPECT_EQ(second.value->kind, Kind::nothing);
    // The second capture was turned away before it touched the desktop, and the overlay still
    // belongs to the first.
    EXPECT_EQ(desktop.frozen.size(), 1u);
    presenter.driver->key(GDK_KEY_Return);
    loop.runUntilIdle();
    ASSERT_TRUE(first.done);
    EXPECT_EQ(first.value->kind, Kind::image);
}

TEST_F(OverlayScreenshotsTest, NoScreenIsNotAllowedAndAScreenThatCannotBeReadIsNothing) {
    // Without a screen the outcome is `notAllowed`. A screen that is found but gives no pixels, as
    // further down, counts as `nothing`; in neither case does an overlay come up.
    desktop.screen.reset();
    Captured none;
    start(none);
    ASSERT_TRUE(none.done);
    EXPECT_EQ(none.value->kind, Kind::notAllowed);
    EXPECT_FALSE(presenter.overlay);

    desktop.screen = CaptureScreen{makeRect(0, 0, 800, 500), 1};
    desktop.pixels.reset();
    Captured unreadable;
    start(unreadable);
    ASSERT_TRUE(unreadable.done);
    EXPECT_EQ(unreadable.value->kind, Kind::nothing);
    EXPECT_FALSE(presenter.overlay);
    EXPECT_FALSE(screenshots.isCapturing()) << "a later capture is not blocked";
}

TEST_F(OverlayScreenshotsTest, ACaptureDroppedWhileTheOverlayIsUpTakesTheOverlayAway) {
    Captured dropped;
    auto held = testing::hold(testing::capture(screenshots.capture(), dropped));
    loop.runUntilIdle();
    ASSERT_TRUE(presenter.overlay);
    EXPECT_TRUE(screenshots.isCapturing());
    // Destroys the suspended coroutine. Nothing after its wait will run, so the overlay has to be
    // dismissed and the running state cleared by destructors in its frame.
    held.destroy();
    EXPECT_EQ(presenter.dismissed, 1);
    EXPECT_FALSE(screenshots.isCapturing()) << "a later capture may start";
    Captured next;
    start(next);
    // Still waiting for a pick, which shows that it was not refused as a second capture.
    EXPECT_FALSE(next.done);
    EXPECT_EQ(desktop.frozen.size(), 2u);
    presenter.driver->key(GDK_KEY_Escape);
    loop.runUntilIdle();
    EXPECT_TRUE(next.done);
}

TEST(OverlayScreenshotsGone, ACaptureOutlivingTheServiceLeavesItAlone) {
    ManualRunLoop loop;
    ScriptedDesktop desktop;
    desktop.screen = CaptureScreen{makeRect(0, 0, 100, 100), 1};
    desktop.pixels = testing::gradient(100, 100);
    DrivenPresenter presenter;
    auto service = std::make_unique<OverlayScreenshots>(loop, desktop, presenter);
    testing::Outcome<ScreenshotOutcome> dropped;
    auto held = testing::hold(testing::capture(service->capture(), dropped));
    loop.runUntilIdle();
    ASSERT_TRUE(presenter.overlay);
    // The service goes while the capture is still suspended. Destroying the capture afterwards
    // runs its cleanup, which must not reach the service or its presenter.
    service.reset();
    held.destroy();
    EXPECT_EQ(presenter.dismissed, 0);
}

} // namespace
} // namespace quorin::menunote
