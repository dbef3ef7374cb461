/*
 * Follows a quick look request from the page's options to files on disk and a scripted previewer.
 * The first tests cover decoding alone: which entries become files, how many, and how large. The
 * fixture then sends calls through a desktop router to the registered method, which writes the
 * files to a private folder and shows them with the page's window as parent. That folder lives as
 * long as its preview: a new preview, a close by the user or the end of the QuickLook object
 * removes it.
 */
#include "shell/QuickLook.hpp"

#include "platform/Base64.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedPreviewer.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "platform/testing/ScriptedWindow.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

namespace fs = std::filesystem;

Json entry(const std::string& name, std::string_view data) {
    return {{"name", name}, {"data", base64::encode(asBytes(data))}};
}

std::vector<std::string> namesOf(const std::vector<QuickLookFile>& files) {
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.name);
    return names;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

mode_t modeOf(const fs::path& path) {
    // lstat reports a symbolic link itself rather than its target, so a link in place of a file
    // would show up. The mask drops the file type and keeps the permission and special bits.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(QuickLookFiles, OnlyTheFirstTwentyEntriesAreRead) {
    Json files = Json::array();
    for (int index = 0; index < 25; ++index)
        files.push_back(entry("file " + std::to_string(index), "x"));
    // Of 25 good entries, numbers 0 to 19 are kept in their order and the last five are dropped.
    const auto read = quickLookFiles({{"files", files}});
    ASSERT_EQ(read.size(), 20u);
    EXPECT_EQ(read.front().name, "file 0");
    EXPECT_EQ(read.back().name, "file 19");
}

TEST(QuickLookFiles, EntriesThatAreNotAFileAreSkippedOneByOne) {
    // Base64 is read strictly: a line break, a data URL prefix or missing padding costs that entry
    // alone. Empty data is valid and gives an empty file.
    const Json files = Json::array({
        entry("kept", "hello"),
        {{"name", "line break"}, {"data", "aGVs\nbG8="}},
        {{"name", "data url"}, {"data", "data:text/plain;base64,aGVsbG8="}},
        {{"name", "unpadded"}, {"data", "aGVsbG8"}},
        {{"name", 7}, {"data", "aGVsbG8="}},
        {{"data", "aGVsbG8="}},
        {{"name", "no data"}},
        {{"name", "number"}, {"data", 12}},
        entry("empty", ""),
    });
    const auto read = quickLookFiles({{"files", files}});
    EXPECT_EQ(namesOf(read), (std::vector<std::string>{"kept", "empty"}));
    EXPECT_EQ(read[0].data, toBytes("hello"));
    EXPECT_TRUE(read[1].data.empty());
}

// One element that is not an object voids the whole list, unlike an object with bad fields, which
// is merely skipped.
TEST(QuickLookFiles, AnythingButAListOfObjectsHoldsNoFiles) {
    for (const auto& options : {Json::object(), Json{{"files", "a.txt"}}, Json{{"files", entry("a", "b")}},
                                Json{{"files", Json::array({entry("a", "b"), "not an object"})}}})
        EXPECT_TRUE(quickLookFiles(options).empty()) << options.dump();
}

// The limit of 6 counts decoded bytes. In base64, 5 and 6 bytes both take 8 characters, and 7, 8
// and 9 all take 12, so the rows cover the different paddings on both sides.
TEST(QuickLookFiles, DataUpToTheLimitIsKeptAndOneByteMoreIsNot) {
    const struct {
        std::size_t bytes;
        bool kept;
    } cases[] = {{0, true}, {6, true}, {7, false}, {8, false}, {9, false}, {5, true}};
    for (const auto& row : cases) {
        const auto read =
            quickLookFiles({{"files", Json::array({entry("f", std::string(row.bytes, 'q'))})}}, 6);
        EXPECT_EQ(read.size(), row.kept ? 1u : 0u) << row.bytes;
    }
    // 200 × 1024 × 1024 bytes.
    EXPECT_EQ(quickLookMostBytes, 209'715'200u);
}

