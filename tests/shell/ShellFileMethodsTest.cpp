/*
 * Checks the shell call that saves bytes from the page to a file the user picks. Calls go through
 * a real router, while a scripted saver stands in for the panel: it hands out the paths in
 * `answers` and records the names it was offered. The bytes are checked before the panel opens and
 * written after it closes. The reply is true once the file is written and false after a cancel or
 * a failed write; unusable bytes or a missing saver raise an error.
 */
#include "shell/ShellFileMethods.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/shell/ShellCallTesting.hpp"
#include "tests/support/ScriptedFileSaver.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorin;
using json::Json;
using quorin::testing::ScriptedFileSaver;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

TEST(SuggestedSaveName, CleansTheNameForThePanel) {
    // These rules are looser than those of safeFileName: each slash gives its own dash ("//"
    // becomes "--"), and a backslash or star is kept. The limit is again 120 characters, and a
    // letter with its combining accent counts as one, so 119 letters plus the accented "e" fill it
    // and the "z" is dropped.
    const struct {
        std::string name;
        std::string suggested;
    } cases[] = {
        {"Q3/Plan: notes", "Q3-Plan- notes"},
        {"report.pdf", "report.pdf"},
        {"  \n name\t ", "name"},
        {"   ", "Quorin export"},
        {"", "Quorin export"},
        {"//", "--"},
        {"a\\b*c", "a\\b*c"},
        {std::string(200, 'x'), std::string(120, 'x')},
        {std::string(119, 'x') + "e\xCC\x81" + "z", std::string(119, 'x') + "e\xCC\x81"},
        {"bad \xFF", "bad \xEF\xBF\xBD"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(suggestedSaveName(row.name), row.suggested) << row.name;
}

class FilesSaveTest : public ::testing::Test {
  protected:
    Json save(const Json& options) {
        return quorin::testing::runShellCall(main, services(), "filesSave", options);
    }
    BridgeError saveFails(const Json& options) {
        return quorin::testing::shellCallFailure(main, services(), "filesSave", options);
    }
    // Built afresh for each call, so a test that clears `saver` changes what the next call sees.
    ShellServices services() {
        ShellServices made{main, nullptr, nullptr, nullptr};
        made.fileSaver = saver;
        return made;
    }

    ManualRunLoop main;
    std::shared_ptr<ScriptedFileSaver> saver = std::make_shared<ScriptedFileSaver>();
    TempFolder folder;
    const std::string bytes = base64::encode(asBytes("# Plan\n"));
};

TEST_F(FilesSaveTest, TheBytesGoWhereTheUserChose) {
    const auto file = folder.path / "Plan.md";
    saver->answers.push_back(file);
    EXPECT_EQ(save({{"name", "Q3/Plan: notes"}, {"bytes", bytes}}), (Json{{"value", true}}));
    // Only the suggestion is cleaned. The file itself goes to the exact path the panel returned.
    EXPECT_EQ(saver->offeredNames, std::vector<std::string>{"Q3-Plan- notes"});
    EXPECT_EQ(toString(files::readAll(file)), "# Plan\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // A saved export is an ordinary file that others may read, unlike the 0600 files that
    // writeUniqueFile makes.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FilesSaveTest, WithoutANameTheExportIsOffered) {
    // No answer is scripted, so the saver behaves like a cancelled panel and the reply is false. A
    // name of the wrong type is treated as missing, not as an error.
    for (const auto& options :
         {Json{{"bytes", bytes}}, Json{{"bytes", bytes}, {"name", 7}}, Json{{"bytes", bytes}, {"name", " "}}})
        EXPECT_EQ(save(options), (Json{{"value", false}})) << options.dump();
    EXPECT_EQ(saver->offeredNames, (std::vector<std::string>(3, "Quorin export")));
}

TEST_F(FilesSaveTest, WithoutUsableBytesNoPanelOpens) {
    // Decoding is strict: a data URL prefix is refused, and so is a line break inside text that
    // would otherwise decode to "# Plan".
    for (const auto& options :
         {Json::object(), Json{{"bytes", 12}}, Json{{"bytes", "not base64!"}},
          Json{{"bytes", "data:text/plain;base64," + bytes}}, Json{{"bytes", "IyBQ\nbGFu"}}}) {
        const auto error = saveFails(options);
        EXPECT_EQ(error.code, "invalid_argument") << options.dump();
        EXPECT_EQ(error.message, "Bytes are needed.") << options.dump();
    }
    // The user must not be asked for a place when there is nothing to write.
    EXPECT_TRUE(saver->offeredNames.empty());
}

TEST_F(FilesSaveTest, ACancelledPanelWritesNothing) {
    saver->answers.push_back(std::nullopt);
    EXPECT_EQ(save({{"name", "Plan"}, {"bytes", bytes}}), (Json{{"value", false}}));
    EXPECT_TRUE(fs::is_empty(folder.path));
}

TEST_F(FilesSaveTest, AChosenFileIsReplacedWholeAndALinkIsReplacedNotFollowed) {
    const auto file = folder.path / "Plan.md";
    // The old text is longer than the new one, so writing over it without cutting it off would
    // leave a tail.
    files::writeAtomic(file, asBytes("an older and longer text"), 0644);
    saver->answers.push_back(file);
    EXPECT_EQ(save({{"bytes", bytes}}), (Json{{"value", true}}));
    EXPECT_EQ(toString(files::readAll(file)), "# Plan\n");

    TempFolder elsewhere;
    const auto target = elsewhere.path / "kept.md";
    files::writeAtomic(target, asBytes("kept"));
    fs::create_symlink(target, folder.path / "link.md");
    saver->answers.push_back(folder.path / "link.md");
    EXPECT_EQ(save({{"bytes", bytes}}), (Json{{"value", true}}));
    // The link's target lies in another folder and must keep its contents; the link itself gives
    // way to a regular file.
    EXPECT_EQ(toString(files::readAll(target)), "kept");
    EXPECT_FALSE(fs::is_symlink(folder.path / "link.md"));
    EXPECT_EQ(toString(files::readAll(folder.path / "link.md")), "# Plan\n");
}

TEST_F(FilesSaveTest, AFailedWriteAnswersFalse) {
    fs::create_directory(folder.path / "Folder");
    // Two ways to fail: a parent folder that doesn't exist, and a folder standing where the file
    // should go.
    saver->answers.push_back(folder.path / "missing" / "Plan.md");
    saver->answers.push_back(folder.path / "Folder");
    EXPECT_EQ(save({{"bytes", bytes}}), (Json{{"value", false}}));
    EXPECT_EQ(save({{"bytes", bytes}}), (Json{{"value", false}}));
    // A missing parent is not created on the user's behalf, and the next checks show that the
    // existing folder is neither replaced nor left with a stray file inside.
    EXPECT_FALSE(fs::exists(folder.path / "missing"));
    EXPECT_TRUE(fs::is_directory(folder.path / "Folder"));
    EXPECT_TRUE(fs::is_empty(folder.path / "Folder"));
}

TEST_F(FilesSaveTest, WithoutASavePanelTheMethodIsNotInThisBuild) {
    saver = nullptr;
    // The bytes are valid here, so the missing saver alone causes the error.
    EXPECT_EQ(saveFails({{"bytes", bytes}}).code, "unavailable");
}

} // namespace
