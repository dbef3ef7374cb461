/*
 * Moves an opened library from one folder to another and checks what is left on disk, in the
 * stored choice and in the running service. A typical test writes a library, starts the service
 * with setup.start(), asks for a move with jobs.requestMove() and then compares whole directory
 * trees and the stored JSON. The stored "move" entry ties the cases together: it is written before
 * copying begins, survives a failure, and lets a later start or request finish the job. Hooks on
 * the folder, the sleeper and the cloud double change files at a chosen moment, so failures happen
 * at the same point in each run.
 */
#include "LibraryServiceFixture.hpp"

#include "shell/library/EncryptedFS.hpp"

#include <sys/stat.h>

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;
using namespace std::chrono_literals;

namespace {

using Files = std::map<std::string, std::string>;

// The two ids differ in the last digit, so the first note sorts before the second. The test of a
// move cut short depends on this order: it waits for the first note to be copied before it blocks
// the second.
const std::string firstNote = "notes/01HK153X000000000000000001.qnote";
const std::string secondNote = "notes/01HK153X000000000000000002.qnote";

// In listing order: the attachment and the version come before the notes.
const Files libraryContent = {
    {"files/aa/" + std::string(64, 'a'), "attachment bytes"},
    {"history/01HK153X000000000000000001/1704067200000.qver", R"({"body":"older"})"},
    {firstNote, R"({"id":"01HK153X000000000000000001"})"},
    {secondNote, R"({"id":"01HK153X000000000000000002"})"},
};

// The errors are compared as whole values, so a changed message fails a test just as a changed
// code does.
const LibraryError notSetUp(Code::notSetUp, "No library has been set up on this device.");
const LibraryError libraryUnreachable(Code::unavailable, "The library can't be reached right now.");
const LibraryError intoItself(Code::invalidArgument,
                              "A library can't move into itself or into a folder that holds it.");

// Adds a move target to the shared library fixture, with helpers that turn a folder tree into a
// map so that two places can be compared in one expectation.
class LibraryMoveTest : public LibraryPartsTest {
  protected:
    // The target exists before a test begins, because a chosen folder that can't be reached is a
    // failure of its own, tested further down.
    LibraryMoveTest() {
        chosen = temp / "Moved";
        fs::create_directories(chosen);
    }

    // A fresh start for the next case of a table: no choice, no library, an empty target.
    void reset() {
        // Other folders a test made below temp stay where they are; these three hold the state
        // that decides how the next start behaves.
        for (const auto& folder : {data, deviceFolder, chosen})
            fs::remove_all(folder);
        fs::create_directories(chosen);
        // Comes last so that the relaunched service meets the emptied folders and keeps nothing of
        // the previous case in memory.
        relaunch();
    }
    // The device library with a few files, opened by the service.
    std::string openPlainLibrary() {
        auto id = plainDeviceLibrary();
        // The files are in place before the start, so the service opens a library that already
        // holds them.
        putFiles(deviceFolder, libraryContent);
        on([&] { parts->setup.start(); });
        return id;
    }
    // Makes missing parent folders and replaces the content of a file that is already there.
    // Binary mode keeps the bytes exactly as given, which the later comparisons need.
    static void putFiles(const fs::path& root, const Files& content) {
        for (const auto& [path, text] : content) {
            fs::create_directories((root / path).parent_path());
            std::ofstream(root / path, std::ios::binary) << text;
        }
    }
    // Every file below root by relative path, without the host's temporary files.
    static Files filesUnder(const fs::path& root) {
        Files found;
        // A folder that doesn't exist counts as empty; without this check the iterator would
        // throw.
        if (!fs::exists(root)) return found;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            auto relative = fs::relative(item.path(), root).string();
            // The prefix is tested on the path relative to root, so it matches names at the top of
            // root: ".quorin-x" is left out, while "notes/.quorin-x" would be listed.
            if (item.is_regular_file() && !relative.starts_with(".quorin"))
                found[relative] = contents(item.path());
        }
        return found;
    }
    // The manifest is written by the fixture and isn't part of libraryContent, so it has to go
    // before the two are compared. The map is taken by value, and the caller's own stays whole.
    static Files withoutManifest(Files found) {
        found.erase("quorin-library.json");
        return found;
    }
    // Tells whether a file is still the same one on disk, which its content alone can't show. If
    // stat fails the expectation fails too, and the zeroed struct gives 0.
    static ino_t inode(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    }
    // A bookmark here is the path's text in base64. Links are not resolved, so a link and the
    // folder it points to have different bookmarks.
    static std::string bookmarkOf(const fs::path& folder) { return base64::encode(asBytes(folder.string())); }
    // The "move" entry expected in the stored choice while a move to this folder is still pending.
    json::Json moveRecord(const fs::path& folder) const {
        return {{"kind", "folder"}, {"bookmark", bookmarkOf(folder)}};
    }
    void setNotDownloaded(const fs::path& file, bool notDownloaded) {
        // The first and the last flag are always opposites: a file still in the cloud gets {false,
        // false, true}, one that is here gets {true, false, false}.
        cloud->setStatus(file.string(), {!notDownloaded, false, notDownloaded});
    }

