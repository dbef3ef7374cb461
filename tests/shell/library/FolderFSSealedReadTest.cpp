// Reading files whose bytes prove themselves whole: one pass where it can, and otherwise the
// answer an ordinary read gives, opened.
#include "FolderFSFixture.hpp"

#include <variant>

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;
using Moment = FolderFS::Moment;

namespace {

using Outcome = std::variant<LibraryError, std::optional<ReadResult>>;

// Turns a read into a value, so that a thrown LibraryError can be compared like any result.
// Another exception type is not caught here and fails the test that called it.
template <class Read> Outcome outcomeOf(Read&& read) {
    try {
        return read();
    } catch (const LibraryError& error) {
        return error;
    }
}

// One string carries everything compared: an error's code and message, or the bytes and etag, or
// the word nothing for an empty optional. A single string comparison then covers all three
// outcomes and prints readably when it fails. An error's path is not part of the text.
std::string describe(const Outcome& outcome) {
    if (auto* error = std::get_if<LibraryError>(&outcome))
        return "error " + std::string(LibraryError::rawValue(error->code)) + " " + error->message;
    const auto& read = std::get<std::optional<ReadResult>>(outcome);
    return read ? "bytes \"" + toString(read->data) + "\" etag " + read->etag : "nothing";
}

} // namespace

// Every layout gives what read gives: the same bytes and etag, the same error, the same
// download request; open sees the bytes it accepts before they are handed back.
TEST_F(FolderFSTest, SealedReadAnswersAsReadDoes) {
    struct Case {
        std::string name;
        std::string path;
        std::function<void()> layout;
    };
    // The layouts are stored, not run: each one builds its files later, once the loop has emptied
    // both folders.
    const Case cases[] = {
        {"a file", "notes/a.qnote", [&] { put(std::string("notes/a.qnote"), "sealed"); }},
        {"an empty file", "notes/a.qnote", [&] { put(std::string("notes/a.qnote"), ""); }},
        {"a file below a link inside the library", "alias/a.qnote",
         [&] {
             put(std::string("real/a.qnote"), "through the link");
             fs::create_directory_symlink(root / "real", root / "alias");
         }},
        {"a link to a file outside", "notes/a.qnote",
         [&] {
             put(outside / "a.qnote", "outside");
             fs::create_directories(root / "notes");
             fs::create_symlink(outside / "a.qnote", root / "notes" / "a.qnote");
         }},
        {"a folder link leading outside", "away/a.qnote",
         [&] {
             put(outside / "a.qnote", "outside");
             fs::create_directory_symlink(outside, root / "away");
         }},
        {"nothing", "notes/a.qnote", [] {}},
        {"a folder", "notes/a.qnote", [&] { fs::create_directories(root / "notes" / "a.qnote"); }},
        {"a placeholder", "notes/a.qnote", [&] { put(std::string("notes/.a.qnote.icloud")); }},
        {"a file only in the cloud", "notes/a.qnote",
         [&] {
             put(std::string("notes/a.qnote"), "stale");
             cloud->setStatus(absolute("notes/a.qnote"),
                              {.downloaded = false, .hasConflicts = false, .cloudItem = true});
         }},
        {"an invalid path", "notes/../a.qnote", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are rebuilt because the cases share paths, and a leftover link or file
        // would change what the next one sees. The cloud status is reset too, since it lives in
        // the cloud object and not on disk.
        fs::remove_all(root);
        fs::remove_all(outside);
        fs::create_directories(root);
        fs::create_directories(outside);
        cloud->setStatus(absolute("notes/a.qnote"), {});
        c.layout();
        // Cleared after the layout and again between the two reads, so that each list of download
        // requests belongs to exactly one read.
        cloud->clearRecords();
        auto expected = outcomeOf([&] { return folder->read(c.path); });
        auto expectedDownloads = cloud->downloadRequests();
        cloud->clearRecords();

        std::vector<std::string> opened;
        auto got = outcomeOf([&] {
            return folder->readSealed(c.path, [&](Bytes& bytes) { opened.push_back(toString(bytes)); });
        });
        EXPECT_EQ(describe(got), describe(expected));
        EXPECT_EQ(cloud->downloadRequests(), expectedDownloads);
        auto* read = std::get_if<std::optional<ReadResult>>(&got);
        bool gaveBytes = read && *read;
        // When bytes come back, open must have run exactly once, on those very bytes. For an error
        // or for nothing read is null or empty, and open must not have run at all.
        EXPECT_EQ(opened, gaveBytes ? std::vector{toString((*read)->data)} : std::vector<std::string>{});
    }
}

// Bytes that do not open on the single pass, because the file changed under it or is damaged,
// are read again the ordinary way; what open throws then is the caller's answer.
TEST_F(FolderFSTest, SealedReadThatDoesNotOpenIsReadAgain) {
    put(std::string("a.qnote"), "torn");
    bool changed = false;
    // Acts on the first betweenReads moment and then stays quiet, so the second reading finds a
    // settled file. The rename puts a different file at the path instead of altering the one being
    // read.
    folder->setHook([&](Moment moment) {
        if (moment != Moment::betweenReads || changed) return;
        changed = true;
        put(std::string("b.qnote"), "whole");
        fs::rename(root / "b.qnote", root / "a.qnote");
    });
    std::vector<std::string> opened;
    auto onlyWhole = [&](Bytes& bytes) {
        opened.push_back(toString(bytes));
        if (toString(bytes) != "whole") throw LibraryError(Code::unreadable, "does not open", "a.qnote");
    };
    auto result = folder->readSealed("a.qnote", onlyWhole);
    ASSERT_TRUE(result);
    EXPECT_EQ(toString(result->data), "whole");
    EXPECT_EQ(result->etag, etagOf("a.qnote"));
    // The torn bytes were offered first and refused; the refusal did not reach the caller, because
    // the second reading opened.
    EXPECT_EQ(opened, (std::vector<std::string>{"torn", "whole"}));

    folder->setHook(nullptr);
    put(std::string("a.qnote"), "damaged");
    opened.clear();
    // Now nothing changes on disk, so the second reading offers the same bytes and is refused
    // again. That second throw is what the caller gets.
    EXPECT_EQ(thrownBy([&] { folder->readSealed("a.qnote", onlyWhole); }),
              LibraryError(Code::unreadable, "does not open", "a.qnote"));
    EXPECT_EQ(opened, (std::vector<std::string>{"damaged", "damaged"}));
}
