/*
 * Sends the mirror calls by name through the shell and checks both the JSON reply and the files
 * left on disk under the data folder. A call carries its provider and path as options, and the
 * shared mirror object turns them into a file below that provider's own folder, with the etag in a
 * hidden file beside it. Tests place files directly where they need a state to start from, such as
 * a folder blocking a write. The last test drives a router itself, so that it can look at the disk
 * while the call is still waiting on the library queue.
 */
#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "shell/BridgeError.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/ShellRouter.hpp"
#include "tests/shell/ShellCallTesting.hpp"
#include "tests/shell/library/LibraryServiceFixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace quorin;
using json::Json;
namespace fs = std::filesystem;

namespace {

// The service, the queue and the data folder come from the base class. mirror and dropbox are
// initialised from data, so the base must have set it by the time its constructor ends.
class ShellMirrorMethods : public quorin::testing::LibraryServiceTest {
  protected:
    // The services are put together anew for a call, but main, service and mirror are the same
    // objects throughout a test, so one call sees what an earlier one left.
    Json call(const std::string& method, const Json& options) {
        return quorin::testing::runShellCall(main, ShellServices{main, service, nullptr, mirror}, method,
                                             options);
    }

    // Gives back the whole error, so a test can compare code, message and path at once, or the
    // code alone where the message comes from the system.
    BridgeError failure(const std::string& method, const Json& options) {
        return quorin::testing::shellCallFailure(main, ShellServices{main, service, nullptr, mirror}, method,
                                                 options);
    }

    static std::string b64(std::string_view text) { return base64::encode(asBytes(text)); }
    static std::string contents(const fs::path& file) { return toString(files::readAll(file)); }
    static mode_t modeOf(const fs::path& path) {
        // The braces zero the struct: if stat fails, the mode comes back as 0 and the caller's
        // comparison fails too, instead of reading an unset value.
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type bits and keeps the permissions: a regular file's 0100600
        // becomes 0600, a folder's 040700 becomes 0700.
        return info.st_mode & 07777;
    }
    void put(const fs::path& file, std::string_view text) const {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the next call finds the text on disk.
        std::ofstream(file, std::ios::binary) << text;
    }

