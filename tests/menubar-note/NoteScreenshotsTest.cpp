/*
 * Drives the note model's screenshots and stored images against a scripted capture service, save
 * dialog and previewer. A capture hides the panel, waits for it to leave, and hands the service a
 * callback that stays in `service.pending` until the test runs it. The picture is then encoded on
 * the `work` queue, while the model changes on the manual loop, so both have to settle before the
 * results are read. Other tests put images in with `setImages` and check how a file is written on
 * demand for saving and for the larger view.
 */
#include "tests/menubar-note/ScreenshotTesting.hpp"

#include <gtest/gtest.h>

#include <future>

namespace quorin::testing {
namespace {

using std::chrono::milliseconds;

TEST_F(NoteScreenshotsTest, ACaptureHidesThePanelThenAttachesTheImageAndItsFile) {
    model->takeScreenshot();
    loop.runUntilIdle();
    EXPECT_EQ(panel->calls, std::vector<std::string>{"hide"});
    // The request goes out exactly when `panelLeaveTime` has passed: one millisecond earlier
    // nothing is pending, so the panel cannot end up in the picture.
    loop.advance(panelLeaveTime - milliseconds(1));
    EXPECT_TRUE(service.pending.empty());
    loop.advance(milliseconds(1));
    ASSERT_EQ(service.pending.size(), 1u);
    service.pending.front()(picture(40, 30));
    service.pending.pop_front();
    settle(loop, work);

    EXPECT_EQ(panel->calls, (std::vector<std::string>{"hide", "show"}));
    EXPECT_EQ(shutters, 1);
    ASSERT_EQ(model->images().current().size(), 1u);
    const auto& image = model->images().current()[0];
    EXPECT_EQ(image.mime, "image/png");
    // The shown name uses a 12-hour clock with a narrow no-break space (U+202F) before PM; the
    // file name below uses 24 hours, with dots for colons.
    EXPECT_EQ(image.name, "Screenshot Dec 16, 2026, 4:50\u202FPM.png");
    EXPECT_EQ(image.captured, shotTime);
    ASSERT_TRUE(image.file);
    EXPECT_EQ(std::filesystem::path(*image.file).filename(), "Quorin Screenshot 2026-12-16 at 16.50.00.png");
    EXPECT_EQ(contents(*image.file), image.data);
    EXPECT_TRUE(model->canSave());
}

TEST_F(NoteScreenshotsTest, OutcomesWithoutAnImage) {
    shoot({ScreenshotOutcome::Kind::nothing, {}});
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"hide", "show"}));
    EXPECT_EQ(model->toast().current(), std::nullopt);

    panel->calls.clear();
    shoot({ScreenshotOutcome::Kind::notAllowed, {}});
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"hide", "show"}));
    EXPECT_EQ(toastMessage(),
              "Allow Quorin under Screen Recording in System Settings, then take the screenshot again.");
    press("Open Settings");
    EXPECT_EQ(settingsOpened, 1);

    panel->calls.clear();
    // With the panel already out of sight there is nothing to hide, and an outcome without an
    // image leaves it so. A picture does bring the panel up, hence the lone "show".
    panel->shown = false;
    shoot({ScreenshotOutcome::Kind::nothing, {}});
    EXPECT_TRUE(panel->calls.empty());
    shoot(picture(8, 8));
    EXPECT_EQ(panel->calls, std::vector<std::string>{"show"});
    EXPECT_EQ(model->images().current().size(), 1u);
}

TEST_F(NoteScreenshotsTest, ANoteWithoutAPanelTakesNoScreenshot) {
    panel.reset();
    model->takeScreenshot();
    // Waiting out the full leave time proves that the request was dropped and not just delayed.
    loop.advance(panelLeaveTime);
    EXPECT_TRUE(service.pending.empty());
}