class QuickLookTest : public ::testing::Test {
  protected:
    QuickLookTest() {
        // Ties the events to the web view and the page to a window; that window is the parent
        // expected for the preview.
        page->events()->setView(page->webView());
        page->setWindow(window);
        quickLook->registerMethods(methods);
    }

    // The page's call through its desktop router; the router's page is gone unless `withPage`.
    Outcome<Json>& call(const Json& options, bool withPage = true) {
        BridgeContext context;
        context.events = page->events();
        // An empty weak pointer plays the part of a page that has gone away.
        routers.push_back(std::make_unique<DesktopRouter>(
            DesktopRouter::Parts{context, withPage ? std::weak_ptr(page) : std::weak_ptr<QuorinWebView>(),
                                 methods, state, defaults, services}));
        // A deque keeps references to earlier outcomes valid while later calls add more.
        auto& outcome = outcomes.emplace_back();
        spawn(loop, capture(routers.back()->routeDesktopCall("quickLook", options), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        return outcome;
    }
    // Gives a "none" error when the call succeeded, so a comparison fails readably. Exceptions of
    // other types pass through to the test.
    static BridgeError errorOf(const Outcome<Json>& outcome) {
        try {
            if (outcome.error) std::rethrow_exception(outcome.error);
        } catch (const BridgeError& error) {
            return error;
        }
        return BridgeError("none", "no error");
    }

    fs::path useFolder() const { return root / "Quorin Quick Look"; }
    // An existing but empty parent folder does not count as one made for a preview.
    bool anyFolderMade() const { return fs::exists(useFolder()) && !fs::is_empty(useFolder()); }

    // Members are built in this order and destroyed in reverse: root needs temp, quickLook needs
    // root and the previewer, and methods needs features. The temporary folder therefore goes
    // last.
    TempFolder temp;
    fs::path root = temp.path / "private";
    ManualRunLoop loop;
    ScriptedPreviewer previewer;
    std::unique_ptr<QuickLook> quickLook = std::make_unique<QuickLook>(files::PrivateTemp(root), previewer);
    std::shared_ptr<ScriptedWindow> window = std::make_shared<ScriptedWindow>();
    std::shared_ptr<QuorinWebView> page = std::make_shared<QuorinWebView>(
        "library", ViewRole::main, ViewFrame{}, std::make_shared<ScriptedWebView>(), ViewEvents::make(loop));
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    Defaults defaults{temp.path / "settings.json"};
    std::vector<std::unique_ptr<DesktopRouter>> routers;
    std::deque<Outcome<Json>> outcomes;
};

TEST_F(QuickLookTest, TheFeatureIsListedOnceTheMethodIsThere) {
    EXPECT_EQ(features, (std::set<std::string>{"quickLook"}));
}

TEST_F(QuickLookTest, NothingToShowIsToldBeforeAMissingPageAndNoFolderIsMade) {
    // The options are judged before the page: bad data with no page gives "invalid_argument",
    // while good data with no page gives "unavailable".
    const auto nothing = errorOf(call({{"files", Json::array({{{"name", "a"}, {"data", "%%"}}})}}, false));
    EXPECT_EQ(nothing, BridgeError("invalid_argument", "There's nothing to show."));
    EXPECT_EQ(errorOf(call(Json::object())), BridgeError("invalid_argument", "There's nothing to show."));
    const auto gone = errorOf(call({{"files", Json::array({entry("a.txt", "a")})}}, false));
    EXPECT_EQ(gone, BridgeError("unavailable", "That page is gone."));
    EXPECT_FALSE(anyFolderMade());
    EXPECT_TRUE(previewer.shown().empty());
}

TEST_F(QuickLookTest, FilesAreWrittenPrivatelyUnderSafeUniqueNamesAndShownInOrder) {
    // Names that are dots, blanks or empty become "Untitled", and slashes and colons become
    // dashes. A repeated name gets a number before its extension, so the second "Plan.txt" becomes
    // "Plan 2.txt".
    const Json files = Json::array({entry("Plan.txt", "one"), entry("..", "dots"), entry("   ", "spaces"),
                                    entry("", "empty"), entry("a/b:c", "slash"), entry("Plan.txt", "two"),
                                    entry("run.sh", "#!/bin/sh\n")});
    const auto& outcome = call({{"files", files}});
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.value, Json::object());

    ASSERT_EQ(previewer.shown().size(), 1u);
    const auto& shown = previewer.shown()[0];
    EXPECT_EQ(shown.parent, window);
    ASSERT_TRUE(quickLook->currentFolder());
    const auto folder = *quickLook->currentFolder();
    EXPECT_EQ(folder.parent_path(), useFolder());
    // The folder is open to its owner alone, and the files are 0600, so even run.sh is not
    // executable.
    EXPECT_EQ(modeOf(folder), 0700u);
    std::vector<std::string> names;
    for (const auto& file : shown.files) {
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_EQ(modeOf(file), 0600u) << file;
        names.push_back(file.filename());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Plan.txt", "Untitled", "Untitled 2", "Untitled 3", "a-b-c",
                                               "Plan 2.txt", "run.sh"}));
    EXPECT_EQ(contentsOf(shown.files[0]), "one");
    // Index 5 is the second "Plan.txt"; its own contents show that it did not overwrite the first.
    EXPECT_EQ(contentsOf(shown.files[5]), "two");
    EXPECT_EQ(quickLook->shown(), shown.files);
}