    // The usual target of a move, outside the device library's folder.
    fs::path chosen;
};

TEST_F(LibraryMoveTest, MovesEveryFileAndThenSwitchesToTheNewPlace) {
    auto id = plainDeviceLibrary();
    // A pending encryption job is stored beforehand to show that the move carries unrelated
    // entries over to the new choice.
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", id}, {"encryptionJob", "decrypt"}});
    putFiles(deviceFolder, libraryContent);
    on([&] { parts->setup.start(); });
    // Taken after the start and with the manifest included, so it is exactly what the move has to
    // reproduce.
    auto before = filesUnder(deviceFolder);

    auto description = on([&] { return parts->jobs.requestMove("folder", chosen); });
    EXPECT_EQ(description.kind, "folder");
    EXPECT_EQ(description.displayPath, chosen.string());
    EXPECT_EQ(description.available, true);
    EXPECT_EQ(filesUnder(chosen), before);
    // Comparing with the written content as well guards against both trees lacking the same file.
    EXPECT_EQ(withoutManifest(filesUnder(chosen)), libraryContent);
    EXPECT_EQ(filesUnder(deviceFolder), before) << "the old place keeps every file";
    // Whole equality also proves that no "move" entry is left behind once the switch is made.
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1},
                                        {"kind", "folder"},
                                        {"libraryId", id},
                                        {"bookmark", bookmarkOf(chosen)},
                                        {"encryptionJob", "decrypt"}}));

    // The library now works from its new place.
    EXPECT_EQ(parts->open.base()->root(), chosen);
    // A write after the move shows which folder the service really uses: the new note must appear
    // in the target and not in the old place.
    on([&] {
        parts->files.writeFile("notes/01HK153X000000000000000003.qnote", asBytes("{}"), IfMatch::absent());
    });
    EXPECT_TRUE(fs::exists(chosen / "notes/01HK153X000000000000000003.qnote"));
    EXPECT_FALSE(fs::exists(deviceFolder / "notes/01HK153X000000000000000003.qnote"));
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(firstNote); })->data),
              libraryContent.at(firstNote));
}