TEST_F(NoteScreenshotsTest, DownscaleShrinksWideCapturesToTwiceTheScreen) {
    // The limit is twice the screen width, here 40. A 60 by 30 capture becomes 40 wide and 30 * 40
    // / 60 = 20 high.
    screenWidth = 20;
    shoot(picture(60, 30));
    ASSERT_EQ(model->images().current().size(), 1u);
    auto decoded = PixbufCodec::decode(model->images().current()[0].data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 40);
    EXPECT_EQ(decoded->height, 20);

    // 30 is under the limit of 40, so the picture keeps its width and is not enlarged.
    shoot(picture(30, 10));
    decoded = PixbufCodec::decode(model->images().current()[1].data);
    EXPECT_EQ(decoded->width, 30);

    settings->screenshotDownscale.set(false);
    shoot(picture(60, 30));
    decoded = PixbufCodec::decode(model->images().current()[2].data);
    EXPECT_EQ(decoded->width, 60);
}

TEST_F(NoteScreenshotsTest, JpegImagesAreNamedSoButTheirFileIsAPng) {
    settings->screenshotFormat.set(ScreenshotFormat::jpeg);
    settings->screenshotSound.set(false);
    shoot(picture(16, 16));
    const auto& image = model->images().current()[0];
    EXPECT_EQ(image.mime, "image/jpeg");
    EXPECT_TRUE(image.name.ends_with(".jpeg"));
    ASSERT_TRUE(image.file);
    // The hex escape ends at P, which is no hex digit, so the literal is the four bytes that open
    // a PNG file.
    EXPECT_TRUE(contents(*image.file).starts_with("\x89PNG"));
    EXPECT_EQ(shutters, 0);
}

TEST_F(NoteScreenshotsTest, AnImageThatCannotBeEncodedIsNotKept) {
    // Four by four RGBA pixels need 64 bytes and only three are given, which makes the encoding
    // fail.
    shoot({ScreenshotOutcome::Kind::image, Pixels{4, 4, {1, 2, 3}}});
    EXPECT_TRUE(model->images().current().empty());
    EXPECT_EQ(toastMessage(), "Quorin couldn't keep that screenshot.");
}

TEST_F(NoteScreenshotsTest, RemovingDeletesTheFilesFolderAndALateFileIsDeletedToo) {
    shoot(picture(8, 8));
    const auto file = std::filesystem::path(*model->images().current()[0].file);
    model->removeImage(model->images().current()[0].id);
    EXPECT_TRUE(model->images().current().empty());
    // The check is on the parent folder, since the file's own folder has to go along with it.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));

    model->takeScreenshot();
    loop.runUntilIdle();
    loop.advance(panelLeaveTime);
    // The queue's one thread is held before the encoding, then again right after it until the
    // image is gone, so the file is written only after its image left the note.
    const auto holdQueue = [this](std::promise<void>& started, std::promise<void>& gate) {
        // A shared future can be copied into the posted job, which a plain one cannot. Both
        // promises are used by reference, so the caller keeps them alive until the job has ended.
        // The helper returns only once the queue's thread sits inside the job.
        auto opened = gate.get_future().share();
        work.post([&started, opened] {
            started.set_value();
            opened.wait();
        });
        started.get_future().wait();
    };
    std::promise<void> beforeStarted;
    std::promise<void> beforeGate;
    holdQueue(beforeStarted, beforeGate);
    service.pending.front()(picture(8, 8));
    service.pending.pop_front();
    loop.runUntilIdle();
    std::promise<void> started;
    std::promise<void> gate;
    // Needs a thread of its own: `holdQueue` blocks until its job starts, and that cannot happen
    // before this thread opens `beforeGate`.
    auto afterEncoding = std::async(std::launch::async, [&] { holdQueue(started, gate); });
    beforeGate.set_value();
    afterEncoding.wait();
    loop.runUntilIdle();
    ASSERT_EQ(model->images().current().size(), 1u);
    // The image joins the note as soon as it is encoded, with no file yet; this is the gap in
    // which it gets removed.
    EXPECT_EQ(model->images().current()[0].file, std::nullopt);
    model->removeImage(model->images().current()[0].id);
    // Frees the queue so that the late write can run. `settle` comes after it, and then no folder
    // may be left behind.
    gate.set_value();
    settle(loop, work);
    EXPECT_TRUE(std::filesystem::is_empty(files.directory()));
}

