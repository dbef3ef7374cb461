/*
 * Checks how main windows are saved to a JSON file and opened again at the next start. The first
 * groups test the static pieces alone: which addresses are worth keeping, how a frame is fitted to
 * the screens, and how the file is parsed and written. The later group connects a `WindowRestore`
 * to the scripted window manager, where changes to windows lead to a delayed save on the manual
 * loop and closing the last visible window saves immediately. Saved windows are listed front to
 * back, so restoring opens them in reverse. Time passes only through `loop.advance`, which makes
 * the save delay exact.
 */
#include "shell/WindowRestore.hpp"

#include "shell/ShellPlaces.hpp"
#include "shell/WindowFrames.hpp"
#include "tests/shell/WindowTesting.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using json::Json;
using Rect = WindowRestore::Rect;
using Saved = WindowRestore::Saved;

namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller loads the file. Binary mode keeps the bytes as given.
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A saved entry as the file holds it: the frame is an array of x, y, width and height, and
// `hidden` is left out, which reads as false.
Json window(Rect frame, const std::string& path) {
    return {{"frame", {frame.x, frame.y, frame.width, frame.height}}, {"path", path}};
}

TEST(WindowRestorePathTest, KeepsOnlyTheApplicationsOwnPages) {
    // Seven characters of prefix and 493 letters make 500, the longest path that is kept. One more
    // letter in the last case falls back to `/`.
    const std::string longPath = "/notes/" + std::string(493, 'a');
    // Whatever cannot be restored becomes `/` rather than an error. Escapes such as `%20` stay
    // encoded, an empty query and fragment are dropped, and a different scheme or host is refused,
    // as are some of the application's own paths, such as quick-add.
    const struct {
        std::optional<std::string> address;
        std::string path;
    } cases[] = {
        {std::nullopt, "/"},
        {"", "/"},
        {"app://quorin", "/"},
        {"app://quorin/", "/"},
        {"app://quorin/notes/1", "/notes/1"},
        {"app://quorin/notes/a%20b?view=list&x=%2F#part", "/notes/a%20b?view=list&x=%2F#part"},
        {"app://quorin/notes?#", "/notes"},
        {"app://quorin/quick-add?place=library", "/"},
        {"app://quorin/place-sync/x", "/"},
        {"app://quorin/_quorin-offline", "/"},
        {"app://other/notes", "/"},
        {"https://quorin/notes", "/"},
        {"app://quorin" + longPath, longPath},
        {"app://quorin" + longPath + "b", "/"},
    };
    ASSERT_EQ(longPath.size(), 500u);
    for (const auto& each : cases)
        EXPECT_EQ(WindowRestore::restorablePath(each.address), each.path) << each.address.value_or("(none)");
}

