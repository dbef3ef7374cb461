/*
 * Checks the library, journal and passphrase calls a page can make, from the JSON options down to
 * files on disk. Each call goes through a fresh router on the manual loop to the library service,
 * and the tests compare the reply or the error with what the service or the disk then holds.
 * Objects come back as they are, other results under "value". Most file and journal tests set up a
 * device library first, since those calls otherwise fail, except where a "root" names the place
 * directly. Etags returned by one call serve as preconditions for the next.
 */
#include "shell/ShellLibraryMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/BridgeError.hpp"
#include "shell/ShellRouter.hpp"
#include "tests/shell/ShellCallTesting.hpp"
#include "tests/shell/library/LibraryServiceFixture.hpp"
#include "tests/support/ScriptedFolderPicker.hpp"

#include <gtest/gtest.h>

#include <future>

using namespace quorin;
using json::Json;
namespace fs = std::filesystem;

namespace {

// Adds the page's side to the service fixture: a loop for the router, a scripted folder picker,
// and the pointer handed to each call. Services are assembled anew for every call, so a test can
// swap or clear `library` between two of them.
class ShellLibraryMethods : public quorin::testing::LibraryServiceTest {
  protected:
    // Runs one shell call as the page's router would, and answers its reply or throws its error.
    Json call(const std::string& method, const Json& options = Json::object()) {
        return quorin::testing::runShellCall(main, ShellServices{main, library, picker, nullptr}, method,
                                             options);
    }

    BridgeError failure(const std::string& method, const Json& options = Json::object()) {
        return quorin::testing::shellCallFailure(main, ShellServices{main, library, picker, nullptr}, method,
                                                 options);
    }

    // A failed ASSERT returns only from this helper, not from the test that called it; the test
    // then goes on without a library.
    void setUpDevice() { ASSERT_EQ(call("libSetup", {{"kind", "device"}})["configured"], true); }

    static std::string b64(std::string_view text) { return base64::encode(asBytes(text)); }