    ManualRunLoop main;
    std::shared_ptr<ShellCloud> mirror = std::make_shared<ShellCloud>(data);
    fs::path dropbox = data / "Cloud libraries" / "dropbox";
};

TEST_F(ShellMirrorMethods, WriteReadAndDeleteAFile) {
    const Json file = {{"provider", "dropbox"}, {"path", "notes/a.qnote"}};
    auto write = file;
    write["data"] = b64("first");
    write["etag"] = "rev-1";
    EXPECT_EQ(call("mirrorWrite", write), (Json{{"value", nullptr}}));

    EXPECT_EQ(contents(dropbox / "notes" / "a.qnote"), "first");
    // The etag's file name is the file's own with a dot before and .etag after: a.qnote gives
    // .a.qnote.etag in the same folder.
    EXPECT_EQ(contents(dropbox / "notes" / ".a.qnote.etag"), "rev-1");
    EXPECT_EQ(modeOf(dropbox / "notes" / "a.qnote"), 0600u);
    EXPECT_EQ(modeOf(dropbox / "notes" / ".a.qnote.etag"), 0600u);
    // The write had to create all three levels, and the mode must hold for the outer ones as well
    // as for the innermost.
    for (const auto& folder : {data / "Cloud libraries", dropbox, dropbox / "notes"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_EQ(call("mirrorRead", file), (Json{{"data", b64("first")}, {"etag", "rev-1"}}));

    // Rewritten without an etag, the old etag does not stay with the new bytes.
    write["data"] = b64("second");
    write.erase("etag");
    EXPECT_EQ(call("mirrorWrite", write), (Json{{"value", nullptr}}));
    // Without an etag file the read still succeeds and gives an empty text, so a caller can tell
    // "no etag" from "no file", which is answered with missing.
    EXPECT_EQ(call("mirrorRead", file), (Json{{"data", b64("second")}, {"etag", ""}}));

    EXPECT_EQ(call("mirrorDelete", file), (Json{{"value", nullptr}}));
    EXPECT_FALSE(fs::exists(dropbox / "notes" / "a.qnote"));
    EXPECT_FALSE(fs::exists(dropbox / "notes" / ".a.qnote.etag"));
    EXPECT_EQ(call("mirrorRead", file), (Json{{"missing", true}}));
    // Deleting what is already gone succeeds, so a delete can be repeated.
    EXPECT_EQ(call("mirrorDelete", file), (Json{{"value", nullptr}}));
}

// The etag names the version the mirror holds: a write that fails part-way leaves none rather
// than the old one.
TEST_F(ShellMirrorMethods, AFailedWriteLeavesNoEtagBehind) {
    const Json file = {{"provider", "dropbox"}, {"path", "notes/a.qnote"}};
    put(dropbox / "notes" / ".a.qnote.etag", "rev-old");
    // Putting a file below a.qnote makes a.qnote a folder with something in it, which a file
    // cannot replace. That is what makes the write fail.
    put(dropbox / "notes" / "a.qnote" / "in-the-way", "x");
    auto write = file;
    write["data"] = b64("new");
    write["etag"] = "rev-new";
    EXPECT_EQ(failure("mirrorWrite", write).code, "io");
    // Neither rev-old nor rev-new may remain: the old etag has to go before the bytes are put in
    // place, and the new one may only follow once they are.
    EXPECT_FALSE(fs::exists(dropbox / "notes" / ".a.qnote.etag"));
}

TEST_F(ShellMirrorMethods, ReadingWhatIsThereAndWhatIsNot) {
    const auto drive = data / "Cloud libraries" / "googleDrive";
    put(drive / "plain.json", "{}");
    EXPECT_EQ(call("mirrorRead", {{"provider", "googleDrive"}, {"path", "plain.json"}}),
              (Json{{"data", b64("{}")}, {"etag", ""}}));
    // An etag that is not text is as good as none.
    put(drive / ".plain.json.etag", "\xff\xfe");
    // Neither 0xFF nor 0xFE can occur in UTF-8, so these bytes could not be given as JSON text.
    // The read still succeeds.
    EXPECT_EQ(call("mirrorRead", {{"provider", "googleDrive"}, {"path", "plain.json"}})["etag"], "");

    EXPECT_EQ(call("mirrorRead", {{"provider", "googleDrive"}, {"path", "notes/none.qnote"}}),
              (Json{{"missing", true}}));
    // Each provider has its own mirror.
    EXPECT_EQ(call("mirrorRead", {{"provider", "dropbox"}, {"path", "plain.json"}}),
              (Json{{"missing", true}}));
    // Only a file counts as present: a folder at the path is answered like nothing at all, not as
    // a failure.
    fs::create_directories(drive / "folder");
    EXPECT_EQ(call("mirrorRead", {{"provider", "googleDrive"}, {"path", "folder"}}),
              (Json{{"missing", true}}));
}

TEST_F(ShellMirrorMethods, BadPathsAndProvidersAreRefusedBeforeTouchingFiles) {
    // The rows cover an empty path, names starting with a dot, a step upwards, an absolute path,
    // an empty part in the middle and one at the end.
    for (const char* path :
         {"", ".state.json", ".hidden/a.qnote", "../outside", "/etc/passwd", "a//b", "notes/"}) {
        for (const char* method : {"mirrorRead", "mirrorWrite", "mirrorDelete"}) {
            // The bytes are sent for all three methods because mirrorWrite checks them before the
            // path; without them it would fail with invalid_argument instead. The error carries
            // the refused path back unchanged.
            EXPECT_EQ(failure(method, {{"provider", "dropbox"}, {"path", path}, {"data", b64("x")}}),
                      BridgeError("invalid_path", "Invalid library path.", path))
                << method << " " << path;
        }
    }
    // A path left out is treated as an empty one.
    EXPECT_EQ(failure("mirrorRead", {{"provider", "dropbox"}}),
              BridgeError("invalid_path", "Invalid library path.", ""));

    // Provider names must match exactly: "Dropbox" fails on its capital letter, and a number is
    // refused like an unknown name.
    for (const Json& provider : {Json("gdrive"), Json("Dropbox"), Json(""), Json(3)}) {
        // Everything else these five methods need is valid here, so the provider alone can cause
        // the failure.
        const Json options = {
            {"provider", provider}, {"path", "a.qnote"}, {"data", b64("x")}, {"state", "{}"}};
        for (const char* method :
             {"mirrorRead", "mirrorWrite", "mirrorDelete", "mirrorPaths", "mirrorSaveState"})
            EXPECT_EQ(failure(method, options), BridgeError("invalid", "Not a provider."))
                << method << " " << provider.dump();
    }
    EXPECT_FALSE(fs::exists(data / "Cloud libraries" / "gdrive"));
    EXPECT_FALSE(fs::exists(dropbox / ".state.json"));
    // From the dropbox folder, "../outside" would have landed here.
    EXPECT_FALSE(fs::exists(data / "Cloud libraries" / "outside"));
}

TEST_F(ShellMirrorMethods, WritingNeedsItsBytes) {
    for (const Json& bytes : {Json("not base64!"), Json(5), Json(nullptr)})
        EXPECT_EQ(failure("mirrorWrite", {{"provider", "dropbox"}, {"path", "a.qnote"}, {"data", bytes}}),
                  BridgeError("invalid_argument", "Bytes are needed."))
            << bytes.dump();
    // Leaving the bytes out gives the same error as sending something that cannot be decoded.
    EXPECT_EQ(failure("mirrorWrite", {{"provider", "dropbox"}, {"path", "a.qnote"}}),
              BridgeError("invalid_argument", "Bytes are needed."));
    // Checked before the path and provider, on the main thread.
    EXPECT_EQ(failure("mirrorWrite", {{"provider", "nope"}, {"path", ".."}}).code, "invalid_argument");
    EXPECT_FALSE(fs::exists(dropbox / "a.qnote"));
}

TEST_F(ShellMirrorMethods, PathsListTheVisibleLibraryFiles) {
    // Listing a provider that has no mirror yet is no failure: the list is empty, and the
    // provider's folder exists afterwards.
    EXPECT_EQ(call("mirrorPaths", {{"provider", "dropbox"}}), (Json{{"paths", Json::array()}}));
    EXPECT_TRUE(fs::is_directory(dropbox));

    // The order is deliberately unsorted, since the reply must be sorted. Each write also leaves
    // an etag file, which must stay out of the list.
    for (const char* path : {"notes/b.qnote", "notes/a.qnote", "folders.json", "attachments/ab/cdef"})
        call("mirrorWrite", {{"provider", "dropbox"}, {"path", path}, {"data", b64("x")}, {"etag", "e"}});
    call("mirrorSaveState", {{"provider", "dropbox"}, {"state", "{}"}});
    // The file's own name is not hidden here, only its folder's, and that is enough to leave it
    // out.
    put(dropbox / ".cache" / "hidden.qnote", "x");
    put(dropbox / "notes" / ".draft.qnote", "x");
    // A backslash is an ordinary character in a POSIX file name, so this is one file directly in
    // the folder. Its name is not listed as a library path.
    put(dropbox / "back\\slash", "x");
    // Only files are listed, so an empty folder leaves no trace in the reply.
    fs::create_directories(dropbox / "empty");
    put(data / "Cloud libraries" / "googleDrive" / "other.json", "x");

    EXPECT_EQ(call("mirrorPaths", {{"provider", "dropbox"}}),
              (Json{{"paths", {"attachments/ab/cdef", "folders.json", "notes/a.qnote", "notes/b.qnote"}}}));
    EXPECT_EQ(call("mirrorPaths", {{"provider", "googleDrive"}}), (Json{{"paths", {"other.json"}}}));
}

TEST_F(ShellMirrorMethods, TheSyncState) {
    EXPECT_EQ(call("mirrorLoadState", {{"provider", "dropbox"}}), (Json{{"state", nullptr}}));
    // Loading never fails: an unknown provider has no state.
    EXPECT_EQ(call("mirrorLoadState", {{"provider", "gdrive"}}), (Json{{"state", nullptr}}));

    EXPECT_EQ(call("mirrorSaveState", {{"provider", "dropbox"}, {"state", R"({"cursor":"c1"})"}}),
              (Json{{"value", nullptr}}));
    // The state is kept as the very text that was sent, although it holds JSON.
    EXPECT_EQ(contents(dropbox / ".state.json"), R"({"cursor":"c1"})");
    EXPECT_EQ(modeOf(dropbox / ".state.json"), 0600u);
    EXPECT_EQ(call("mirrorLoadState", {{"provider", "dropbox"}}), (Json{{"state", R"({"cursor":"c1"})"}}));
    EXPECT_EQ(call("mirrorLoadState", {{"provider", "googleDrive"}}), (Json{{"state", nullptr}}));

    // Without a state, or with one that is not text, the four letters "null" are saved.
    for (const Json& options : {Json{{"provider", "dropbox"}}, Json{{"provider", "dropbox"}, {"state", 7}}}) {
        EXPECT_EQ(call("mirrorSaveState", options), (Json{{"value", nullptr}}));
        // This is the text "null", not the JSON null that stands for having no state. Callers must
        // keep the two apart.
        EXPECT_EQ(call("mirrorLoadState", {{"provider", "dropbox"}}), (Json{{"state", "null"}}))
            << options.dump();
    }

    // 0xC3 opens a two-byte UTF-8 character, but 0x28 cannot continue one. A state file that is
    // not text loads as no state.
    put(dropbox / ".state.json", "\xc3\x28");
    EXPECT_EQ(call("mirrorLoadState", {{"provider", "dropbox"}}), (Json{{"state", nullptr}}));
}

TEST_F(ShellMirrorMethods, MirrorWorkWaitsItsTurnOnTheLibraryQueue) {
    std::promise<void> release;
    // share() makes the future copyable, so the posted function can hold its own copy.
    auto held = release.get_future().share();
    // Occupies the library queue until release is set, so that work posted later has to wait
    // behind it.
    queue.post([held] { held.wait(); });

    ShellRouter router(BridgeContext{}, ShellServices{main, service, nullptr, mirror});
    quorin::testing::Outcome<Json> outcome;
    spawn(main, quorin::testing::capture(
                    router.handle("mirrorWrite",
                                  {{"provider", "dropbox"}, {"path", "a.qnote"}, {"data", b64("queued")}}),
                    outcome));
    // Runs everything the main loop can do by itself. If the write were done on the main thread,
    // it would be finished after this line.
    main.runUntilIdle();
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(fs::exists(dropbox / "a.qnote"));
    release.set_value();
    // The queue works on another thread, so the reply may reach the main loop at a later moment.
    // Running it until idle just once could stop too early.
    quorin::testing::pumpUntil(main, [&] { return outcome.done; });
    EXPECT_EQ(*outcome.value, (Json{{"value", nullptr}}));
    EXPECT_EQ(contents(dropbox / "a.qnote"), "queued");
}

} // namespace
