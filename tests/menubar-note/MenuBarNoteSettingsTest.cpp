/*
 * Checks how the note's settings travel between memory and a JSON file: the first values, the trip
 * through a restart, and what loading does with values it can't use. The fixture plays a restart
 * by dropping the settings and building a new store and new settings over the same file. Bad
 * values are planted as raw JSON under a setting's key and then loaded by reopening. The last test
 * needs no store and covers the tables of panel sizes and format names.
 */
#include "menubar-note/MenuBarNoteSettings.hpp"

#include "tests/menubar-note/NoteTesting.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorin::testing {
namespace {

using json::Json;
using Settings = MenuBarNoteSettings;

class NoteSettingsTest : public ::testing::Test {
  protected:
    // The settings go first because they write to the store that the next line replaces. The new
    // store is built before the old one is destroyed, so data that was written only on destruction
    // could come too late. A reference returned by an earlier call dangles after the next one.
    Settings& reopen() {
        settings.reset();
        store = std::make_unique<Defaults>(folder.path / "settings.json");
        settings = std::make_unique<Settings>(*store);
        return *settings;
    }
    // Goes past the typed settings, so a test can plant JSON that they would not accept. Call
    // reopen() afterwards to have the value loaded.
    void storeRaw(std::string_view key, Json value) { store->set(std::string(key), std::move(value)); }

