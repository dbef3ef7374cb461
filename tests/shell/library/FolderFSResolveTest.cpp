/*
 * Checks how FolderFS maps a library path to an absolute one and refuses paths that are malformed,
 * lead outside the root or name a link. The first tests call resolve directly, and the later ones
 * go through read, write and remove. The last two use the hook at Moment::resolved to swap a
 * folder or file for a link after the check has passed but before the file work starts. The hook
 * stays set on the shared folder object until it is replaced, so it fires again for each later
 * operation that reaches that moment.
 */
#include "FolderFSFixture.hpp"

#include "shell/library/LibraryTexts.hpp"

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;
using Moment = FolderFS::Moment;

TEST_F(FolderFSTest, ResolveRefusesPathsBreakingTheRule) {
    // The empty path is refused here, although list takes it as the whole library. The error
    // carries the offending path.
    for (std::string path : {"", "/notes", "notes/", "notes//a", "notes/../a", "..", "notes\\a", "a\tb"}) {
        auto error = thrownBy([&] { folder->resolve(path); });
        EXPECT_EQ(error, LibraryError(Code::invalidPath, "Invalid library path.", path)) << path;
    }
}

TEST_F(FolderFSTest, ResolveWalksUpOverMissingFolders) {
    // Only "notes" exists. The first path has two missing folders above its file, while
    // "new/deep/x" has no existing parent below the root itself.
    fs::create_directories(root / "notes");
    EXPECT_EQ(folder->resolve("notes/a/b/c.qnote"), absolute("notes/a/b/c.qnote"));
    EXPECT_EQ(folder->resolve("new/deep/x"), absolute("new/deep/x"));
    EXPECT_EQ(folder->resolve("top.json"), absolute("top.json"));
}

TEST_F(FolderFSTest, ResolveUsesTheRootWithItsLinksResolved) {
    fs::create_symlink(root, temp / "alias");
    FolderFS viaLink(temp / "alias", cloud);
    // The result starts with the real folder, not with "alias". The comparison relies on the
    // temporary folder's own path being free of links.
    EXPECT_EQ(viaLink.resolve("notes/a.qnote"), absolute("notes/a.qnote"));
}

TEST_F(FolderFSTest, ParentLinkOutsideIsRefusedAndInsideIsAccepted) {
    fs::create_directories(root / "real");
    fs::create_directory_symlink(outside, root / "away");
    fs::create_directory_symlink(root / "real", root / "alias");

    // In the second path "away" is the nearest folder that exists, so the missing part below it
    // must not hide that it leads outside.
    for (std::string path : {"away/x.qnote", "away/missing/deeper/x.qnote"}) {
        auto error = thrownBy([&] { folder->resolve(path); });
        EXPECT_EQ(error, LibraryError(Code::invalidPath, "Outside the library.", path)) << path;
    }
    // The accepted path keeps its own spelling.
    EXPECT_EQ(folder->resolve("alias/x.qnote"), absolute("alias/x.qnote"));
    EXPECT_EQ(folder->resolve("alias/missing/x.qnote"), absolute("alias/missing/x.qnote"));
}

TEST_F(FolderFSTest, PathNamingALinkIsRefused) {
    put(outside / "target.qnote", "outside");
    fs::create_symlink(outside / "target.qnote", root / "link.qnote");
    // The target lies inside the root and does not exist, so neither its location nor its absence
    // may decide. The link itself is what gets refused.
    fs::create_symlink(root / "nowhere", root / "dangling.qnote");
    for (std::string path : {"link.qnote", "dangling.qnote"}) {
        auto error = thrownBy([&] { folder->resolve(path); });
        EXPECT_EQ(error, LibraryError(Code::invalidPath, "A link, not a file.", path)) << path;
    }
}

TEST_F(FolderFSTest, WriteToALinkFailsBeforeAnythingIsWritten) {
    put(outside / "target.qnote", "outside");
    fs::create_symlink(outside / "target.qnote", root / "link.qnote");
    // IfMatch::none() sets no condition, so the failure can only come from the link and not from
    // an etag.
    auto error = thrownBy([&] { folder->write("link.qnote", asBytes("new"), IfMatch::none()); });
    EXPECT_EQ(error, LibraryError(Code::invalidPath, "A link, not a file.", "link.qnote"));
    EXPECT_EQ(contents(outside / "target.qnote"), "outside");
    EXPECT_TRUE(fs::is_symlink(root / "link.qnote"));
    // The link is the only item in the root, so no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);

    // The two lambdas have different types, and wrapping them in std::function gives the list a
    // single element type.
    for (auto operation : {std::function<void()>([&] { folder->read("link.qnote"); }),
                           std::function<void()>([&] { folder->remove("link.qnote", std::nullopt); })})
        EXPECT_EQ(thrownBy(operation).message, "A link, not a file.");
    EXPECT_TRUE(fs::is_symlink(root / "link.qnote"));
}

