#include "shell/sharing/ShareContent.hpp"

#include "platform/Files.hpp"
#include "shell/sharing/ShareAnchor.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <sys/stat.h>

using namespace quorin;
using namespace quorin::desktop;

namespace {

class ShareContentTest : public ::testing::Test {
  protected:
    std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    quorin::testing::TempFolder folder;
    files::PrivateTemp temp{folder.path / "private"};
};

TEST_F(ShareContentTest, ALinkAloneElseTheTextElseAFile) {
    const auto link = shareContent({"Plan", "text", "https://e.com", "Plan.md"}, temp);
    EXPECT_EQ(link, (ShareContent{"Plan", "https://e.com", std::nullopt, std::nullopt}));
    EXPECT_TRUE(shareContent({"Plan", "", std::nullopt, "Plan.md"}, temp).empty());
    EXPECT_EQ(shareContent({"Plan", "text", std::nullopt, std::nullopt}, temp),
              (ShareContent{"Plan", std::nullopt, "text", std::nullopt}));
    EXPECT_EQ(shareContent({"Plan", "text", std::nullopt, ""}, temp).file, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(temp.root() / files::shareUse));
}

TEST_F(ShareContentTest, TheFileIsMadeSafeInAFreshPrivateFolder) {
    const struct {
        const char* fileName;
        const char* written;
    } cases[] = {
        {"Q3/Plan.md", "Q3-Plan.md"},
        {"Notes.MD", "Notes.MD.md"},
        {"..", "Untitled.md"},
        {"Untitled", "Untitled.md"},
    };
    std::set<std::filesystem::path> folders;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.fileName);
        const auto content = shareContent({"", "# Plan\nwith ünïcode", std::nullopt, each.fileName}, temp);
        ASSERT_TRUE(content.file);
        EXPECT_EQ(content.file->filename(), each.written);
        EXPECT_EQ(content.file->parent_path().parent_path(), temp.root() / files::shareUse);
        EXPECT_EQ(read(*content.file), "# Plan\nwith ünïcode");
        EXPECT_EQ(content.text, "# Plan\nwith ünïcode");
        struct stat info {};
        ASSERT_EQ(::stat(content.file->c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(content.file->parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        folders.insert(content.file->parent_path());
    }
    EXPECT_EQ(folders.size(), std::size(cases));
}

TEST_F(ShareContentTest, AFileThatCannotBeWrittenLeavesTheText) {
    // The private folder's place is taken by a file.
    files::PrivateTemp blocked{folder.path / "taken"};
    { std::ofstream(folder.path / "taken") << "x"; }
    const auto content = shareContent({"Plan", "text", std::nullopt, "Plan"}, blocked);
    EXPECT_EQ(content, (ShareContent{"Plan", std::nullopt, "text", std::nullopt}));
}

TEST_F(ShareContentTest, TheMenuSharesTheFileAndTheLinkBesideIt) {
    const auto content = menuShareContent({"Plan", "text", "https://e.com/n", "Plan"}, temp);
    EXPECT_EQ(content.link, "https://e.com/n");
    EXPECT_EQ(content.text, "text");
    ASSERT_TRUE(content.file);
    EXPECT_EQ(content.file->filename(), "Plan.md");
}

TEST(ShareActions, EachActionNeedsWhatItActsOn) {
    const struct {
        const char* name;
        ShareContent content;
        std::vector<ShareAction> actions;
        std::string copied;
    } cases[] = {
        {"a link",
         {"", "https://e.com", std::nullopt, std::nullopt},
         {ShareAction::copy, ShareAction::email, ShareAction::openLink},
         "https://e.com"},
        {"a text",
         {"", std::nullopt, "text", std::nullopt},
         {ShareAction::copy, ShareAction::email, ShareAction::saveAs},
         "text"},
        {"both",
         {"", "https://e.com", "text", std::nullopt},
         {ShareAction::copy, ShareAction::email, ShareAction::openLink, ShareAction::saveAs},
         "text"},
        {"nothing", {"", std::nullopt, std::nullopt, std::nullopt}, {}, ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(shareActions(each.content), each.actions);
        EXPECT_EQ(copiedText(each.content), each.copied);
    }
}

TEST(ShareActions, TheMailAddressCarriesTheSubjectAndTheBodyEscaped) {
    EXPECT_EQ(mailtoAddress({"Q&A plan", std::nullopt, "a=b\n? #1", std::nullopt}),
              "mailto:?subject=Q%26A%20plan&body=a%3Db%0A%3F%20%231");
    EXPECT_EQ(mailtoAddress({"", "https://e.com/?x=1", "Note", std::nullopt}),
              "mailto:?subject=&body=Note%0A%0Ahttps%3A%2F%2Fe.com%2F%3Fx%3D1");
    EXPECT_EQ(mailtoAddress({"Plan", "https://e.com", std::nullopt, std::nullopt}),
              "mailto:?subject=Plan&body=https%3A%2F%2Fe.com");
}

TEST(ShareAnchor, ThePageRectangleIsZoomedElseThePointerElseTheTopRight) {
    EXPECT_EQ(shareAnchor(DesktopRect{10, 20, 30, 40}, 1.5, ViewPoint{1, 1}, 800, 600),
              (DesktopRect{15, 30, 45, 60}));
    EXPECT_EQ(shareAnchor(std::nullopt, 2, ViewPoint{100, 50}, 800, 600), (DesktopRect{100, 50, 1, 1}));
    EXPECT_EQ(shareAnchor(std::nullopt, 1, ViewPoint{900, 50}, 800, 600), (DesktopRect{740, 44, 1, 1}));
    EXPECT_EQ(shareAnchor(std::nullopt, 1, ViewPoint{-1, 50}, 800, 600), (DesktopRect{740, 44, 1, 1}));
    EXPECT_EQ(shareAnchor(std::nullopt, 1, std::nullopt, 800, 600), (DesktopRect{740, 44, 1, 1}));
}

} // namespace
