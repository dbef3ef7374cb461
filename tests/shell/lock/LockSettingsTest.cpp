/*
 * Checks how the lock setting is normalised, read, saved and taken over from an earlier place in
 * the defaults. The three ways in differ in strictness: a single delay value can be refused, a
 * file is read leniently with fallbacks, and the takeover copies the delay as a whole number
 * without snapping it. Snapping happens on reading, so the text in the file and the settings read
 * from it may differ. Failed writes are silent, so the tests look at the file and the defaults
 * afterwards.
 */
#include "shell/lock/LockSettings.hpp"

#include "platform/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorin;
using namespace quorin::lock;
using json::Json;

namespace {

std::string fileText(const std::filesystem::path& file) {
    return toString(files::readAll(file));
}

void write(const std::filesystem::path& file, std::string_view text) {
    files::writeAtomic(file, asBytes(text));
}

TEST(LockSettings, LockAfterSnapsDownToItsStepsAndRefusesWhatIsNotANumberOfSeconds) {
    // The result is the largest step not above the value: 59.99 gives 0, 3599 gives 900, and
    // anything from 3600 up gives 3600. Negative numbers and values that are not numbers give
    // nothing, and JSON booleans are among them although they could convert to 0 or 1.
    const std::vector<std::pair<Json, std::optional<std::int64_t>>> cases{
        {0, 0},
        {45, 0},
        {59.99, 0},
        {60, 60},
        {299.9, 60},
        {300, 300},
        {899, 300},
        {900, 900},
        {3599, 900},
        {3600, 3600},
        {86400, 3600},
        {-1, std::nullopt},
        {true, std::nullopt},
        {false, std::nullopt},
        {"300", std::nullopt},
        {nullptr, std::nullopt},
        {Json::array({300}), std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(lockAfterValue(value), expected) << value.dump();
}

TEST(LockSettings, ReadingTakesOnlyTrueOrOneAsOnAndFallsBackToOffAfterNothing) {
    quorin::testing::TempFolder temp;
    const auto file = temp.path / "lock.json";
    // Each member is judged on its own, so a bad delay of -5 becomes 0 while the lock beside it
    // stays on. Text that is not a JSON object falls back as a whole to off and 0.
    const std::vector<std::pair<std::string, LockSettings>> cases{
        {R"({"lock":true,"lockAfter":300})", {true, 300}},
        {R"({"lock":1,"lockAfter":61})", {true, 60}},
        {R"({"lock":"true","lockAfter":300})", {false, 300}},
        {R"({"lock":0,"lockAfter":true})", {false, 0}},
        {R"({"lock":true,"lockAfter":-5})", {true, 0}},
        {R"({"lockAfter":900})", {false, 900}},
        {R"([true,300])", {false, 0}},
        {R"(not json)", {false, 0}},
        {"", {false, 0}},
    };
    for (const auto& [text, expected] : cases) {
        write(file, text);
        EXPECT_EQ(readLockSettings(file), expected) << text;
    }
    EXPECT_EQ(readLockSettings(temp.path / "missing.json"), LockSettings{});
}

TEST(LockSettings, SavingWritesTwoSortedMembersForTheOwnerOnlyInAFolderItMakes) {
    quorin::testing::TempFolder temp;
    const auto file = temp.path / "data" / "nested" / "lock.json";
    saveLockSettings(file, {true, 300});
    EXPECT_EQ(fileText(file), R"({"lock":true,"lockAfter":300})");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits from the mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The second save replaces an existing file, where the first also had to make two folders.
    saveLockSettings(file, {false, 0});
    EXPECT_EQ(readLockSettings(file), (LockSettings{false, 0}));
}

TEST(LockSettings, SavingWhereNoFileCanBeWrittenIsIgnored) {
    quorin::testing::TempFolder temp;
    // A plain file stands where the folder would have to be, so the folder cannot be made and the
    // write is bound to fail.
    write(temp.path / "blocker", "a file, not a folder");
    EXPECT_NO_THROW(saveLockSettings(temp.path / "blocker" / "lock.json", {true, 60}));
}

TEST(LockSettings, AnEarlierDefaultBecomesTheFileUnsnappedAndIsRemovedOnceWritten) {
    quorin::testing::TempFolder temp;
    Defaults defaults(temp.path / "defaults.json");
    const auto file = temp.path / "lock.json";
    // A file that already exists does not stop the takeover: the earlier default replaces it.
    write(file, R"({"lock":false,"lockAfter":3600})");
    defaults.set("quorin.lock", Json{{"lock", true}, {"lockAfter", 120}});
    migrateLockDefault(defaults, file);
    EXPECT_EQ(fileText(file), R"({"lock":true,"lockAfter":120})");
    // The file holds 120 as it was stored, and reading snaps it down to 60.
    EXPECT_EQ(readLockSettings(file), (LockSettings{true, 60}));
    EXPECT_FALSE(defaults.value("quorin.lock").has_value());

    // Odd values are converted rather than refused: 1 counts as on and "yes" as off, the text
    // "300" becomes 0, and fractions are cut, so 901.7 becomes 901.
    const std::vector<std::pair<Json, std::string>> cases{
        {Json{{"lock", 1}, {"lockAfter", 0.5}}, R"({"lock":true,"lockAfter":0})"},
        {Json{{"lock", "yes"}, {"lockAfter", "300"}}, R"({"lock":false,"lockAfter":0})"},
        {Json{{"lockAfter", 901.7}}, R"({"lock":false,"lockAfter":901})"},
    };
    for (const auto& [earlier, text] : cases) {
        defaults.set("quorin.lock", earlier);
        migrateLockDefault(defaults, file);
        EXPECT_EQ(fileText(file), text) << earlier.dump();
    }
}

TEST(LockSettings, AMigrationThatCannotWriteKeepsTheDefaultForTheNextLaunch) {
    quorin::testing::TempFolder temp;
    Defaults defaults(temp.path / "defaults.json");
    const Json earlier{{"lock", true}, {"lockAfter", 300}};
    defaults.set("quorin.lock", earlier);
    // Unlike saving, the takeover does not make a missing folder. The default may be removed only
    // after a successful write, or the owner's setting would be lost.
    const auto file = temp.path / "not-made-yet" / "lock.json";
    migrateLockDefault(defaults, file);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(defaults.value("quorin.lock"), earlier);

    // A default that is not an object gives nothing to take over, so no file appears even though
    // this folder exists.
    defaults.set("quorin.lock", "not a dictionary");
    migrateLockDefault(defaults, temp.path / "lock.json");
    EXPECT_FALSE(std::filesystem::exists(temp.path / "lock.json"));
}

} // namespace