TEST_F(FolderFSTest, OperationsThroughALinkInsideTheRootReachTheRealFolder) {
    fs::create_directories(root / "notes" / "real");
    fs::create_directory_symlink(root / "notes" / "real", root / "alias");

    // IfMatch::absent() requires that no such file exists yet, and the check must see through the
    // linked folder.
    auto written = folder->write("alias/a.qnote", asBytes("hello"), IfMatch::absent());
    EXPECT_FALSE(written.mismatch);
    EXPECT_EQ(contents(root / "notes" / "real" / "a.qnote"), "hello");
    auto read = folder->read("alias/a.qnote");
    ASSERT_TRUE(read);
    EXPECT_EQ(toString(read->data), "hello");
    EXPECT_EQ(read->etag, written.etag);

    // The missing folder "sub" has to be created in the real folder behind the link.
    folder->write("alias/sub/b.qnote", asBytes("deep"), IfMatch::none());
    EXPECT_EQ(contents(root / "notes" / "real" / "sub" / "b.qnote"), "deep");

    // The etag returned by the write is accepted here as the condition for the removal. Only the
    // file goes, and the linked folder stays.
    folder->remove("alias/a.qnote", written.etag);
    EXPECT_FALSE(fs::exists(root / "notes" / "real" / "a.qnote"));
    EXPECT_TRUE(fs::is_symlink(root / "alias"));
}

// A folder that passed the check is replaced by a link to the outside before the file work.
TEST_F(FolderFSTest, FolderSwappedForALinkAfterTheCheckIsNotFollowed) {
    put(outside / "a.qnote", "outside");
    put(std::string("notes/a.qnote"), "inside");
    auto swap = [&] {
        // The folder is moved aside rather than deleted, so undo can bring it back for the next
        // operation.
        fs::rename(root / "notes", root / "moved");
        fs::create_directory_symlink(outside, root / "notes");
    };
    auto undo = [&] {
        // fs::remove deletes the link itself and leaves the folder it points to alone.
        fs::remove(root / "notes");
        fs::rename(root / "moved", root / "notes");
    };
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"read", [&] { folder->read("notes/a.qnote"); }},
        {"write", [&] { folder->write("notes/a.qnote", asBytes("new"), IfMatch::none()); }},
        {"remove", [&] { folder->remove("notes/a.qnote", std::nullopt); }},
    };
    for (const auto& [name, operation] : operations) {
        // By this moment the path has been accepted, so the error below must come from the file
        // work noticing the link.
        folder->setHook([&](Moment moment) {
            if (moment == Moment::resolved) swap();
        });
        auto error = thrownBy(operation);
        EXPECT_EQ(error, LibraryError(Code::invalidPath, "A link, not a file.", "notes/a.qnote")) << name;
        folder->setHook(nullptr);
        undo();
        EXPECT_EQ(contents(outside / "a.qnote"), "outside") << name;
        // A write that followed the link could add a file outside and a removal could take one
        // away, so the count is checked besides the content.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << name;
    }
}

// The file itself is replaced by a link to an outside file after the check.
TEST_F(FolderFSTest, FileSwappedForALinkAfterTheCheckIsNotFollowed) {
    put(outside / "a.qnote", "outside");
    auto swapIn = [&] {
        folder->setHook([&](Moment moment) {
            if (moment != Moment::resolved) return;
            fs::remove(root / "a.qnote");
            fs::create_symlink(outside / "a.qnote", root / "a.qnote");
        });
    };

    put(std::string("a.qnote"), "inside");
    swapIn();
    // Unlike a swapped parent folder, a swapped file reads as not found rather than as an invalid
    // path.
    EXPECT_EQ(thrownBy([&] { folder->read("a.qnote"); }).code, Code::notFound);

    // The link must go before the next put, because std::ofstream follows links and would
    // overwrite the outside file with "inside".
    fs::remove(root / "a.qnote");
    put(std::string("a.qnote"), "inside");
    // The hook from swapIn is still set, so the file turns into a link during this call as well.
    folder->remove("a.qnote", std::nullopt);
    EXPECT_TRUE(fs::exists(outside / "a.qnote"));

    // fs::remove returns false when nothing is there, so this works whether or not the removal
    // took the link.
    fs::remove(root / "a.qnote");
    put(std::string("a.qnote"), "inside");
    folder->write("a.qnote", asBytes("new"), IfMatch::none());
    // The link itself was replaced by the new file; its old target is untouched.
    EXPECT_FALSE(fs::is_symlink(root / "a.qnote"));
    EXPECT_EQ(contents(root / "a.qnote"), "new");
    EXPECT_EQ(contents(outside / "a.qnote"), "outside");
}