TEST_F(NoteScreenshotsTest, FileForWritesAgainWhenTheFileWasDeleted) {
    model->setImages({MenuNoteImage{"i1", "image/png", "a.png", "png bytes", shotTime, std::nullopt}});
    const auto first = model->fileFor("i1");
    ASSERT_TRUE(first);
    EXPECT_EQ(contents(*first), "png bytes");
    EXPECT_EQ(model->images().current()[0].file, first->string());
    // While the file exists, the same path is returned; after the deletion a new path is made
    // instead of reusing the old one.
    EXPECT_EQ(model->fileFor("i1"), first);
    files.remove(*first);
    const auto second = model->fileFor("i1");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(model->fileFor("missing"), std::nullopt);
    // PNG data goes to the file as it is, even "png bytes". A JPEG has to be turned into a PNG
    // first, so data that cannot be decoded gives no file.
    model->setImages({MenuNoteImage{"bad", "image/jpeg", "b.jpeg", "not a picture", shotTime, std::nullopt}});
    EXPECT_EQ(model->fileFor("bad"), std::nullopt);
}

TEST_F(NoteScreenshotsTest, SaveToReplacesTheTargetAndHoldsThePanelOpenMeanwhile) {
    model->setImages({MenuNoteImage{"i1", "image/png", "a.png", "png bytes", shotTime, std::nullopt}});
    TempFolder target;
    // The temporary stream closes at the end of the statement, so the older file is complete on
    // disk before the save replaces it.
    std::ofstream(target.path / "mine.png") << "the user's older file";
    model->saveImage("i1");
    loop.runUntilIdle();
    // The offered name comes from the capture time and not from the image's own name, "a.png".
    EXPECT_EQ(saver.offered, std::vector<std::string>{"Quorin Screenshot 2026-12-16 at 16.50.00.png"});
    EXPECT_EQ(panel->calls, std::vector<std::string>{"hold"});
    saver.pending.front()(std::optional(target.path / "mine.png"));
    saver.pending.pop_front();
    loop.runUntilIdle();
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"hold", "release"}));
    EXPECT_EQ(contents(target.path / "mine.png"), "png bytes");
    EXPECT_EQ(model->toast().current(), std::nullopt);

    model->saveImage("i1");
    loop.runUntilIdle();
    // The parent folder does not exist, so the write fails after the dialog has answered.
    saver.pending.front()(std::optional(target.path / "no such folder" / "x.png"));
    saver.pending.pop_front();
    loop.runUntilIdle();
    EXPECT_EQ(toastMessage(), "Quorin couldn't save that screenshot.");

    model->saveImage("gone");
    EXPECT_EQ(toastMessage(), "Quorin couldn't save that screenshot.");
    // The toast reads the same as the one before, so this count is what shows that an unknown id
    // fails without opening the dialog.
    EXPECT_EQ(saver.offered.size(), 2u);
}

TEST_F(NoteScreenshotsTest, ShowLargerOpensOnTheChosenImageAmongThoseWithFiles) {
    model->setImages({MenuNoteImage{"bad", "image/jpeg", "b.jpeg", "not a picture", shotTime, std::nullopt},
                      MenuNoteImage{"one", "image/png", "1.png", "one", shotTime, std::nullopt},
                      MenuNoteImage{"two", "image/png", "2.png", "two", shotTime, std::nullopt}});
    model->showLarger("two");
    ASSERT_EQ(previewer.shown().size(), 1u);
    const auto& shown = previewer.shown()[0].files;
    // The chosen image comes first and the other follows. "bad" drops out because no PNG file can
    // be made from it.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(contents(shown[0]), "two");
    EXPECT_EQ(contents(shown[1]), "one");
    // Choosing an image that has no file opens nothing, even though others could be shown.
    model->showLarger("bad");
    EXPECT_EQ(previewer.shown().size(), 1u);
}

} // namespace
} // namespace quorin::testing
