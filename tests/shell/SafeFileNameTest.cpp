/*
 * Checks how a title becomes a file name, how a number is worked into a name, and how a file is
 * written under the first name still free. The naming checks compare plain strings, while the last
 * test works in real temporary folders and reads back contents, mode bits and what became of a
 * planted link.
 */
#include "shell/SafeFileName.hpp"

#include "platform/Files.hpp"
#include "platform/PrivateTemp.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorin;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

TEST(SafeFileName, TitlesBecomeNames) {
    // Three emoji joined by two zero-width joiners: 18 bytes that must count as one character
    // against the length limit.
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // one character
    // A run of forbidden characters gives one dash ("x<>|y" becomes "x-y"), but a dash already in
    // the title is kept beside it ("a-/b" becomes "a--b"). The limit is 120 characters without the
    // extension: 119 letters plus the family make 120, so the "b" after them is dropped and the
    // emoji stays whole.
    const struct {
        std::string title;
        std::string ext;
        std::string name;
    } cases[] = {
        {"a/b:c", "md", "a-b-c.md"},
        {"x<>|y", "md", "x-y.md"},
        {"Plan: Q3", "", "Plan- Q3"},
        {"a\\b*c?d\"e", "md", "a-b-c-d-e.md"},
        {"tab\there\nand\x7f", "md", "tab-here-and-.md"},
        {std::string("nul\0byte", 8), "", "nul-byte"},
        {"a-/b", "", "a--b"},
        {"....", "md", "Untitled.md"},
        {"", "md", "Untitled.md"},
        {"   ", "", "Untitled"},
        {"  .x", "md", ".x.md"},
        {"..hidden", "", "hidden"},
        {"  ..", "", "Untitled"},
        {" . ", "md", "Untitled.md"},
        {"\xC2\xA0Note\xE3\x80\x80", "md", "Note.md"},
        {"bad \xFF byte", "", "bad \xEF\xBF\xBD byte"},
        {std::string(250, 'a'), "md", std::string(120, 'a') + ".md"},
        {std::string(119, 'a') + family + "b", "", std::string(119, 'a') + family},
        {"report.pdf", "", "report.pdf"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(safeFileName(row.title, row.ext), row.name) << row.title;
}

TEST(SafeFileName, NumbersGoBeforeTheExtension) {
    // Just the part after the last dot counts as the extension, and a leading dot does not start
    // one, so ".profile" gets its number at the end.
    EXPECT_EQ(numberedFileName("Plan.md", 2), "Plan 2.md");
    EXPECT_EQ(numberedFileName("archive.tar.gz", 3), "archive.tar 3.gz");
    EXPECT_EQ(numberedFileName("Untitled", 2), "Untitled 2");
    EXPECT_EQ(numberedFileName(".profile", 4), ".profile 4");
}

TEST(SafeFileName, AUniqueFileTakesTheFirstFreeName) {
    TempFolder temp;
    TempFolder elsewhere;
    const auto folder = files::PrivateTemp(temp.path / "tmp").freshFolder(files::quickLookUse);
    EXPECT_EQ(writeUniqueFile(folder, "a.png", asBytes("1")), folder / "a.png");
    EXPECT_EQ(writeUniqueFile(folder, "a.png", asBytes("2")), folder / "a 2.png");
    // The link dangles, so a check that follows links would report the name as free. The writer
    // has to treat the link itself as taken and go on to "a 4.png".
    fs::create_symlink(elsewhere.path / "planted", folder / "a 3.png");
    const auto third = writeUniqueFile(folder, "a.png", asBytes("3"));
    EXPECT_EQ(third, folder / "a 4.png");
    EXPECT_EQ(toString(files::readAll(folder / "a.png")), "1");
    EXPECT_EQ(toString(files::readAll(folder / "a 2.png")), "2");
    EXPECT_EQ(toString(files::readAll(third)), "3");
    EXPECT_FALSE(fs::exists(elsewhere.path / "planted"));
    struct stat info {};
    ASSERT_EQ(::stat(third.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A missing folder is reported to the caller, not mistaken for a taken name.
    EXPECT_THROW(writeUniqueFile(folder / "missing", "a.png", asBytes("x")), std::system_error);
}

} // namespace
