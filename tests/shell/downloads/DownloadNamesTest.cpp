/*
 * Pins down three decisions about a download: whether a response becomes one, what file name is
 * proposed, and whether a path may be written. The first two are tables of plain values. The third
 * builds real files, a folder and symlinks, because its answer depends on what is on disk.
 */
#include "shell/downloads/DownloadNames.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorin;
using namespace quorin::testing;

namespace {

// The attachment type matches in any letter case, but neither a leading space nor a shortened word
// counts; then canShow decides.
TEST(DownloadNames, AResponseTheViewCannotShowOrAnAttachmentIsDownloaded) {
    const struct {
        bool canShow;
        std::optional<std::string> disposition;
        bool download;
    } rows[] = {
        {true, std::nullopt, false},
        {false, std::nullopt, true},
        {false, "inline", true},
        {true, "Attachment; filename=a.pdf", true},
        {true, "ATTACHMENT", true},
        {true, "attachment", true},
        {true, "inline; filename=a.pdf", false},
        {true, " attachment", false},
        {true, "attach", false},
        {true, "", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shouldDownload(row.canShow, row.disposition), row.download)
            << row.canShow << " " << row.disposition.value_or("(none)");
}

TEST(DownloadNames, TheProposedNameIsTheCleanedLastComponent) {
    // Outer spaces go before leading dots, so "  ..  hidden " keeps two inner spaces. A run of
    // replaced characters gives one dash. The 200 limit counts characters, not bytes: 199 x and
    // one é make 201 bytes.
    const std::pair<std::string, std::string> rows[] = {
        {"report.pdf", "report.pdf"},
        {"../..//report.pdf", "report.pdf"},
        {"folder/report.pdf/", "report.pdf"},
        {"a:b.txt", "a-b.txt"},
        {"a\\\\b\tc\x7f::d.txt", "a-b-c-d.txt"},
        {"...hidden", "hidden"},
        {"  ..  hidden ", "  hidden"},
        {"   ", "Download"},
        {"", "Download"},
        {"...", "Download"},
        {"\xC2\xA0name\xE2\x80\x83", "name"},
        {"/", "-"},
        {std::string(300, 'x'), std::string(200, 'x')},
        {std::string(199, 'x') + "\xC3\xA9\xC3\xA9", std::string(199, 'x') + "\xC3\xA9"},
    };
    for (const auto& [suggested, proposed] : rows)
        EXPECT_EQ(downloadFileName(suggested), proposed) << suggested;
}

TEST(DownloadNames, OnlyAbsentNamesAndRegularFilesMayBeWritten) {
    TempFolder folder;
    std::ofstream(folder.path / "old.pdf") << "old";
    std::filesystem::create_directory(folder.path / "Papers");
    std::filesystem::create_symlink(folder.path / "old.pdf", folder.path / "link.pdf");
    // The link's target does not exist, yet the link itself occupies the name, so the path must
    // not pass as fresh.
    std::filesystem::create_symlink(folder.path / "missing", folder.path / "dangling.pdf");
    EXPECT_EQ(downloadDestination(folder.path / "new.pdf"), DownloadDestination::fresh);
    EXPECT_EQ(downloadDestination(folder.path / "old.pdf"), DownloadDestination::replacesFile);
    EXPECT_EQ(downloadDestination(folder.path / "Papers"), DownloadDestination::refused);
    EXPECT_EQ(downloadDestination(folder.path / "link.pdf"), DownloadDestination::refused);
    EXPECT_EQ(downloadDestination(folder.path / "dangling.pdf"), DownloadDestination::refused);
    EXPECT_EQ(downloadDestination(folder.path / "old.pdf" / "inside"), DownloadDestination::refused);
}

} // namespace
