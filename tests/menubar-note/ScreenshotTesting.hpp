/*
 * Drives the screenshot path of the note model step by step, with no real screen or user. Capture
 * and save chooser requests wait in queues of replies until the test answers them, while encoding
 * and file writing run for real on the work queue. The fixture ties these parts together by
 * reference, hands them to the model, and offers one helper that carries a capture from the
 * request to the finished work. Time moves only when a test advances it.
 */
#pragma once
// The note model with screenshots: a scripted capture, a scripted save chooser and previewer,
// the real encoder and files on a one-thread work queue, and a manual wall clock.
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ScriptedPreviewer.hpp"
#include "tests/engine/SettleLoop.hpp"
#include "tests/menubar-note/NoteTesting.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorin::testing {

class ScriptedScreenshots final : public ScreenshotService {
  public:
    explicit ScriptedScreenshots(RunLoop& loop) : loop(loop) {}
    std::deque<ReplyOnce<ScreenshotOutcome>> pending;
    // Suspends until the test calls the reply stored in pending. The result comes back through the
    // loop, so the loop has to run before the waiting code goes on.
    Task<ScreenshotOutcome> capture() override {
        auto start = [this](ReplyOnce<ScreenshotOutcome> reply) { pending.push_back(reply); };
        co_return co_await awaitReply<ScreenshotOutcome>(loop, start);
    }

  private:
    RunLoop& loop;
};

class ScriptedSaver final : public FileSaver {
  public:
    explicit ScriptedSaver(RunLoop& loop) : loop(loop) {}
    std::vector<std::string> offered;
    std::deque<ReplyOnce<std::optional<std::filesystem::path>>> pending;
    Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string name,
                                                              std::shared_ptr<Window>) override {
        // The name is recorded before the wait, so a test can check it while the chooser is still
        // open.
        offered.push_back(name);
        auto start = [this](ReplyOnce<std::optional<std::filesystem::path>> reply) {
            pending.push_back(reply);
        };
        co_return co_await awaitReply<std::optional<std::filesystem::path>>(loop, start);
    }

  private:
    RunLoop& loop;
};

// Red follows x and green follows y, so a crop taken from the wrong place shows up in its bytes.
// The integer division keeps values under 255: at width 800, x = 400 gives 127. Above 255 pixels a
// side, neighbours can share a value. A size of 0 gives no pixels and never divides.
inline Pixels gradient(int width, int height) {
    Pixels image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(),
                              {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), 90, 255});
    return image;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so check for
// existence where the difference matters.
inline std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// 2026-12-16T16:50:00Z.
inline const std::chrono::system_clock::time_point shotTime{std::chrono::seconds(1797439800)};

class NoteScreenshotsTest : public NoteModelTest {
  protected:
    NoteScreenshotsTest() {
        // The model is made in the body because capture and panel are members declared further
        // down and exist only by now.
        model = std::make_unique<MenuBarNoteModel>(
            MenuBarNoteModel::Parts{*settings, loop, [] { return false; }, capture});
        model->setHost(host);
        model->setPanel(panel);
        // Tests start with the panel on screen, the case in which a capture has to wait for it to
        // leave.
        panel->shown = true;
    }
    ~NoteScreenshotsTest() override {
        // The model goes first so that it starts nothing new; settling then lets queued work
        // finish while the files, codec and queue it refers to still exist.
        model.reset();
        settle(loop, work);
    }
    // Takes a screenshot and answers the capture with the outcome.
    void shoot(ScreenshotOutcome outcome) {
        model->takeScreenshot();
        loop.runUntilIdle();
        // The capture is requested only after the panel's leave time has passed. If the assertion
        // below fails it ends this helper but not the calling test.
        loop.advance(panelLeaveTime);
        ASSERT_EQ(service.pending.size(), 1u);
        service.pending.front()(std::move(outcome));
        service.pending.pop_front();
        settle(loop, work);
    }
    static ScreenshotOutcome picture(int width, int height) {
        return {ScreenshotOutcome::Kind::image, gradient(width, height)};
    }

    ManualClock wall{shotTime};
    WorkQueue work{"menubar-note-test", 1};
    ScriptedScreenshots service{loop};
    ScreenshotFiles files{files::PrivateTemp(folder.path / "private")};
    PixbufCodec codec;
    ScriptedSaver saver{loop};
    ScriptedPreviewer previewer;
    int shutters = 0;
    int settingsOpened = 0;
    // Read through a lambda at each call, so a test can change or clear it midway.
    std::optional<double> screenWidth = 1512;
    std::shared_ptr<ScriptedPanel> panel = std::make_shared<ScriptedPanel>();
    // Holds references to members above, which therefore have to be declared before it.
    std::shared_ptr<ScreenshotParts> capture = std::make_shared<ScreenshotParts>(
        ScreenshotParts{service, files, codec, work, wall, "en_US", "UTC", [this] { return screenWidth; },
                        [this] { ++shutters; }, [this] { ++settingsOpened; }, saver, previewer,
                        [this](const std::string& png, const std::filesystem::path& file) {
                            copied.emplace_back(png, file);
                        }});
    std::vector<std::pair<std::string, std::filesystem::path>> copied;
};

} // namespace quorin::testing
