/*
 * Checks a store of JSON values kept in one file, mostly by writing through one Defaults object
 * and reading through another opened on the same path. The second object has just the file to go
 * by, so agreement shows that changes reached the disk. Other cases start from contents that are
 * not a JSON object, offer values JSON cannot hold, or use a path that cannot be written.
 */
#include "platform/Defaults.hpp"

#include "platform/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorin;
using quorin::testing::TempFolder;

TEST(Defaults, ValuesOutliveTheObjectInTheirFile) {
    TempFolder folder;
    const auto file = folder.path / "defaults" / "com.quorin.Quorin.json";
    {
        Defaults defaults(file);
        EXPECT_EQ(defaults.value("quorin.zoom"), std::nullopt);
        EXPECT_TRUE(defaults.set("quorin.zoom", 1.25));
        EXPECT_TRUE(defaults.set("quorin.desktop.settings", {{"spotlight", true}}));
        EXPECT_TRUE(defaults.set("quorin.zoom", 1.5));
    }
    Defaults again(file);
    EXPECT_EQ(again.value("quorin.zoom"), json::Json(1.5));
    EXPECT_EQ(again.value("quorin.desktop.settings"), (json::Json{{"spotlight", true}}));
    auto keys = again.keys();
    // The order of keys() is not part of what is tested, so it is sorted before the comparison.
    std::ranges::sort(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"quorin.desktop.settings", "quorin.zoom"}));
    EXPECT_TRUE(again.remove("quorin.zoom"));
    EXPECT_EQ(Defaults(file).value("quorin.zoom"), std::nullopt);
}

TEST(Defaults, AFileThatIsNotAJsonObjectReadsAsEmptyAndIsKeptAside) {
    TempFolder folder;
    // The order of the cases matters: they share one folder, so each set-aside copy finds the
    // earlier names taken. The second round meets suite.json.damaged and moves on to
    // suite.json.damaged-2.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "suite.json.damaged"},
        {"[1, 2]", "suite.json.damaged-2"},
        {"\"text\"", "suite.json.damaged-3"},
        {"", "suite.json.damaged-4"},
    };
    for (const auto& [text, aside] : cases) {
        const auto file = folder.path / "suite.json";
        files::writeAtomic(file, asBytes(text));
        Defaults defaults(file);
        EXPECT_TRUE(defaults.keys().empty()) << text;
        EXPECT_TRUE(defaults.set("key", 1)) << text;
        EXPECT_EQ(Defaults(file).value("key"), json::Json(1)) << text;
        const auto kept = files::readAll(folder.path / aside);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), text);
    }
}

TEST(Defaults, AValueWithoutJsonFormIsRefusedAndTheFileStaysWritable) {
    TempFolder folder;
    const auto file = folder.path / "suite.json";
    Defaults defaults(file);
    EXPECT_FALSE(defaults.set("nan", std::nan("")));
    EXPECT_FALSE(defaults.set("text", std::string("\xff\xfe")));
    // 0xc3 opens a two-byte UTF-8 sequence that never ends, so here the key, not the value, is
    // what JSON cannot hold.
    EXPECT_FALSE(defaults.set(std::string("\xc3"), 1));
    EXPECT_TRUE(defaults.set("kept", "yes"));
    Defaults again(file);
    EXPECT_EQ(again.keys(), std::vector<std::string>{"kept"});
}

TEST(Defaults, AnUnwritableFileKeepsTheValueForTheProcess) {
    TempFolder folder;
    // A regular file in the place of the parent folder makes the write fail whatever the user's
    // permissions are, even for root.
    files::writeAtomic(folder.path / "blocker", asBytes("a file where a folder should be"));
    Defaults defaults(folder.path / "blocker" / "suite.json");
    EXPECT_FALSE(defaults.set("key", 2));
    EXPECT_EQ(defaults.value("key"), json::Json(2));
}
