/*
 * Covers the folders the web engine writes to, the single move of earlier page data into them, the
 * boot facts of the build and the device's display name. The folder tests build a host
 * configuration over a temporary folder and pass the environment as a map, so the default layout
 * and one chosen by QUORIN_USER_DATA can be checked without touching the user's own data.
 */
#include "shell/WebHostSetup.hpp"

#include "shell/DeviceName.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestHostEnvironment.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace quorin;
using quorin::testing::TempFolder;

namespace {

HostEnvironment environment(const TempFolder& folder, std::map<std::string, std::string> variables) {
    return quorin::testing::testHostEnvironment(folder.path, std::move(variables));
}

// WebKit's own default places lie outside the private data folder: every folder is one of ours.
TEST(WebHostSetup, WebDataStaysInOurFolders) {
    TempFolder folder;
    const auto cache = folder.path / "cache";
    HostConfiguration plain(environment(folder, {}));
    const auto data = folder.path / "share" / "Quorin";
    EXPECT_EQ(webEngineFolders(plain, cache),
              (WebEngineFolders{data / "WebKit" / "data", cache / "Quorin" / "WebKit",
                                data / "WebKit" / "ContentRuleLists"}));
    // Without a cache argument the folder falls under GLib's user cache directory; the other
    // checks on the default layout pass one to stay inside the temporary folder.
    EXPECT_EQ(webEngineFolders(plain).cache,
              std::filesystem::path(g_get_user_cache_dir()) / "Quorin" / "WebKit");
}

// What an earlier build's engine stored in its default place moves into ours once.
TEST(WebHostSetup, EarlierPageDataMovesIntoTheWebDataFolderOnce) {
    TempFolder folder;
    // Only the case of one letter tells the two apart: the earlier data lies in share/quorin, ours
    // in share/Quorin.
    const auto earlier = folder.path / "share" / "quorin";
    auto plant = [&](const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    plant(earlier / "indexeddb" / "page.sqlite3", "earlier");
    HostConfiguration plain(environment(folder, {}));
    const auto folders = webEngineFolders(plain, folder.path / "cache");
    adoptEarlierWebData(plain, folders);
    // The old folder itself is gone, so the data was moved and not copied.
    EXPECT_FALSE(std::filesystem::exists(earlier));
    EXPECT_EQ(read(*folders.data / "indexeddb" / "page.sqlite3"), "earlier");

    // A later leftover never replaces what is there now.
    plant(earlier / "indexeddb" / "page.sqlite3", "later");
    // The second call finds data already in place and leaves both sides alone: "later" stays in
    // the old folder and "earlier" in ours.
    adoptEarlierWebData(plain, folders);
    EXPECT_TRUE(std::filesystem::exists(earlier));
    EXPECT_EQ(read(*folders.data / "indexeddb" / "page.sqlite3"), "earlier");

    // A custom data folder has its own store and takes nothing.
    TempFolder other;
    plant(other.path / "share" / "quorin" / "localstorage" / "a", "x");
    // The planted file lies where the default layout would adopt it; only the custom data folder
    // makes the difference.
    HostConfiguration custom(environment(other, {{"QUORIN_USER_DATA", (other.path / "custom").string()}}));
    adoptEarlierWebData(custom, webEngineFolders(custom, other.path / "cache"));
    EXPECT_TRUE(std::filesystem::exists(other.path / "share" / "quorin" / "localstorage" / "a"));
}

TEST(WebHostSetup, ACustomDataFolderGetsWebDataOfItsOwn) {
    TempFolder folder;
    HostConfiguration custom(environment(folder, {{"QUORIN_USER_DATA", (folder.path / "one").string()}}));
    const auto folders = webEngineFolders(custom, folder.path / "cache");
    // The store's identifier adds a level below WebKit for data and cache, while the compiled rule
    // lists sit beside it.
    const auto id = *custom.websiteDataStore().identifier;
    EXPECT_EQ(folders, (WebEngineFolders{folder.path / "one" / "WebKit" / id / "data",
                                         folder.path / "one" / "WebKit" / id / "cache",
                                         folder.path / "one" / "WebKit" / "ContentRuleLists"}));
    // The cache lies inside the custom folder too, so leaving out the cache argument changes
    // nothing here.
    EXPECT_EQ(webEngineFolders(custom), folders);
    HostConfiguration other(environment(folder, {{"QUORIN_USER_DATA", (folder.path / "two").string()}}));
    EXPECT_NE(webEngineFolders(other).data, folders.data);
}

TEST(WebHostSetup, BootFactsOfTheBuild) {
    TempFolder folder;
    HostConfiguration config(environment(folder, {}));
    const auto facts = hostBootFacts(config, "Desk");
    EXPECT_EQ(facts.version, "0.0.0");
    EXPECT_EQ(facts.build, "");
    EXPECT_EQ(facts.deviceName, "Desk");
    EXPECT_TRUE(facts.desktop.empty());
}

TEST(DeviceName, ThePrettyNameWinsOverTheHostName) {
    TempFolder folder;
    const auto info = folder.path / "machine-info";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read. The quotes around the value are not part of the name.
    std::ofstream(info) << "CHASSIS=laptop\nPRETTY_HOSTNAME=\"Ada's Laptop\"\n";
    EXPECT_EQ(deviceDisplayName(info), "Ada's Laptop");
    // Opening the file again truncates it, leaving only an empty name, which counts as none and
    // falls back to the host name just as a missing file does.
    std::ofstream(info) << "PRETTY_HOSTNAME=\n";
    EXPECT_EQ(deviceDisplayName(info), g_get_host_name());
    EXPECT_EQ(deviceDisplayName(folder.path / "absent"), g_get_host_name());
}

} // namespace