    // Members are destroyed from the last up: the settings before the store they write to, and the
    // store before the folder that holds its file.
    TempFolder folder;
    std::unique_ptr<Defaults> store = std::make_unique<Defaults>(folder.path / "settings.json");
    // Null until the first reopen(), so a test calls that before it touches a setting.
    std::unique_ptr<Settings> settings;
};

TEST_F(NoteSettingsTest, FreshInstallHasTheFirstValuesAndWritesNothing) {
    auto& fresh = reopen();
    EXPECT_TRUE(fresh.screenshotSound.current());
    EXPECT_EQ(fresh.panelSize.current(), (PanelExtent{400, 260}));
    EXPECT_FALSE(fresh.isPinned.current());
    EXPECT_FALSE(fresh.isDetached.current());
    EXPECT_TRUE(fresh.drafts.current().empty());
    EXPECT_EQ(fresh.pinnedOrigin.current(), std::nullopt);
    EXPECT_TRUE(fresh.destinations.current().empty());
    EXPECT_TRUE(fresh.recentDestinations.current().empty());
    EXPECT_EQ(fresh.screenshotFormat.current(), ScreenshotFormat::automatic);
    EXPECT_TRUE(fresh.screenshotDownscale.current());
    // Neither loading nor reading may write the first values, so a key in the store means that
    // something was set.
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(NoteSettingsTest, EveryStoredValueComesBackAfterARestart) {
    auto& first = reopen();
    // For the rest of this test the local hides the fixture's temporary folder, which has the same
    // name.
    const NoteDestination folder{"ws", "Work", "f1", "Clients"};
    const NoteDestination drafts{"personal", "Personal", std::nullopt, std::nullopt};
    first.screenshotSound.set(false);
    first.panelSize.set({540, 440});
    first.isPinned.set(true);
    first.isDetached.set(true);
    // The leading spaces have to survive, as drafts are stored the way they were typed.
    first.drafts.set({{"place-a", "  half a thought"}, {"default", "x"}});
    first.pinnedOrigin.set(PanelPoint{12.5, -40});
    first.destinations.set({{"place-a", folder}});
    first.recentDestinations.set({{"place-a", {folder, drafts}}});
    // These two hold for the current run only: after the restart below, the first values are back.
    first.screenshotFormat.set(ScreenshotFormat::jpeg);
    first.screenshotDownscale.set(false);
    // Unsent words are kept in the clear, so only this user may read the file.
    struct stat info {};
    ASSERT_EQ(::stat(store->file().c_str(), &info), 0);
    // The mask removes the file type bits from st_mode, which would otherwise make the comparison
    // fail.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto& again = reopen();
    EXPECT_FALSE(again.screenshotSound.current());
    EXPECT_EQ(again.panelSize.current(), (PanelExtent{540, 440}));
    EXPECT_TRUE(again.isPinned.current());
    EXPECT_TRUE(again.isDetached.current());
    EXPECT_EQ(again.drafts.current(),
              (std::map<std::string, std::string>{{"place-a", "  half a thought"}, {"default", "x"}}));
    EXPECT_EQ(again.pinnedOrigin.current(), (PanelPoint{12.5, -40}));
    EXPECT_EQ(again.destinations.current(), (DestinationsByPlace{{"place-a", folder}}));
    EXPECT_EQ(again.recentDestinations.current(), (RecentByPlace{{"place-a", {folder, drafts}}}));
    // Not stored.
    EXPECT_EQ(again.screenshotFormat.current(), ScreenshotFormat::automatic);
    EXPECT_TRUE(again.screenshotDownscale.current());
}

// Each side is raised to its own minimum, so 300 x 500 loads as 400 x 500. A side that is zero,
// negative or not a number discards both: 800 x 0 gives the first size, 400 x 260, and not 800 x
// 260.
TEST_F(NoteSettingsTest, PanelSizeLoadsOnlyWhenBothSidesArePositiveAndNeverBelowTheSmallest) {
    struct Case {
        Json width;
        Json height;
        PanelExtent expected;
    };
    const std::vector<Case> cases = {
        {300, 500, {400, 500}}, {800, 0, {400, 260}},      {900, 700, {900, 700}},
        {-5, 400, {400, 260}},  {"wide", 400, {400, 260}}, {410.5, 261.25, {410.5, 261.25}},
    };
    for (const auto& test : cases) {
        storeRaw(Settings::widthKey, test.width);
        storeRaw(Settings::heightKey, test.height);
        EXPECT_EQ(reopen().panelSize.current(), test.expected) << test.width << " x " << test.height;
    }
}

// A value of the wrong type or shape falls back to the first value without an exception. One bad
// draft costs the whole map: because place-b holds a number, the words of place-a are dropped too.
TEST_F(NoteSettingsTest, CorruptValuesAreDroppedQuietly) {
    storeRaw(Settings::soundKey, "no");
    storeRaw(Settings::pinnedKey, 1);
    storeRaw(Settings::draftsKey, Json{{"place-a", "kept?"}, {"place-b", 3}});
    // Both samples are JSON strings that hold text. The first text doesn't parse; the second does,
    // but its entry has a space without a spaceName.
    storeRaw(Settings::destinationKey, "{not json");
    storeRaw(Settings::recentKey, R"({"place-a":[{"space":"ws"}]})");
    auto& loaded = reopen();
    EXPECT_TRUE(loaded.screenshotSound.current());
    EXPECT_FALSE(loaded.isPinned.current());
    EXPECT_TRUE(loaded.drafts.current().empty());
    EXPECT_TRUE(loaded.destinations.current().empty());
    EXPECT_TRUE(loaded.recentDestinations.current().empty());
    // Loading wrote nothing back; the next change replaces the corrupt data.
    EXPECT_EQ(store->value(std::string(Settings::destinationKey)), Json("{not json"));
    loaded.destinations.set({{"default", {"personal", "Personal", std::nullopt, std::nullopt}}});
    EXPECT_EQ(reopen().destinations.current().size(), 1u);
}

TEST_F(NoteSettingsTest, PinnedOriginNeedsExactlyTwoNumbersAndNoneRemovesTheKey) {
    for (const auto& bad : {Json::array({1, 2, 3}), Json::array({1, "2"}), Json::array({1}), Json("1,2")}) {
        storeRaw(Settings::originKey, bad);
        EXPECT_EQ(reopen().pinnedOrigin.current(), std::nullopt) << bad;
    }
    storeRaw(Settings::originKey, Json::array({3, 4}));
    auto& loaded = reopen();
    EXPECT_EQ(loaded.pinnedOrigin.current(), (PanelPoint{3, 4}));
    // Setting no origin deletes the key instead of storing a null, so the store has no value to
    // return.
    loaded.pinnedOrigin.set(std::nullopt);
    EXPECT_EQ(store->value(std::string(Settings::originKey)), std::nullopt);
}

// The first set writes false where false is already the current value: the key appears in the
// store, but the subscriber isn't called. Subscribing doesn't call it either, or the count would
// not be 0.
TEST_F(NoteSettingsTest, EqualWritesAreSavedButNotTold) {
    auto& loaded = reopen();
    int told = 0;
    auto subscription = loaded.isPinned.subscribe([&](bool) { ++told; });
    loaded.isPinned.set(false);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(store->value(std::string(Settings::pinnedKey)), Json(false));
    loaded.isPinned.set(true);
    EXPECT_EQ(told, 1);
}

// Each size becomes one line, so a single comparison fixes name, title, extent and order together.
// Name and title may differ, as "gigantic" and "Extra large" do, and the lookup goes by name.
TEST(PanelSizes, NamesAndExtentsInMenuOrder) {
    std::vector<std::string> names;
    for (const auto size : allPanelSizes) {
        names.push_back(std::string(panelSizeName(size)) + " " + std::string(panelSizeTitle(size)) + " " +
                        std::to_string(int(panelSizeExtent(size).width)) + "x" +
                        std::to_string(int(panelSizeExtent(size).height)));
        EXPECT_EQ(panelSizeNamed(panelSizeName(size)), size);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"small Small 400x260", "medium Medium 440x320",
                                               "large Large 540x440", "gigantic Extra large 680x600"}));
    // An unknown name gives nothing rather than a default, and the format lookup also minds upper
    // and lower case.
    EXPECT_EQ(panelSizeNamed("huge"), std::nullopt);
    EXPECT_EQ(screenshotFormatNamed("jpeg"), ScreenshotFormat::jpeg);
    EXPECT_EQ(screenshotFormatNamed("JPEG"), std::nullopt);
}

} // namespace
} // namespace quorin::testing
