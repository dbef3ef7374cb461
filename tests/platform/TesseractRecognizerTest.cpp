// Tesseract reads rendered text: its words line by line, upright whatever the file's
// orientation tag says, nothing from a blank picture, and none from what is no picture.
#include "platform/TesseractRecognizer.hpp"

#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TextPictures.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto twoLines = "The quick brown fox\njumps over the lazy dog";

// Uses a new recognizer and an uncancelled token for the reading, so no state carries over between
// calls.
std::optional<std::string> readOf(const Bytes& image, bool handwriting = false) {
    TesseractRecognizer recognizer;
    return recognizer.read(image, handwriting, CancelToken());
}

TEST(TesseractRecognizer, ARenderedPictureGivesItsLines) {
    const TextPicture picture(twoLines, 900, 220);
    EXPECT_EQ(readOf(picture.png()), twoLines);
}

TEST(TesseractRecognizer, HandwritingStillReadsPrintedWords) {
    const TextPicture picture("Meet me at noon", 700, 140);
    EXPECT_EQ(readOf(picture.png(), true), "Meet me at noon");
}

TEST(TesseractRecognizer, TransparentPicturesAreReadOnWhite) {
    const TextPicture picture("Lists and reminders", 800, 140, true);
    EXPECT_EQ(readOf(picture.png()), "Lists and reminders");
}

TEST(TesseractRecognizer, TurnedFilesAreReadUprightByTheirOrientationTag) {
    const TextPicture picture(twoLines, 900, 220);
    EXPECT_EQ(readOf(picture.jpegTurned(6)), twoLines);
    EXPECT_EQ(readOf(picture.jpegTurned(8)), twoLines);
    EXPECT_EQ(readOf(picture.pngTurned(6)), twoLines);
    // The control case: the same turn without a tag must not give the text, which shows that the
    // tag is what sets the others upright.
    EXPECT_NE(readOf(picture.jpegTurnedUntagged(6)), twoLines);
}

// An empty string means the picture was read and held no words; nullopt is kept for input that
// could not be read.
TEST(TesseractRecognizer, ABlankPictureGivesTheEmptyText) {
    const TextPicture picture("", 400, 300);
    EXPECT_EQ(readOf(picture.png()), "");
}

TEST(TesseractRecognizer, BytesThatAreNoPictureGiveNone) {
    EXPECT_EQ(readOf(toBytes("These are the words of a note, not a picture.")), std::nullopt);
    auto broken = TextPicture(twoLines, 900, 220).png();
    // The first 12 bytes stay, which covers the eight-byte PNG signature, so the data still looks
    // like a PNG at its start but has no usable header behind it.
    std::fill(broken.begin() + 12, broken.end(), 0x7f);
    EXPECT_EQ(readOf(broken), std::nullopt);
    EXPECT_EQ(readOf({}), std::nullopt);
}

TEST(TesseractRecognizer, ACancelledReadingGivesNone) {
    const TextPicture small(twoLines, 900, 220);
    TesseractRecognizer recognizer;
    CancelToken stop;
    stop.cancel();
    // The picture is readable, so the missing result comes from the token, which was cancelled
    // before the call.
    EXPECT_EQ(recognizer.read(small.png(), false, stop), std::nullopt);

    // A page of text takes Tesseract a while; the token stops it part-way.
    std::string page;
    for (int line = 0; line < 60; ++line)
        page += "Line " + std::to_string(line) + " of a long page of notes to be read\n";
    const TextPicture large(page, 1400, 3000);
    CancelToken later;
    // The thread cancels its own copy of the token, so copies must share their state for the
    // reading to notice. The page has to be large enough for the reading to outlast the 300 ms.
    std::thread canceller([later]() mutable {
        std::this_thread::sleep_for(300ms);
        later.cancel();
    });
    EXPECT_EQ(recognizer.read(large.png(), false, later), std::nullopt);
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // the scope closes.
    canceller.join();
}

TEST(TesseractRecognizer, ItsModuleIsFoundBesideTheProgramsFolder) {
    const auto module = programModule(textRecognitionModuleName);
    EXPECT_EQ(module.parent_path().filename(), "quorin");
    EXPECT_TRUE(std::filesystem::is_regular_file(module)) << module;
}

// Without a module that opens, a reading fails as any other would, every time, and the reason
// is logged once, without the module's path.
TEST(TesseractRecognizer, AModuleThatDoesNotOpenGivesNone) {
    const TempFolder folder;
    std::ofstream(folder.path / textRecognitionModuleName) << "not a shared object";
    const TextPicture picture(twoLines, 900, 220);
    // Three ways to fail: an empty path, a file that does not exist, and a file that exists but
    // cannot be loaded.
    for (const auto& module :
         {std::filesystem::path(), folder.path / "missing.so", folder.path / textRecognitionModuleName}) {
        // Created anew for each module, so the single expected message covers both readings by
        // this one recognizer.
        const LogCapture log;
        TesseractRecognizer recognizer(module);
        EXPECT_EQ(recognizer.read(picture.png(), false, CancelToken()), std::nullopt) << module;
        EXPECT_EQ(recognizer.read(picture.png(), true, CancelToken()), std::nullopt) << module;
        EXPECT_EQ(log.messages(), std::vector<std::string>{"text recognition is unavailable: <private>"})
            << module;
    }
}

} // namespace