    ManualRunLoop main;
    // A second pointer to the fixture's service. After a relaunch it still names the old service
    // until the test assigns it again.
    std::shared_ptr<LibraryService> library = service;
    std::shared_ptr<quorin::testing::ScriptedFolderPicker> picker =
        std::make_shared<quorin::testing::ScriptedFolderPicker>();
};

TEST(ShellLibraryReplies, Wrapping) {
    // The page always gets an object: a result that is one passes through unchanged, even when
    // empty, while booleans, null, text and arrays are put under "value".
    const std::pair<Json, Json> cases[] = {
        {{{"entries", Json::array()}}, {{"entries", Json::array()}}},
        {Json::object(), Json::object()},
        {true, {{"value", true}}},
        {false, {{"value", false}}},
        {nullptr, {{"value", nullptr}}},
        {"text", {{"value", "text"}}},
        {Json::array({1}), {{"value", {1}}}},
    };
    for (const auto& [result, reply] : cases)
        EXPECT_EQ(wrapLibraryReply(result), reply) << result.dump();
}

TEST(ShellLibraryReplies, RecordsForThePage) {
    EXPECT_EQ(descriptionRecord({.kind = "folder",
                                 .displayPath = "~/Notes",
                                 .available = true,
                                 .encrypted = true,
                                 .locked = false,
                                 .configured = true}),
              (Json{{"kind", "folder"},
                    {"displayPath", "~/Notes"},
                    {"available", true},
                    {"encrypted", true},
                    {"locked", false},
                    {"configured", true}}));
    // An empty description reads as a device library that is neither available nor configured,
    // which is what a page sees before setup.
    EXPECT_EQ(descriptionRecord({}), (Json{{"kind", "device"},
                                           {"displayPath", ""},
                                           {"available", false},
                                           {"encrypted", false},
                                           {"locked", false},
                                           {"configured", false}}));

    // The half millisecond in the time has to survive; it must not be rounded to a whole number.
    const auto listed = listingRecord({.path = "notes/a.qnote",
                                       .size = 5,
                                       .mtimeMs = 1704067200000.5,
                                       .etag = "e1",
                                       .downloaded = false,
                                       .hasConflicts = true});
    EXPECT_EQ(listed, (Json{{"path", "notes/a.qnote"},
                            {"size", 5},
                            {"mtimeMs", 1704067200000.5},
                            {"etag", "e1"},
                            {"downloaded", false},
                            {"hasConflicts", true}}));
    // Checked separately because JSON equality treats 5 and 5.0 as the same number, so the
    // comparison above would miss a size turned into a float.
    EXPECT_TRUE(listed["size"].is_number_integer());

    using Kind = LibraryWatcher::Change::Kind;
    EXPECT_EQ(changeRecords({{"a", Kind::changed}, {"b", Kind::downloaded}, {"c", Kind::removed}}),
              (Json{{{"path", "a"}, {"kind", "changed"}},
                    {{"path", "b"}, {"kind", "downloaded"}},
                    {{"path", "c"}, {"kind", "removed"}}}));
    // No changes give an empty array, not null, so the page can loop over the result.
    EXPECT_EQ(changeRecords({}), Json::array());
}

TEST_F(ShellLibraryMethods, TheDescriptionIsTheReplyItself) {
    const auto before = call("libInfo");
    // The description is an object, so it comes back without the "value" wrapper and can be
    // compared with the service's own record.
    EXPECT_EQ(before, descriptionRecord(on([&] { return service->libraryDescriptionForPage(); })));
    EXPECT_EQ(before["configured"], false);
    setUpDevice();
    const auto after = call("libInfo");
    EXPECT_EQ(after["configured"], true);
    EXPECT_EQ(after["kind"], "device");
    // Setup has really written the library to disk, not just changed the reply.
    EXPECT_TRUE(fs::exists(deviceFolder / "quorin-library.json"));
}

TEST_F(ShellLibraryMethods, OnlyPlacesOnThisMachineCanBeSetUpOrMovedTo) {
    for (const char* method : {"libSetup", "libMove"}) {
        // An unknown place, a missing kind, a kind that isn't text and one in the wrong case all
        // get the same refusal; the comparison is exact, so "Device" is not "device".
        for (const Json& options :
             {Json{{"kind", "dropbox"}}, Json::object(), Json{{"kind", 3}}, Json{{"kind", "Device"}}})
            EXPECT_EQ(failure(method, options),
                      BridgeError("unavailable", "This place isn't on the Mac.", "unsupported"))
                << method << " " << options.dump();
    }
    // The refusal comes first: no folder has been created and the user hasn't been asked for one.
    EXPECT_FALSE(fs::exists(deviceFolder));
    EXPECT_EQ(picker->askedFor.size(), 0u);
}

TEST_F(ShellLibraryMethods, AFolderIsAskedForAndACancelAnswersWithoutWork) {
    // The picker has no scripted answer and so acts as cancelled. Setup then answers null and
    // stores nothing.
    EXPECT_EQ(call("libSetup", {{"kind", "folder"}}), (Json{{"value", nullptr}}));
    EXPECT_EQ(picker->askedFor.size(), 1u);
    EXPECT_FALSE(fs::exists(storedFile()));

    setUpDevice();
    const auto unchanged = call("libInfo");
    // A cancelled move still has a library to describe, so it answers the unchanged description
    // where setup answers null.
    EXPECT_EQ(call("libMove", {{"kind", "folder"}}), unchanged);
    EXPECT_EQ(picker->askedFor.size(), 2u);

    const auto chosen = temp / "chosen";
    fs::create_directories(chosen);
    picker->answers.push_back(chosen);
    // The library from the device setup is forgotten first, so that setup can be run again with
    // the folder chosen.
    on([&] { service->forgetLibrary(); });
    EXPECT_EQ(call("libSetup", {{"kind", "folder"}})["kind"], "folder");
    EXPECT_TRUE(fs::exists(chosen / "quorin-library.json"));
}

TEST_F(ShellLibraryMethods, FilesOfTheLibrary) {
    setUpDevice();
    // A folder without files lists as empty instead of failing.
    EXPECT_EQ(call("libList", {{"dir", "notes"}}), (Json{{"entries", Json::array()}}));

    const auto written =
        call("libWrite", {{"path", "notes/a.qnote"}, {"bytes", b64("first")}, {"mode", "create"}});
    ASSERT_TRUE(written.contains("etag"));
    // A successful write answers the etag and nothing else, which lets the page tell it from a
    // mismatch.
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(call("libRead", {{"path", "notes/a.qnote"}}),
              (Json{{"bytes", b64("first")}, {"etag", written["etag"]}}));

    // A precondition that fails is an answer with the current etag.
    EXPECT_EQ(call("libWrite", {{"path", "notes/a.qnote"}, {"bytes", b64("again")}, {"mode", "create"}}),
              (Json{{"mismatch", true}, {"etag", written["etag"]}}));
    EXPECT_EQ(call("libWrite",
                   {{"path", "notes/a.qnote"}, {"bytes", b64("x")}, {"mode", "match"}, {"ifMatch", "old"}}),
              (Json{{"mismatch", true}, {"etag", written["etag"]}}));
    // With the current etag the write goes through, and the new contents get a new etag; the old
    // one no longer matches.
    const auto matched = call("libWrite", {{"path", "notes/a.qnote"},
                                           {"bytes", b64("second")},
                                           {"mode", "match"},
                                           {"ifMatch", written["etag"]}});
    EXPECT_NE(matched["etag"], written["etag"]);
    // A mode that is neither "create" nor "match" writes without a precondition, so it replaces
    // "second" although no etag was given.
    const auto unconditional =
        call("libWrite", {{"path", "notes/a.qnote"}, {"bytes", b64("third")}, {"mode", "other"}});
    EXPECT_EQ(call("libRead", {{"path", "notes/a.qnote"}})["bytes"], b64("third"));

    const auto listed = call("libList", {{"dir", "notes"}});
    ASSERT_EQ(listed["entries"].size(), 1u);
    const auto& entry = listed["entries"][0];
    EXPECT_EQ(entry["path"], "notes/a.qnote");
    // The length of "third" as plain bytes, not of its base64 form.
    EXPECT_EQ(entry["size"], 5);
    // Listing and writing must agree on the etag, or a page could not use a listed one as a
    // precondition.
    EXPECT_EQ(entry["etag"], unconditional["etag"]);
    EXPECT_EQ(entry["downloaded"], true);
    EXPECT_EQ(entry["hasConflicts"], false);
    EXPECT_TRUE(entry["mtimeMs"].is_number());

    EXPECT_EQ(call("libConflictVersions", {{"path", "notes/a.qnote"}}), (Json{{"versions", Json::array()}}));
    EXPECT_EQ(call("libResolveConflicts", {{"path", "notes/a.qnote"}, {"ids", Json::array()}}),
              (Json{{"value", nullptr}}));
    // The 5 in the list is not a path; it does not make the call fail.
    EXPECT_EQ(call("libStartDownload", {{"paths", {"notes/a.qnote", 5}}}), (Json{{"value", nullptr}}));

    // Removing with a stale etag raises an error, whereas a write in the same situation answers
    // normally with "mismatch" set. The file stays, so the next call can still remove it.
    EXPECT_EQ(failure("libRemove", {{"path", "notes/a.qnote"}, {"ifMatch", "stale"}}).code, "mismatch");
    EXPECT_EQ(call("libRemove", {{"path", "notes/a.qnote"}, {"ifMatch", unconditional["etag"]}}),
              (Json{{"value", nullptr}}));
    const auto missing = failure("libRead", {{"path", "notes/a.qnote"}});
    EXPECT_EQ(missing.code, "not_found");
    // A path that climbs out of the library is refused for its form, with a code of its own and
    // not as a missing file.
    EXPECT_EQ(failure("libRead", {{"path", "../outside"}}).code, "invalid_path");
}

TEST_F(ShellLibraryMethods, WriteOptionsAreCheckedBeforeAnyWork) {
    setUpDevice();
    // In "match" mode leaving ifMatch out is an error, although the message allows null: a
    // forgotten precondition must not turn into an unconditional write.
    EXPECT_EQ(failure("libWrite", {{"path", "notes/b.qnote"}, {"bytes", b64("x")}, {"mode", "match"}}),
              BridgeError("invalid_argument", "ifMatch must be a string or null."));
    EXPECT_EQ(failure("libWrite",
                      {{"path", "notes/b.qnote"}, {"bytes", b64("x")}, {"mode", "match"}, {"ifMatch", 1}}),
              BridgeError("invalid_argument", "ifMatch must be a string or null."));
    // The precondition is checked before the bytes.
    EXPECT_EQ(failure("libWrite", {{"path", "notes/b.qnote"}, {"mode", "match"}}).message,
              "ifMatch must be a string or null.");
    // Text that isn't base64, a number and null all get the same error as leaving the bytes out.
    for (const Json& bytes : {Json("not base64!"), Json(5), Json(nullptr)})
        EXPECT_EQ(failure("libWrite", {{"path", "notes/b.qnote"}, {"bytes", bytes}}),
                  BridgeError("invalid_argument", "Bytes are needed."));
    EXPECT_EQ(failure("libWrite", {{"path", "notes/b.qnote"}}),
              BridgeError("invalid_argument", "Bytes are needed."));
    EXPECT_FALSE(fs::exists(deviceFolder / "notes" / "b.qnote"));
}

TEST_F(ShellLibraryMethods, FixedPlacesOutsideTheLibrary) {
    // No library has been set up in this test. Naming the root bypasses the library, so reading,
    // writing and listing work all the same.
    EXPECT_EQ(call("libWrite", {{"root", "device"}, {"path", "notes/x.qnote"}, {"bytes", b64("rooted")}})
                  .contains("etag"),
              true);
    EXPECT_EQ(contents(deviceFolder / "notes" / "x.qnote"), "rooted");
    EXPECT_EQ(call("libRead", {{"root", "device"}, {"path", "notes/x.qnote"}})["bytes"], b64("rooted"));
    // Without a "dir" the listing covers the whole place and goes into subfolders; paths stay
    // relative to the root.
    const auto listed = call("libList", {{"root", "device"}});
    ASSERT_EQ(listed["entries"].size(), 1u);
    EXPECT_EQ(listed["entries"][0]["path"], "notes/x.qnote");
    EXPECT_EQ(failure("libRead", {{"root", "device"}, {"path", ""}}).code, "invalid_path");

    // An empty root counts as an unknown place, not as a missing option, so the call doesn't fall
    // back to the library.
    for (const char* root : {"dropbox", "icloud", ""})
        EXPECT_EQ(failure("libList", {{"root", root}}),
                  BridgeError("unavailable", "That place can't be reached right now."))
            << root;
}

TEST_F(ShellLibraryMethods, TheJournal) {
    // The journal belongs to a library, so it can't be read before one is set up.
    EXPECT_EQ(failure("journalRead").code, "not_set_up");
    setUpDevice();
    EXPECT_EQ(call("journalRead"), (Json{{"records", Json::array()}}));
    for (const char* record : {"one", "two", "three"})
        EXPECT_EQ(call("journalAppend", {{"record", b64(record)}}), (Json{{"value", nullptr}}));
    // Records come back oldest first, in the order they were appended.
    EXPECT_EQ(call("journalRead"), (Json{{"records", {b64("one"), b64("two"), b64("three")}}}));
    // Truncating removes n records from the front: of "one", "two", "three", n = 1 drops "one" and
    // keeps the other two. A page can so discard what it has dealt with while newer records stay.
    EXPECT_EQ(call("journalTruncate", {{"n", 1}}), (Json{{"value", nullptr}}));
    EXPECT_EQ(call("journalRead"), (Json{{"records", {b64("two"), b64("three")}}}));
    // A missing count, a boolean and a fraction are refused instead of being converted, because a
    // wrong count would drop records for good.
    for (const Json& options : {Json::object(), Json{{"n", true}}, Json{{"n", 1.5}}})
        EXPECT_EQ(failure("journalTruncate", options),
                  BridgeError("invalid_argument", "truncate takes a whole number."))
            << options.dump();
    EXPECT_EQ(failure("journalAppend", {{"record", "%%%"}}),
              BridgeError("invalid_argument", "Bytes are needed."));
    // None of the refused calls above changed the journal: "two" and "three" are still there.
    EXPECT_EQ(call("journalRead")["records"].size(), 2u);
}

TEST_F(ShellLibraryMethods, Passphrases) {
    protectedDeviceLibrary("correct horse", false);
    on([&] { service->start(); });
    runWatcher();
    EXPECT_EQ(call("libInfo")["locked"], true);
    // While the library is locked, reading reports that first, even though this file doesn't
    // exist.
    EXPECT_EQ(failure("libRead", {{"path", "notes/a.qnote"}}).code, "locked");
    // A wrong passphrase is an ordinary answer of false, and so is a missing one; the page can
    // simply ask again.
    EXPECT_EQ(call("libUnlock", {{"passphrase", "wrong"}}), (Json{{"value", false}}));
    EXPECT_EQ(call("libUnlock"), (Json{{"value", false}}));
    EXPECT_EQ(call("libUnlock", {{"passphrase", "correct horse"}}), (Json{{"value", true}}));
    EXPECT_EQ(call("libInfo")["locked"], false);

    // Changing needs the old passphrase. A wrong one answers false and leaves the current one in
    // force, as the next call shows by succeeding with it.
    EXPECT_EQ(call("libChangePassphrase", {{"old", "wrong"}, {"new", "battery staple"}}),
              (Json{{"value", false}}));
    EXPECT_EQ(call("libChangePassphrase", {{"old", "correct horse"}, {"new", "battery staple"}}),
              (Json{{"value", true}}));
    // Setting asks for no old passphrase, because the library is already unlocked here. It
    // replaces "battery staple".
    EXPECT_EQ(call("libSetPassphrase", {{"passphrase", "staple battery"}}), (Json{{"value", nullptr}}));

    // The key is forgotten: only the latest passphrase opens the library now.
    keychain.remove(std::string(keyService), storedJson()["libraryId"]);
    relaunch();
    // The fixture has made a new service; without this line the calls would still go to the old
    // one, which was unlocked.
    library = service;
    on([&] { service->start(); });
    runWatcher();
    EXPECT_EQ(call("libUnlock", {{"passphrase", "battery staple"}}), (Json{{"value", false}}));
    EXPECT_EQ(call("libUnlock", {{"passphrase", "staple battery"}}), (Json{{"value", true}}));
}

TEST_F(ShellLibraryMethods, WatchingAnswersAfterTheWorkQueuedBeforeIt) {
    setUpDevice();
    std::promise<void> release;
    // A shared future can be copied, so the posted closure can be copied along with it.
    auto held = release.get_future().share();
    // Blocks the library's queue until the promise is kept, so work posted later has to wait
    // behind it.
    queue.post([held] { held.wait(); });

    // The router is driven by hand because runShellCall waits for the reply, which cannot come
    // before the release below.
    ShellRouter router(BridgeContext{}, ShellServices{main, library, picker, nullptr});
    quorin::testing::Outcome<Json> outcome;
    spawn(main, quorin::testing::capture(router.handle("libWatch", Json::object()), outcome));
    main.runUntilIdle();
    // The main loop has nothing left to do, so an answer that didn't wait for the queue would have
    // arrived by now.
    EXPECT_FALSE(outcome.done);
    release.set_value();
    quorin::testing::pumpUntil(main, [&] { return outcome.done; });
    EXPECT_EQ(*outcome.value, (Json{{"value", nullptr}}));

    EXPECT_EQ(call("libUnwatch"), (Json{{"value", nullptr}}));
    EXPECT_EQ(call("libRescan"), (Json{{"value", nullptr}}));
}

TEST_F(ShellLibraryMethods, WithoutALibraryServiceTheMethodsAreUnavailable) {
    // Clears only the test's own pointer, so the router is given no library while the fixture
    // keeps its service.
    library.reset();
    // The same options go to each method. That libWrite, which has no bytes here, still answers
    // "unavailable" shows that the missing service is noticed before the options are checked.
    for (const char* method : {"libInfo", "libSetup", "journalRead", "libWrite"})
        EXPECT_EQ(failure(method, {{"kind", "device"}}),
                  BridgeError("unavailable", "quorinShell (" + std::string(method) +
                                                 ") isn't in this build of Quorin for Mac yet."));
}

TEST_F(ShellLibraryMethods, WithoutTheirServicesMirrorAndOtherMethodsAreUnavailable) {
    // The library and the picker are present, but they don't serve these methods; each one depends
    // on something this router wasn't given.
    for (const char* method : {"mirrorRead", "mirrorSaveState", "lockGet", "setMode", "aiGenerate"})
        EXPECT_EQ(failure(method).code, "unavailable") << method;
}

} // namespace