// These refusals come before the move is stored, so neither the stored choice nor a single file
// may change. A target that holds another library is different: that refusal leaves the move
// recorded.
TEST_F(LibraryMoveTest, RequestsRefusedBeforeAnythingIsRecorded) {
    // Lies inside the device folder, so a library living here would have to move into its own
    // parent.
    auto nested = deviceFolder / "nested";
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::string kind;
        // Empty for kinds that need no folder, and for the case where a folder is needed but none
        // was given.
        std::optional<fs::path> chosen;
        LibraryError error;
    };
    const std::vector<Case> cases = {
        {"no library", [&] { on([&] { parts->setup.start(); }); }, "folder", chosen, notSetUp},
        {"manifest missing",
         [&] {
             // The choice is stored but the manifest is gone, so the answer is that the library
             // can't be reached, not that none was set up.
             plainDeviceLibrary();
             fs::remove(deviceFolder / "quorin-library.json");
             on([&] { parts->setup.start(); });
         },
         "folder", chosen, libraryUnreachable},
        {"into a folder of the library", [&] { openPlainLibrary(); }, "folder", deviceFolder / "notes",
         intoItself},
        {"into an empty folder of the library",
         [&] {
             // An empty folder holds none of the library's files, so the refusal has to come from
             // where the folder lies and not from what is in it.
             openPlainLibrary();
             fs::create_directories(deviceFolder / "empty");
         },
         "folder", deviceFolder / "empty", intoItself},
        {"into the folder that holds it",
         [&] {
             // The library is stored as a folder at deviceFolder/nested, and moving it to "device"
             // would aim at deviceFolder, which holds it.
             auto id = makeId(clock.wallNow());
             putManifest(nested, newManifest(id));
             putStored({{"v", 1}, {"kind", "folder"}, {"libraryId", id}, {"bookmark", bookmarkOf(nested)}});
             on([&] { parts->setup.start(); });
         },
         "device", std::nullopt, intoItself},
        {"to iCloud", [&] { openPlainLibrary(); }, "icloud", std::nullopt,
         LibraryError(Code::unavailable, "iCloud Drive isn't available on Linux.", "signed_out")},
        {"to no folder", [&] { openPlainLibrary(); }, "folder", std::nullopt,
         LibraryError(Code::invalidArgument, "No folder was chosen.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.setUp();
        // In the first case nothing has been stored yet, and the missing file is compared as empty
        // text.
        auto stored = fs::exists(storedFile()) ? contents(storedFile()) : "";
        // Covers all of temp, so a stray copy made anywhere below it would show up.
        auto folders = filesUnder(temp);

        EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.requestMove(c.kind, c.chosen); }); }), c.error);
        EXPECT_EQ(fs::exists(storedFile()) ? contents(storedFile()) : "", stored);
        EXPECT_EQ(filesUnder(temp), folders) << "nothing was copied";
    }
}

// The target is reached through a link but is the same folder, so there is nothing to copy. The
// kind and the bookmark change, and the rest of the stored choice must stay.
TEST_F(LibraryMoveTest, MovingToTheFolderItAlreadyLivesInOnlyChangesTheChoice) {
    auto id = plainDeviceLibrary();
    putFiles(deviceFolder, libraryContent);
    // Never created, so the pending move to it can't succeed at the start and is still recorded
    // when the request comes.
    auto unreachable = temp / "gone";
    json::Json pendingMove = moveRecord(unreachable);
    putStored({{"v", 1},
               {"kind", "device"},
               {"libraryId", id},
               {"move", pendingMove},
               {"encryptionJob", "decrypt"}});
    on([&] { parts->setup.start(); });
    // The path differs from the library's own while the folder is the same, so comparing the path
    // text would not be enough to notice it.
    auto link = temp / "link";
    fs::create_directory_symlink(deviceFolder, link);
    auto folders = filesUnder(home);

    auto description = on([&] { return parts->jobs.requestMove("folder", link); });
    EXPECT_EQ(description.available, true);
    // The bookmark is that of the link as it was chosen, not of the folder behind it, and the
    // older pending move is kept beside it.
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1},
                                        {"kind", "folder"},
                                        {"libraryId", id},
                                        {"bookmark", bookmarkOf(link)},
                                        {"move", pendingMove},
                                        {"encryptionJob", "decrypt"}}));
    EXPECT_EQ(filesUnder(home), folders) << "nothing was copied";
    EXPECT_EQ(filesUnder(chosen), Files());
    EXPECT_FALSE(fs::exists(unreachable));
}