TEST_F(QuickLookTest, TheNextPreviewRemovesTheFirstFolder) {
    ASSERT_FALSE(call({{"files", Json::array({entry("first.txt", "1")})}}).error);
    const auto first = *quickLook->currentFolder();
    ASSERT_FALSE(call({{"files", Json::array({entry("second.txt", "2"), entry("third.txt", "3")})}}).error);
    EXPECT_FALSE(fs::exists(first));
    ASSERT_EQ(previewer.shown().size(), 2u);
    EXPECT_EQ(previewer.shown()[1].files.front().filename(), "second.txt");
    EXPECT_TRUE(fs::exists(previewer.shown()[1].files.front()));
    // The first preview is closed once, when the second takes its place.
    EXPECT_EQ(previewer.closes(), 1u);
}

TEST_F(QuickLookTest, ClosingThePreviewRemovesItsFolder) {
    ASSERT_FALSE(call({{"files", Json::array({entry("note.md", "# Hi")})}}).error);
    const auto folder = *quickLook->currentFolder();
    // The close comes from the previewer's side, so the cleanup has to follow from its notice
    // rather than from another call.
    ASSERT_TRUE(previewer.closeByUser());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(quickLook->shown().empty());
    EXPECT_FALSE(quickLook->currentFolder());
}

TEST_F(QuickLookTest, StoppingRemovesTheFolderAndClosesThePreview) {
    ASSERT_FALSE(call({{"files", Json::array({entry("note.md", "# Hi")})}}).error);
    // The path is copied first because the object that knows it is about to be destroyed.
    const auto folder = *quickLook->currentFolder();
    quickLook.reset();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(previewer.isOpen());
}

TEST_F(QuickLookTest, AFolderThatCannotBeMadeFailsTheCallAndShowsNothing) {
    fs::create_directories(temp.path);
    // A plain file at the root path makes creating the folder beneath it fail.
    std::ofstream(root) << "a file where the private folder goes";
    const auto& outcome = call({{"files", Json::array({entry("a.txt", "a")})}});
    ASSERT_TRUE(outcome.error);
    // The failure arrives as a std::system_error, not as a BridgeError.
    EXPECT_THROW(std::rethrow_exception(outcome.error), std::system_error);
    EXPECT_TRUE(previewer.shown().empty());
}

} // namespace
