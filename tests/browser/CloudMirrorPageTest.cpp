/*
 * Drives the page's mirror controls and compares three things after a step: the answer the page
 * shows, the form fields it fills and the files on disk. A click goes through the fixture to the
 * host, which keeps a folder for each provider under the custom data folder. File contents, etags
 * and the sync state live side by side there, the last two under names starting with a dot. The
 * tests cover the life of a file, the state of a provider, and the paths and provider names that
 * are refused.
 */
#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;
namespace fs = std::filesystem;

namespace {

// The stand-in page's cloud mirror controls, answered by the program's own wiring.
class CloudMirrorPage : public quorin::testing::BrowserTest {
  protected:
    // Unlike the cloud-drive tests, this setup doesn't start the places: the mirror calls are
    // answered without them.
    void SetUp() override {
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    // Fills the form fields given (by element id), clicks the control and answers what the
    // page then shows: {"method", "answer"} or {"method", "error": {"code", "message"}}.
    Json click(const std::string& button, const Json& fields = Json::object()) {
        return clickAndRead("mirror-answer", button, fields);
    }
    // Reads a form field's present value, which shows whether the page took over an answer, not
    // just received it.
    Json field(const std::string& id) {
        return value("return document.getElementById(id).value;", {{"id", id}});
    }

    // Spells out the expected folder by hand instead of asking the host, so a changed layout fails
    // the tests. For "dropbox" it is data/Cloud libraries/dropbox in the temporary folder.
    fs::path mirror(const std::string& provider) const {
        return temp / "data" / "Cloud libraries" / provider;
    }
    static std::string fileText(const fs::path& file) { return toString(files::readAll(file)); }
};

TEST_F(CloudMirrorPage, FilesAreWrittenReadListedAndDeletedInTheProvidersFolder) {
    struct Written {
        std::string provider;
        std::string path;
        std::string etag;
        std::string text;
        fs::path file;
        fs::path etagFile;
    };
    // The rows cover a nested path, an empty etag, and the same path on two providers with
    // different contents. An etag sits next to its file, as a dot, the file's name and ".etag":
    // notes/a.qnote has notes/.a.qnote.etag. Later checks pick rows 0 and 2 by index, so keep the
    // order.
    const Written written[] = {
        {"dropbox", "notes/a.qnote", "rev-1", "Hello from the mirror",
         mirror("dropbox") / "notes" / "a.qnote", mirror("dropbox") / "notes" / ".a.qnote.etag"},
        {"dropbox", "B.qnote", "", "second", mirror("dropbox") / "B.qnote",
         mirror("dropbox") / ".B.qnote.etag"},
        {"googleDrive", "notes/a.qnote", "g-9", "on the other drive",
         mirror("googleDrive") / "notes" / "a.qnote", mirror("googleDrive") / "notes" / ".a.qnote.etag"},
    };
    for (const auto& file : written) {
        EXPECT_EQ(click("mirror-write", {{"mirror-provider", file.provider},
                                         {"mirror-path", file.path},
                                         {"mirror-etag", file.etag},
                                         {"mirror-text", file.text}}),
                  (Json{{"method", "mirrorWrite"}, {"answer", {{"value", nullptr}}}}))
            << file.provider << " " << file.path;
        EXPECT_EQ(fileText(file.file), file.text) << file.file;
        // For B.qnote both sides are empty: a write without an etag must leave a side file that
        // reads as empty text.
        EXPECT_EQ(fileText(file.etagFile), file.etag) << file.etagFile;
    }

    // Reading fills the form from the file and its etag.
    for (const auto& file : written) {
        // The form is first given a wrong etag and no text, so the field checks below pass only if
        // the page filled both from the answer.
        EXPECT_EQ(click("mirror-read", {{"mirror-provider", file.provider},
                                        {"mirror-path", file.path},
                                        {"mirror-etag", "stale"},
                                        {"mirror-text", ""}}),
                  (Json{{"method", "mirrorRead"},
                        {"answer", {{"data", base64::encode(asBytes(file.text))}, {"etag", file.etag}}}}))
            << file.provider << " " << file.path;
        EXPECT_EQ(field("mirror-text"), file.text);
        EXPECT_EQ(field("mirror-etag"), file.etag);
    }

    // Each provider lists its own files, sorted, without the side files.
    EXPECT_EQ(click("mirror-paths", {{"mirror-provider", "dropbox"}}),
              (Json{{"method", "mirrorPaths"}, {"answer", {{"paths", {"B.qnote", "notes/a.qnote"}}}}}));
    EXPECT_EQ(
        value("return [...document.querySelectorAll('#mirror-list li')].map((item) => item.textContent);"),
        (Json{"B.qnote", "notes/a.qnote"}));
    // Both providers hold notes/a.qnote, but this one must list just its own copy and not B.qnote.
    EXPECT_EQ(click("mirror-paths", {{"mirror-provider", "googleDrive"}})["answer"],
              (Json{{"paths", {"notes/a.qnote"}}}));

    // Deleting removes the file and its etag and leaves the folder; the other drive keeps its copy.
    EXPECT_EQ(click("mirror-delete", {{"mirror-provider", "dropbox"}, {"mirror-path", "notes/a.qnote"}}),
              (Json{{"method", "mirrorDelete"}, {"answer", {{"value", nullptr}}}}));
    EXPECT_FALSE(fs::exists(written[0].file));
    EXPECT_FALSE(fs::exists(written[0].etagFile));
    EXPECT_TRUE(fs::is_directory(mirror("dropbox") / "notes"));
    EXPECT_TRUE(fs::exists(written[2].file));
    // Reading a file that isn't there is an ordinary answer, "missing", not an error, and the page
    // must empty its text field for it.
    EXPECT_EQ(
        click("mirror-read", {{"mirror-provider", "dropbox"}, {"mirror-path", "notes/a.qnote"}})["answer"],
        (Json{{"missing", true}}));
    EXPECT_EQ(field("mirror-text"), "");
    // Deleting a path that never existed gets the same null answer as a real delete, so a delete
    // can be repeated without harm.
    EXPECT_EQ(
        click("mirror-delete", {{"mirror-provider", "dropbox"}, {"mirror-path", "never/written"}})["answer"],
        (Json{{"value", nullptr}}));
}

TEST_F(CloudMirrorPage, TheSyncStateIsSavedAndLoadedPerProvider) {
    // Before the first save the state is null. The field starts with leftover text to show that
    // the page clears it, so an old state can't pass for a loaded one.
    EXPECT_EQ(click("mirror-load-state", {{"mirror-provider", "dropbox"}, {"mirror-state", "left over"}}),
              (Json{{"method", "mirrorLoadState"}, {"answer", {{"state", nullptr}}}}));
    EXPECT_EQ(field("mirror-state"), "");

    const std::string state = R"({"cursor":"AAE7","files":2})";
    EXPECT_EQ(click("mirror-save-state", {{"mirror-provider", "dropbox"}, {"mirror-state", state}}),
              (Json{{"method", "mirrorSaveState"}, {"answer", {{"value", nullptr}}}}));
    // The state is kept as the exact text the page sent, not parsed and written anew, so the
    // comparison is on the whole string.
    EXPECT_EQ(fileText(mirror("dropbox") / ".state.json"), state);

    // The field is blanked before loading, so the text found in it next can only come from the
    // saved state.
    EXPECT_EQ(click("mirror-load-state", {{"mirror-provider", "dropbox"}, {"mirror-state", ""}})["answer"],
              (Json{{"state", state}}));
    EXPECT_EQ(field("mirror-state"), state);
    // Saving for one provider must leave the other without a state.
    EXPECT_EQ(click("mirror-load-state", {{"mirror-provider", "googleDrive"}})["answer"],
              (Json{{"state", nullptr}}));
    // The state file is hidden from the listing.
    EXPECT_EQ(click("mirror-paths", {{"mirror-provider", "dropbox"}})["answer"],
              (Json{{"paths", Json::array()}}));
}

TEST_F(CloudMirrorPage, RefusalsReachThePageWithTheirCodeAndMessage) {
    // The three paths are a name reserved for the mirror's own state, a path with a parent step,
    // and an empty one. "a/../b" would resolve to "b", still inside the folder, yet it is refused
    // for the step itself.
    const std::pair<Json, Json> cases[] = {
        {{{"mirror-provider", "dropbox"}, {"mirror-path", ".state.json"}},
         {{"code", "invalid_path"}, {"message", "Invalid library path."}}},
        {{{"mirror-provider", "dropbox"}, {"mirror-path", "a/../b"}},
         {{"code", "invalid_path"}, {"message", "Invalid library path."}}},
        {{{"mirror-provider", "dropbox"}, {"mirror-path", ""}},
         {{"code", "invalid_path"}, {"message", "Invalid library path."}}},
    };
    for (const auto& [fields, error] : cases)
        EXPECT_EQ(click("mirror-write", fields), (Json{{"method", "mirrorWrite"}, {"error", error}}))
            << fields.dump();
    // The refusal must come before anything is written, or the page could overwrite the sync state
    // through an ordinary file write.
    EXPECT_FALSE(fs::exists(mirror("dropbox") / ".state.json"));

    // A provider the page's list doesn't offer.
    const auto unknown = value(R"(
        try { await quorinShell.call("mirrorPaths", {provider: "Dropbox"}); return "answered"; }
        catch (error) { return {code: error.code, message: error.message}; })");
    // Provider names are matched by case, so "Dropbox" is not "dropbox". The code is "invalid",
    // which tells a bad provider from a bad path's "invalid_path".
    EXPECT_EQ(unknown, (Json{{"code", "invalid"}, {"message", "Not a provider."}}));
    // Even a listing must not create a folder for a name that was refused.
    EXPECT_FALSE(fs::exists(temp / "data" / "Cloud libraries" / "Dropbox"));
}

} // namespace