TEST_F(LibraryMoveTest, AMoveCutShortIsFinishedAtTheNextStartCopyingOnlyWhatDiffers) {
    auto id = openPlainLibrary();
    // A folder put where the second note should go, once the first is copied, stops the
    // copy part-way.
    parts->open.base()->setHook([&](FolderFS::Moment) {
        // The hook may run many times; making a folder that already exists does nothing, so the
        // repeats do no harm.
        if (fs::exists(chosen / firstNote)) fs::create_directories(chosen / secondNote);
    });
    EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.requestMove("folder", chosen); }); }).code, Code::io);

    // The target is on record although the copy failed, and this is what the next start picks up.
    // The kind is still "device" because the switch comes after the copy is complete.
    EXPECT_EQ(storedJson()["move"], moveRecord(chosen));
    EXPECT_EQ(storedJson()["kind"], "device");
    EXPECT_EQ(parts->open.base()->root(), deviceFolder) << "the library stays open at its old place";
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(firstNote); })->data),
              libraryContent.at(firstNote));
    EXPECT_TRUE(fs::exists(chosen / firstNote));
    // Without a manifest the half-filled target can't pass for a whole library.
    EXPECT_FALSE(fs::exists(chosen / "quorin-library.json")) << "the manifest is copied last";

    // A file replaced by a newly made one would normally get another inode, so the same number
    // after the restart shows that this copy was left alone.
    auto copiedInode = inode(chosen / firstNote);
    // Takes the blocking folder away, which works because it is empty. The rest of the move then
    // runs from the start alone, with no new request.
    fs::remove(chosen / secondNote);
    relaunch();
    on([&] { parts->setup.start(); });
    EXPECT_EQ(withoutManifest(filesUnder(chosen)), libraryContent);
    EXPECT_EQ(inode(chosen / firstNote), copiedInode) << "an equal copy is not written again";
    EXPECT_FALSE(storedJson().contains("move"));
    EXPECT_EQ(storedJson()["kind"], "folder");
    EXPECT_EQ(storedJson()["libraryId"], id);
    EXPECT_EQ(parts->open.base()->root(), chosen);
    EXPECT_NE(parts->open.manifest(), std::nullopt);
}

// The id in the target's manifest decides: the same id means an unfinished or repeated move and
// the copy goes ahead, another id means the place is taken.
TEST_F(LibraryMoveTest, ATargetHoldingALibraryManifest) {
    struct Case {
        std::string name;
        bool sameLibrary;
    };
    for (const auto& c : {Case{"another library", false}, Case{"an earlier run of this move", true}}) {
        SCOPED_TRACE(c.name);
        reset();
        auto id = openPlainLibrary();
        auto manifest = newManifest(c.sameLibrary ? id : makeId(clock.wallNow()));
        putManifest(chosen, manifest);
        // An outdated copy of a note has to be replaced when the library is the same and must stay
        // untouched when it is another one.
        putFiles(chosen, {{firstNote, "an older copy"}});

        if (c.sameLibrary) {
            on([&] { parts->jobs.requestMove("folder", chosen); });
            EXPECT_EQ(withoutManifest(filesUnder(chosen)), libraryContent);
            EXPECT_EQ(parts->open.base()->root(), chosen);
            continue;
        }
        EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.requestMove("folder", chosen); }); }),
                  LibraryError(Code::targetHasLibrary, "That place already holds another Quorin library."));
        EXPECT_EQ(contents(chosen / firstNote), "an older copy");
        // The two files are the manifest and the older note put there above.
        EXPECT_EQ(filesUnder(chosen).size(), 2u) << "nothing was copied";
        // The move was recorded before the target's manifest was looked at, so it is still pending
        // after this refusal.
        EXPECT_EQ(storedJson()["move"], moveRecord(chosen));
        EXPECT_EQ(parts->open.base()->root(), deviceFolder);
    }
}

