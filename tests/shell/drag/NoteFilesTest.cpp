/*
 * Covers the steps that turn a page's answer into files: picking usable attachments from the JSON,
 * resolving their paths inside a staging folder, giving notes distinct names, and writing it all.
 * The first steps work on plain values, while writeNoteFiles is checked on a real temporary
 * folder. Bad attachments are skipped without failing the note, but a folder that cannot be made
 * raises an error.
 */
#include "shell/drag/NoteFiles.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::drag;
using json::Json;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& path) {
    return toString(files::readAll(path));
}

TEST(NoteFiles, AttachmentPathsAreKeptOnlyInsideTheFolder) {
    const fs::path base = "/staging/drag";
    // No resolved path means refusal. A path has 1 to 8 pieces and at most 200 characters. Pieces
    // are judged as written, not normalised, so "a/../x" is refused although it would end up
    // inside the base.
    const struct {
        std::string path;
        std::optional<fs::path> resolved;
    } cases[] = {
        {"img/a.png", base / "img" / "a.png"},
        {"Plan- Q3 files/a.png", base / "Plan- Q3 files" / "a.png"},
        {"a.png", base / "a.png"},
        {"1/2/3/4/5/6/7/8", base / "1/2/3/4/5/6/7/8"},
        {std::string(200, 'p'), base / std::string(200, 'p')},
        {"/etc/x", std::nullopt},
        {"../x", std::nullopt},
        {"a/../x", std::nullopt},
        {"a//b", std::nullopt},
        {"a/", std::nullopt},
        {"./a", std::nullopt},
        {"", std::nullopt},
        {"1/2/3/4/5/6/7/8/9", std::nullopt},
        {"c:x", std::nullopt},
        {"tab\there", std::nullopt},
        {"back\\slash", std::nullopt},
        {std::string(201, 'p'), std::nullopt},
        {"bad\xFFpiece", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(resolveAttachmentURL(row.path, base), row.resolved) << row.path;
}

TEST(NoteFiles, OnlyWellFormedAttachmentsAreTaken) {
    // Empty data is valid and gives an empty file, as for d.png, whereas c.png has no data at all
    // and is dropped. One bad entry does not spoil the others.
    const Json answer{{"text", "body"},
                      {"files",
                       {{{"path", "a.png"}, {"data", base64::encode(asBytes("png"))}},
                        {{"path", "b.png"}, {"data", "not base64!"}},
                        {{"path", 7}, {"data", base64::encode(asBytes("x"))}},
                        {{"path", "c.png"}},
                        "not an object",
                        {{"path", "d.png"}, {"data", ""}}}}};
    EXPECT_EQ(attachmentsOf(answer),
              (std::vector<Attachment>{{"a.png", toBytes("png")}, {"d.png", Bytes{}}}));
    EXPECT_TRUE(attachmentsOf(Json{{"text", "x"}, {"files", "a.png"}}).empty());
    EXPECT_TRUE(attachmentsOf(Json{{"text", "x"}}).empty());
}

TEST(NoteFiles, NamesAreMadeUniqueAndGiveTheirAttachmentFolders) {
    const std::vector<std::string> names{"Plan.md", "Plan.md", "Other.md", "Plan.md", "Plan 2.md"};
    const auto given = uniqueNames(names);
    // Names are settled in order against those already given. The fourth finds "Plan 2.md" taken
    // and becomes "Plan 3.md"; the last one asks for "Plan 2.md" itself and becomes "Plan 2 2.md".
    EXPECT_EQ(given,
              (std::vector<std::string>{"Plan.md", "Plan 2.md", "Other.md", "Plan 3.md", "Plan 2 2.md"}));
    EXPECT_EQ(attachmentFolderName("Plan- Q3.md"), "Plan- Q3 files");
    EXPECT_EQ(attachmentFolderName("Plan 2.md"), "Plan 2 files");
}

TEST(NoteFiles, TheNoteAndItsAttachmentsAreWrittenAndListedOnce) {
    TempFolder temp;
    const std::vector<Attachment> files{{"Plan files/a.png", toBytes("A")},
                                        {"Plan files/sub/b.png", toBytes("B")},
                                        {"../escape", toBytes("no")},
                                        {"loose.txt", toBytes("L")},
                                        {"Plan.md", toBytes("would replace the note")}};
    const auto entries = writeNoteFiles("# Plan", files, temp.path, "Plan.md");
    // The result lists top-level entries, the note first: "Plan files" appears once for its two
    // files. The escaping path and the attachment named like the note are left out.
    EXPECT_EQ(entries, (std::vector<fs::path>{temp.path / "Plan.md", temp.path / "Plan files",
                                              temp.path / "loose.txt"}));
    EXPECT_EQ(read(temp.path / "Plan.md"), "# Plan");
    EXPECT_EQ(read(temp.path / "Plan files" / "a.png"), "A");
    EXPECT_EQ(read(temp.path / "Plan files" / "sub" / "b.png"), "B");
    EXPECT_FALSE(fs::exists(temp.path.parent_path() / "escape"));
}

TEST(NoteFiles, TwoNotesOfOneNameNeverOverwriteEachOther) {
    TempFolder temp;
    const std::vector<Attachment> first{{"img/a.png", toBytes("first")}};
    const std::vector<Attachment> second{{"img/a.png", toBytes("second")}};
    const auto one = writeNoteFiles("one", first, temp.path, "Plan.md");
    const auto two = writeNoteFiles("two", second, temp.path, "Plan.md");
    EXPECT_EQ(one, (std::vector<fs::path>{temp.path / "Plan.md", temp.path / "img"}));
    // The note moves to a free name, but an attachment does not: img/a.png exists already, so the
    // second one is skipped and its folder is not listed for this note.
    EXPECT_EQ(two, std::vector<fs::path>{temp.path / "Plan 2.md"});
    EXPECT_EQ(read(temp.path / "Plan.md"), "one");
    EXPECT_EQ(read(temp.path / "Plan 2.md"), "two");
    EXPECT_EQ(read(temp.path / "img" / "a.png"), "first");
}

TEST(NoteFiles, SixHundredAttachmentsWriteTheFirstFiveHundred) {
    TempFolder temp;
    std::vector<Attachment> files;
    for (int at = 0; at < 600; ++at)
        files.push_back({"files/" + std::to_string(at) + ".bin", toBytes("x")});
    writeNoteFiles("text", files, temp.path, "Many.md");
    EXPECT_EQ(read(temp.path / "Many.md"), "text");
    // Indexes start at 0, so the 500th attachment is 499.bin. The note itself does not use up one
    // of the 500.
    EXPECT_TRUE(fs::exists(temp.path / "files" / "499.bin"));
    EXPECT_FALSE(fs::exists(temp.path / "files" / "500.bin"));
    std::size_t written = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path / "files"))
        ++written;
    EXPECT_EQ(written, 500u);
}

TEST(NoteFiles, AFolderThatCannotBeMadeFailsTheNote) {
    TempFolder temp;
    const std::vector<Attachment> files{{"taken/a.png", toBytes("A")}};
    // A regular file holds the name the attachment needs for its folder, so creating that folder
    // fails.
    files::writeAtomic(temp.path / "taken", asBytes("a file, not a folder"));
    EXPECT_THROW(writeNoteFiles("text", files, temp.path, "Note.md"), std::system_error);
    // The note is written before its attachments and stays on disk when the call throws.
    EXPECT_EQ(read(temp.path / "Note.md"), "text");
}

} // namespace