TEST(WindowRestoreFitTest, KeepsWhatIsHalfOnAScreenAndCentresTheRest) {
    const std::vector<Rect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The half is measured by area. At x = -400 an 800 wide frame still shows 400 and stays; at
    // -401 it shows 399 and is centred at (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240. The
    // last frame shows 300 by 424 on the second screen, less than half, so it is centred there:
    // 1920 + (1280 - 800) / 2 = 2160 and (1024 - 600) / 2 = 212. Without screens there is nothing
    // to fit to, and the frame stays as it is.
    const struct {
        const char* name;
        Rect frame;
        std::vector<Rect> screens;
        Rect fitted;
    } cases[] = {
        {"no screens", {-5000, -5000, 100, 100}, {}, {-5000, -5000, 100, 100}},
        {"inside", {100, 100, 800, 600}, screens, {100, 100, 800, 600}},
        {"exactly half off the left", {-400, 100, 800, 600}, screens, {-400, 100, 800, 600}},
        {"a little more than half off", {-401, 100, 800, 600}, screens, {560, 240, 800, 600}},
        {"outside every screen takes the first", {9000, 9000, 800, 600}, screens, {560, 240, 800, 600}},
        {"too large is shrunk", {9000, 9000, 3000, 2000}, screens, {0, 0, 1920, 1080}},
        {"mostly on the second screen", {2900, 600, 800, 600}, screens, {2160, 212, 800, 600}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(WindowRestore::fit(each.frame, each.screens), each.fitted) << each.name;
}

class WindowRestoreLoadTest : public ::testing::Test {
  protected:
    std::vector<Saved> loaded(const std::string& text) {
        writeText(file, text);
        return WindowRestore::load(file);
    }
    TempFolder folder;
    std::filesystem::path file = folder.path / "windows.json";
};

TEST_F(WindowRestoreLoadTest, AnythingMalformedCountsAsNoSavedWindows) {
    const std::string valid = window({0, 0, 800, 600}, "/").dump();
    // The version must be the number 1, and a wrong type anywhere rejects the whole file: each
    // later case puts one bad entry beside a valid one and still expects nothing. `1e999` is
    // beyond the range of a double.
    for (const std::string& text : {
             std::string("not json"),
             std::string("[]"),
             R"({"windows": [)" + valid + "]}",
             R"({"v": 2, "windows": [)" + valid + "]}",
             R"({"v": "1", "windows": [)" + valid + "]}",
             std::string(R"({"v": 1})"),
             std::string(R"({"v": 1, "windows": {}})"),
             R"({"v": 1, "windows": [)" + valid + R"(, {"frame": [0, 0, 800, "600"], "path": "/"}]})",
             R"({"v": 1, "windows": [)" + valid + R"(, {"frame": [0, 0, 800, 600]}]})",
             R"({"v": 1, "windows": [)" + valid + R"(, {"frame": [0, 0, 800, 600], "path": 5}]})",
             R"({"v": 1, "windows": [)" + valid +
                 R"(, {"frame": [0, 0, 800, 600], "path": "/", "hidden": 1}]})",
             R"({"v": 1, "windows": [)" + valid + R"(, {"frame": [1e999, 0, 800, 600], "path": "/"}]})",
         })
        EXPECT_TRUE(loaded(text).empty()) << text;
    // A file that does not exist gives the same empty result as a malformed one.
    EXPECT_TRUE(WindowRestore::load(folder.path / "missing.json").empty());
}

// Unlike a wrong type, a frame with the wrong count of numbers or a side under 200 costs only its
// own entry. The limit counts the windows kept, not the entries read: `/smallest` and `/hidden`
// take two places, and `/0` to `/17` fill the other eighteen.
TEST_F(WindowRestoreLoadTest, KeepsValidFramesInFileOrderUpToTwenty) {
    auto windows = Json::array();
    windows.push_back(window({0, 0, 199, 600}, "/narrow"));
    windows.push_back(window({0, 0, 200, 200}, "/smallest"));
    windows.push_back({{"frame", {0, 0, 800}}, {"path", "/three"}});
    windows.push_back({{"frame", {0, 0, 800, 600, 1}}, {"path", "/five"}});
    windows.push_back({{"frame", {0, 0, 800, 199.9}}, {"path", "/short"}});
    windows.push_back({{"frame", {10, 20, 800, 600}}, {"path", "/hidden"}, {"hidden", true}});
    for (int at = 0; at < 25; ++at)
        windows.push_back(window({double(at), 0, 800, 600}, "/" + std::to_string(at)));
    const auto saved = loaded(Json{{"v", 1}, {"windows", windows}}.dump());
    ASSERT_EQ(saved.size(), WindowRestore::mostWindows);
    EXPECT_EQ(saved[0], (Saved{{0, 0, 200, 200}, "/smallest", false}));
    EXPECT_EQ(saved[1], (Saved{{10, 20, 800, 600}, "/hidden", true}));
    EXPECT_EQ(saved[2].path, "/0");
    EXPECT_EQ(saved[19].path, "/17");
}

TEST_F(WindowRestoreLoadTest, WhatIsEncodedLoadsBackTheSame) {
    const std::vector<Saved> windows{{{10.5, -20, 900, 700}, "/notes/1?x=1#y", false},
                                     {{0, 0, 200, 200}, "/", true}};
    const auto saved = loaded(WindowRestore::encode(windows).dump());
    EXPECT_EQ(saved, windows);
    // `hidden` is written only when it is true; the loader takes its absence as false.
    EXPECT_FALSE(WindowRestore::encode({windows[0]})["windows"][0].contains("hidden"));
}

// Main windows of the window manager on scripted windows, remembered in a temporary folder.
class WindowRestoreTest : public WindowFixture {
  protected:
    WindowRestoreTest() {
        // The manager asks this before it closes a main window. Returning false keeps the window,
        // which is how the last visible one can be hidden instead of closed.
        manager->shouldClose = [this](MainWindowController& controller) {
            return restore.shouldClose(controller);
        };
        restore.observe();
    }

    // A main window at a page and frame, as the user left it.
    std::shared_ptr<MainWindowController> openAt(const std::string& address, WindowFrame frame) {
        // Opens at `/` and then overrides frame and address, because `collect` reads the address
        // the view is at now, not the path the window was opened with.
        const auto controller = manager->openMain("/");
        windowOf(*controller).userSetsFrame(frame);
        viewOf(*controller).setCurrentUri(address);
        return controller;
    }

    // `screens` and `earlier` are read through lambdas when they are needed, so a test can change
    // them after `restore` has been built.
    std::vector<Rect> screens{{0, 0, 1920, 1080}};
    std::optional<Rect> earlier;
    WindowRestore restore{
        {*manager, loop, folder.path, [this] { return screens; }, [this] { return earlier; }}};
};

TEST_F(WindowRestoreTest, CollectsTheVisibleWindowsFrontToBack) {
    const auto back = openAt("app://quorin/back", {WindowPoint{10, 20}, {900, 700}});
    const auto front = openAt("app://quorin/front?q=1", {WindowPoint{30, 40}, {1000, 800}});
    const auto hidden = openAt("app://quorin/hidden", {WindowPoint{50, 60}, {800, 600}});
    windowOf(*hidden).hide();
    windowOf(*front).setActive(true);
    // The active window leads although it was opened second. The hidden one is left out as long as
    // another window is visible.
    EXPECT_EQ(restore.collect(), (std::vector<Saved>{{{30, 40, 1000, 800}, "/front?q=1", false},
                                                     {{10, 20, 900, 700}, "/back", false}}));
    windowOf(*back).setMinimized(true);
    EXPECT_EQ(restore.collect().size(), 2u) << "a minimized window is still saved";
}

TEST_F(WindowRestoreTest, WithNoWindowVisibleOnlyTheFrontOneIsSavedAsHidden) {
    const auto first = openAt("app://quorin/first", {WindowPoint{10, 20}, {900, 700}});
    const auto second = openAt("app://quorin/second", {WindowPoint{30, 40}, {1000, 800}});
    windowOf(*first).hide();
    windowOf(*second).hide();
    // `second` was opened last and so is the front window. Keeping one entry means the next start
    // still has a page to return to.
    EXPECT_EQ(restore.collect(), (std::vector<Saved>{{{30, 40, 1000, 800}, "/second", true}}));
}

TEST_F(WindowRestoreTest, AWindowInFullScreenIsSavedWithItsFrameFromBefore) {
    const auto controller = openAt("app://quorin/", {WindowPoint{10, 20}, {900, 700}});
    auto& window = windowOf(*controller);
    window.setFullScreen(true);
    // Plays the window system resizing the window to the whole screen. That frame must not replace
    // the remembered one, or the window would come back screen-sized.
    window.userSetsFrame({WindowPoint{0, 0}, {1920, 1080}});
    EXPECT_EQ(restore.collect().at(0).frame, (Rect{10, 20, 900, 700}));
    window.setFullScreen(false);
    window.userSetsFrame({WindowPoint{5, 5}, {1000, 700}});
    // After leaving full screen the current frame counts again.
    EXPECT_EQ(restore.collect().at(0).frame, (Rect{5, 5, 1000, 700}));
}

TEST_F(WindowRestoreTest, ChangesAreSavedOnceAfterTheLastOne) {
    const auto controller = openAt("app://quorin/notes", {WindowPoint{10, 20}, {900, 700}});
    loop.advance(500ms);
    windowOf(*controller).userSetsFrame({WindowPoint{10, 20}, {950, 700}});
    // One second has passed since the window opened, but only 500 ms since the last change. A
    // delay that did not restart would have written the file by now; 100 ms more are enough.
    loop.advance(500ms);
    EXPECT_FALSE(std::filesystem::exists(restore.file())) << "each change moves the save";
    loop.advance(100ms);
    ASSERT_TRUE(std::filesystem::exists(restore.file()));
    EXPECT_EQ(WindowRestore::load(restore.file()),
              (std::vector<Saved>{{{10, 20, 950, 700}, "/notes", false}}));
    // Pins the exact text: the version comes first, frame numbers are written as decimals, slashes
    // are escaped and a false `hidden` is absent.
    EXPECT_EQ(readText(restore.file()),
              R"({"v":1,"windows":[{"frame":[10.0,20.0,950.0,700.0],"path":"\/notes"}]})");
}

TEST_F(WindowRestoreTest, ClosingTheLastVisibleWindowHidesItAndSavesAtOnce) {
    const auto controller = openAt("app://quorin/notes", {WindowPoint{10, 20}, {900, 700}});
    loop.advance(1s);
    // Removes what the delayed save wrote, so a file found below can only come from the close
    // itself, as the loop does not advance in between.
    std::filesystem::remove(restore.file());
    auto& window = windowOf(*controller);
    // False means that the close was refused; the window is hidden instead.
    EXPECT_FALSE(window.userCloses());
    EXPECT_FALSE(window.isClosed());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(manager->mains().size(), 1u) << "the page lives on, hidden";
    // The save happens while the window still counts as visible, so the entry is not marked
    // hidden.
    EXPECT_EQ(WindowRestore::load(restore.file()),
              (std::vector<Saved>{{{10, 20, 900, 700}, "/notes", false}}));
    // A save made after the hiding sees no visible window and writes the front one with `hidden`
    // set.
    restore.save();
    EXPECT_EQ(WindowRestore::load(restore.file()),
              (std::vector<Saved>{{{10, 20, 900, 700}, "/notes", true}}));
}

TEST_F(WindowRestoreTest, ClosingOneOfTwoClosesItAndSavesTheOtherLater) {
    const auto first = openAt("app://quorin/first", {WindowPoint{10, 20}, {900, 700}});
    const auto second = openAt("app://quorin/second", {WindowPoint{30, 40}, {1000, 800}});
    loop.advance(1s);
    EXPECT_TRUE(windowOf(*first).userCloses());
    EXPECT_EQ(manager->mains().size(), 1u);
    // The closed window is still in the file, because closing one of several only schedules a
    // save.
    EXPECT_EQ(WindowRestore::load(restore.file()).size(), 2u);
    loop.advance(700ms);
    EXPECT_EQ(WindowRestore::load(restore.file()),
              (std::vector<Saved>{{{30, 40, 1000, 800}, "/second", false}}));
}

TEST_F(WindowRestoreTest, NothingToSaveLeavesTheFileAlone) {
    writeText(restore.file(), "kept");
    // No window has been opened, so there is nothing to collect. Writing an empty list here would
    // wipe the windows of the previous run.
    restore.save();
    EXPECT_EQ(readText(restore.file()), "kept");
}

TEST_F(WindowRestoreTest, RestoreOpensTheSavedWindowsWithTheFrontOneLast) {
    auto windows = Json::array();
    windows.push_back(window({100, 100, 900, 700}, "/front"));
    // Tests two fallbacks at once: the path is not restored, so the window opens at `/`, and the
    // frame lies off every screen, so it is centred.
    windows.push_back(window({5000, 5000, 800, 600}, "/native/home"));
    windows.push_back(window({200, 150, 1000, 800}, "/back?x=1"));
    writeText(restore.file(), Json{{"v", 1}, {"windows", windows}}.dump());
    restore.restore();
    ASSERT_EQ(made.size(), 3u);
    // The last entry in the file is opened first. The window opened last ends up in front, which
    // brings back the saved order.
    EXPECT_EQ(viewOf(*manager->mains()[0]).loads(), (std::vector<std::string>{"app://quorin/back?x=1"}));
    EXPECT_EQ(viewOf(*manager->mains()[1]).loads(), (std::vector<std::string>{"app://quorin/"}));
    EXPECT_EQ(viewOf(*manager->mains()[2]).loads(), (std::vector<std::string>{"app://quorin/front"}));
    EXPECT_EQ(windowOf(*manager->mains()[0]).frame(), (WindowFrame{WindowPoint{200, 150}, {1000, 800}}));
    EXPECT_EQ(windowOf(*manager->mains()[1]).frame(), (WindowFrame{WindowPoint{560, 240}, {800, 600}}))
        << "off every screen: centred on the first";
    EXPECT_EQ(manager->frontMain(), manager->mains()[2]);
    for (const auto& controller : manager->mains()) {
        EXPECT_TRUE(controller->window()->isVisible());
        // Scripted views do not move to what they were asked to load, so the address is set by
        // hand; the save that follows reads it.
        viewOf(*controller).setCurrentUri(viewOf(*controller).loads().back());
    }
    loop.advance(700ms);
    EXPECT_EQ(WindowRestore::load(restore.file()).at(0).path, "/front") << "saved again after restoring";
}

TEST_F(WindowRestoreTest, AHiddenWindowIsShownAgain) {
    writeText(restore.file(),
              R"({"v":1,"windows":[{"frame":[10,20,900,700],"path":"\/notes","hidden":true}]})");
    restore.restore();
    ASSERT_EQ(manager->mains().size(), 1u);
    // The saved `hidden` flag does not carry over to the new window, otherwise a start could show
    // the user nothing.
    EXPECT_TRUE(manager->mains()[0]->window()->isVisible());
    EXPECT_EQ(viewOf(*manager->mains()[0]).loads(), (std::vector<std::string>{"app://quorin/notes"}));
}

TEST_F(WindowRestoreTest, AFirstRunOpensOneSmallerCentredWindow) {
    restore.restore();
    ASSERT_EQ(manager->mains().size(), 1u);
    const auto& window = windowOf(*manager->mains()[0]);
    EXPECT_EQ(window.frame().size, WindowRestore::firstRunSize);
    EXPECT_GE(window.centerCount(), 2) << "centred again at its new size";
    // The origin must belong to the first-run size: (1920 - 920) / 2 = 500 and (1080 - 640) / 2 =
    // 220. Centring only before the resize would leave the window off centre.
    EXPECT_EQ(window.frame().origin, (WindowPoint{(1920 - 920) / 2, (1080 - 640) / 2}));
}

TEST_F(WindowRestoreTest, ALaterRunWithoutSavedWindowsKeepsTheUsualSize) {
    for (const std::string& mode : {std::string("local"), std::string("account")}) {
        // A stored mode tells a later run from a first one. The file has version 2 and so counts
        // as holding no windows.
        defaults.set(std::string(shellModeKey), mode);
        writeText(restore.file(), R"({"v": 2, "windows": []})");
        restore.restore();
        // Each round opens one more window on the same manager, so the newest is at the back of
        // the list.
        EXPECT_EQ(manager->mains().back()->window()->frame().size, mainWindowSize) << mode;
    }
}

TEST_F(WindowRestoreTest, TheEarlierEditionsFrameIsFittedToTheScreens) {
    // No windows file exists, so this frame is used, and it takes precedence over the first-run
    // size. It lies fully on the screen and is kept unchanged.
    earlier = Rect{100, 367, 1000, 700};
    restore.restore();
    EXPECT_EQ(manager->mains().at(0)->window()->frame(), (WindowFrame{WindowPoint{100, 367}, {1000, 700}}));
    // This frame is off the screen, so it keeps its size and is centred: (1920 - 1000) / 2 = 460
    // and (1080 - 700) / 2 = 190. The loop has not advanced, so no delayed save has come between
    // the two restores.
    earlier = Rect{-3000, 0, 1000, 700};
    restore.restore();
    EXPECT_EQ(manager->mains().at(1)->window()->frame(), (WindowFrame{WindowPoint{460, 190}, {1000, 700}}));
}

} // namespace