TEST_F(LibraryMoveTest, WaitsForFilesStillDownloading) {
    struct Case {
        std::string name;
        // Counted from the first pause of this case, starting at 0; empty when the file never
        // arrives.
        std::optional<std::size_t> arrivesAtPause;
        std::size_t pauses;
    };
    // Arriving during pause 2 makes three pauses, 0, 1 and 2. A file that never arrives uses up
    // the limit of 120 pauses of 500 ms, one minute of waiting in all.
    for (const auto& c : {Case{"arriving", 2, 3}, Case{"never arriving", std::nullopt, 120}}) {
        SCOPED_TRACE(c.name);
        reset();
        openPlainLibrary();
        sleeper.setHook({});
        // The sleeper's list isn't emptied between cases, so earlier pauses are counted here and
        // taken off again below.
        auto pausesBefore = sleeper.pauses().size();
        auto pending = deviceFolder / secondNote;
        setNotDownloaded(pending, true);
        // Forgets earlier requests, so the download found below was asked for by this move.
        cloud->clearRecords();
        sleeper.setHook([&](std::size_t index) {
            // The index runs on across cases: with 3 pauses before this one, index 5 would be this
            // case's pause 2.
            if (c.arrivesAtPause && index - pausesBefore == *c.arrivesAtPause)
                setNotDownloaded(pending, false);
        });

        if (c.arrivesAtPause) {
            on([&] { parts->jobs.requestMove("folder", chosen); });
            EXPECT_EQ(withoutManifest(filesUnder(chosen)), libraryContent);
            EXPECT_FALSE(storedJson().contains("move"));
        } else {
            // The wait ends with an error but the move stays recorded, which is what the message's
            // promise to finish later rests on.
            EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.requestMove("folder", chosen); }); }),
                      LibraryError(
                          Code::notDownloaded,
                          "Some files are still downloading; Quorin will finish moving the library later."));
            EXPECT_EQ(storedJson()["move"], moveRecord(chosen));
            EXPECT_FALSE(fs::exists(chosen / firstNote)) << "nothing is copied before every file is here";
        }
        auto pauses = sleeper.pauses();
        pauses.erase(pauses.begin(), pauses.begin() + static_cast<std::ptrdiff_t>(pausesBefore));
        EXPECT_EQ(pauses, std::vector<std::chrono::nanoseconds>(c.pauses, 500ms));
        auto requests = cloud->downloadRequests();
        // The move doesn't just wait for the missing file, it also asks the cloud to fetch it.
        EXPECT_NE(std::ranges::find(requests, pending.string()), requests.end());
        setNotDownloaded(pending, false);
        // The hook refers to locals of this round, so it must be gone before they are.
        sleeper.setHook({});
    }
}

// Here the files are fine when the move begins and change while it runs. The move must stop with
// an error naming the problem, keep its record and leave the library open at its old place.
TEST_F(LibraryMoveTest, FilesThatChangeUnderTheCopy) {
    struct Case {
        std::string name;
        std::function<void()> change;
        LibraryError error;
    };
    const std::vector<Case> cases = {
        {"a file goes back to the cloud", [&] { setNotDownloaded(deviceFolder / secondNote, true); },
         LibraryError(Code::notDownloaded, "Some files are still downloading.")},
        {"a file grows after the listing",
         [&] { std::ofstream(deviceFolder / secondNote, std::ios::app) << " and more"; },
         LibraryError(Code::io, secondNote + " didn't arrive whole; moving again will finish it.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        openPlainLibrary();
        bool changed = false;
        parts->open.base()->setHook([&](FolderFS::Moment moment) {
            // Acts on the first resolved moment and then no more. Without the flag the file would
            // grow again on later resolves, and the second request could not succeed. It is set
            // before the change is made, so a nested call can't repeat it.
            if (moment != FolderFS::Moment::resolved || changed) return;
            changed = true;
            c.change();
        });

        EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.requestMove("folder", chosen); }); }), c.error);
        EXPECT_EQ(storedJson()["move"], moveRecord(chosen));
        EXPECT_EQ(parts->open.base()->root(), deviceFolder);

        // Asked again once the file is whole and here, the move completes.
        setNotDownloaded(deviceFolder / secondNote, false);
        on([&] { parts->jobs.requestMove("folder", chosen); });
        // Compared with the old place and not with libraryContent, because in the second case the
        // note has grown.
        EXPECT_EQ(filesUnder(chosen), filesUnder(deviceFolder));
        EXPECT_FALSE(storedJson().contains("move"));
    }
}

// Each case stores a move that fails in another way. The start must get past it without throwing,
// and running the move directly shows the error itself.
TEST_F(LibraryMoveTest, ARecordedMoveThatCannotRun) {
    // The path is only named here; the folder is never made.
    auto missing = temp / "missing";
    auto blocked = temp / "blocked";
    fs::create_directories(blocked);
    // A plain file already has the name of the folder to be made, so creating the folder fails
    // with a filesystem error, which is a std::system_error.
    std::ofstream(blocked / "Quorin Library") << "a file where the library's folder would go";
    struct Case {
        std::string name;
        json::Json stored;
        std::function<void()> check;
    };
    auto id = makeId(clock.wallNow());
    const std::vector<Case> cases = {
        {"the library's own folder is gone",
         {{"v", 1},
          {"kind", "folder"},
          {"libraryId", id},
          {"bookmark", bookmarkOf(missing)},
          {"move", moveRecord(chosen)}},
         [&] { EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.runMove(); }); }), libraryUnreachable); }},
        {"the target is gone",
         {{"v", 1}, {"kind", "device"}, {"libraryId", id}, {"move", moveRecord(missing)}},
         [&] {
             EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.runMove(); }); }),
                       LibraryError(Code::unavailable, "That place can't be reached right now."));
         }},
        {"the target's folder can't be made",
         {{"v", 1},
          {"kind", "device"},
          {"libraryId", id},
          {"move", {{"kind", "folder"}, {"bookmark", bookmarkOf(blocked)}, {"sub", "Quorin Library"}}}},
         [&] { EXPECT_THROW(on([&] { parts->jobs.runMove(); }), std::system_error); }},
    };
    // One manifest serves all cases, since this test never calls reset(). It has the id that each
    // stored choice names.
    putManifest(deviceFolder, newManifest(id));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice is written after the relaunch and before the start, so the start reads this
        // case's JSON.
        relaunch();
        putStored(c.stored);
        on([&] { parts->setup.start(); });
        c.check();
        EXPECT_EQ(storedJson(), c.stored) << "the move stays recorded";
    }
}

// Moving needs no key: the files are copied as sealed bytes, so a locked library moves as well as
// an unlocked one.
TEST_F(LibraryMoveTest, AnEncryptedLibraryMovesAsItIsStored) {
    for (bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked ? "unlocked" : "locked");
        reset();
        auto library = protectedDeviceLibrary("secret", unlocked);
        {
            // Writes the note through its own sealed view with the library's key, which gives the
            // locked case an encrypted file too. It is done before the service starts.
            EncryptedFS sealed(std::make_shared<FolderFS>(deviceFolder, cloud), library.key);
            sealed.write(firstNote, asBytes(libraryContent.at(firstNote)), IfMatch::none());
        }
        on([&] { parts->setup.start(); });
        auto stored = filesUnder(deviceFolder);

        auto description = on([&] { return parts->jobs.requestMove("folder", chosen); });
        // Equal bytes, manifest included, show that nothing was decrypted or sealed again on the
        // way.
        EXPECT_EQ(filesUnder(chosen), stored);
        EXPECT_EQ(description.encrypted, true);
        EXPECT_EQ(description.locked, !unlocked);
        // The new place keeps the state of the old one: with the key the note can be read there,
        // without it the read is refused as locked.
        if (unlocked)
            EXPECT_EQ(toString(on([&] { return parts->files.readFile(firstNote); })->data),
                      libraryContent.at(firstNote));
        else
            EXPECT_EQ(thrownBy([&] { on([&] { parts->files.readFile(firstNote); }); }).code, Code::locked);
    }
}

} // namespace
