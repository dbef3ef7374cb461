/*
 * Follows bundled fonts from finding their folder, through listing its files, to registering them
 * with Fontconfig. The helpers read a configuration's application set, which is kept apart from
 * the system set, so a test can see exactly what a folder added. Real faces come from the build's
 * font folder, because Fontconfig must be able to parse whatever is to register. The last test
 * depends on state that registerAppFonts keeps between calls.
 */
#include "platform/FontRegistry.hpp"

#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace quorin;
namespace fs = std::filesystem;

namespace {

const fs::path bundled = QUORIN_BUILD_FONTS;
// Built from the constant above, so the two must stay in this order.
const fs::path sansFace = bundled / "instrument-sans-latin-wght-normal.ttf";

void writeText(const fs::path& path, std::string_view text) {
    std::ofstream(path) << text;
}

// Gathers the paths of the faces added by the application. A set is used because one file can give
// several faces, as a variable font does with its named instances, and the tests compare files.
std::set<std::string> applicationFontFiles(FcConfig* config) {
    std::set<std::string> files;
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    // Fontconfig may return a null set when no fonts were added; that counts as no files.
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        // The string belongs to the pattern and must not be freed; inserting it makes a copy.
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.insert(reinterpret_cast<const char*>(file));
    }
    return files;
}

TEST(FontFilesIn, KeepsExactlyTheLowerCaseTtfEntries) {
    quorin::testing::TempFolder folder;
    for (const char* name : {"a.ttf", "b.TTF", "c.otf", "d.woff2", "e.ttf.bak", "f.ttf"})
        writeText(folder.path / name, "x");
    // A .ttf file one level down shows that the listing does not descend into subfolders.
    fs::create_directory(folder.path / "inner");
    writeText(folder.path / "inner" / "g.ttf", "x");

    const auto files = fontFilesIn(folder.path);
    ASSERT_TRUE(files);
    // Comparing as sets leaves the order of the listing open.
    EXPECT_EQ(std::set<fs::path>(files->begin(), files->end()),
              std::set<fs::path>({folder.path / "a.ttf", folder.path / "f.ttf"}));
}

TEST(FontFilesIn, EmptyFolderGivesNoFilesAndMissingFolderGivesNone) {
    quorin::testing::TempFolder folder;
    // An empty list and nullopt mean different things: the folder was read and had no fonts, or it
    // could not be listed at all. Callers that choose between folders need the difference.
    EXPECT_EQ(fontFilesIn(folder.path), std::vector<fs::path>{});
    EXPECT_EQ(fontFilesIn(folder.path / "missing"), std::nullopt);
    writeText(folder.path / "plain", "x");
    EXPECT_EQ(fontFilesIn(folder.path / "plain"), std::nullopt);
}

TEST(PrivateFonts, RegistersTheTtfFilesOnlyAndSkipsDamagedOnes) {
    quorin::testing::TempFolder folder;
    fs::copy_file(sansFace, folder.path / "face.ttf");
    // The same real face under names that must not register.
    fs::copy_file(sansFace, folder.path / "upper.TTF");
    fs::copy_file(sansFace, folder.path / "open.otf");
    // This name passes the .ttf filter, so the file is dropped when its contents fail to load,
    // without costing the good face beside it.
    writeText(folder.path / "broken.ttf", "not a font");

    PrivateFonts fonts(folder.path);
    EXPECT_TRUE(fonts.found());
    EXPECT_EQ(applicationFontFiles(fonts.config()),
              std::set<std::string>{(folder.path / "face.ttf").string()});
}

TEST(PrivateFonts, EmptyFolderIsFoundAndMissingFolderIsNot) {
    quorin::testing::TempFolder folder;
    PrivateFonts empty(folder.path);
    // found() tells whether the folder could be listed, not whether it held any faces.
    EXPECT_TRUE(empty.found());
    EXPECT_TRUE(applicationFontFiles(empty.config()).empty());

    // Even without a folder, config() must give a configuration that can be queried, here one with
    // no application fonts.
    PrivateFonts missing(folder.path / "Fonts");
    EXPECT_FALSE(missing.found());
    EXPECT_TRUE(applicationFontFiles(missing.config()).empty());
}

std::set<std::string> applicationFamilies(FcConfig* config) {
    std::set<std::string> families;
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // Index 0 reads just the first family name of each face; further names a pattern may carry
        // are left out.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.insert(reinterpret_cast<const char*>(family));
    }
    return families;
}

int systemFaceCount(FcConfig* config) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    return fonts ? fonts->nfont : 0;
}

// What the program's start builds off the main thread must be the system's faces plus the
// bundled ones, named as registration names them: a copy without the system faces would leave
// text without fallbacks, one without the renames would miss the weights.
TEST(SystemConfigWithFolder, HoldsTheSystemFacesAndTheFolderFacesUnderTheirFamilies) {
    const auto config = systemConfigWithFolder(bundled);
    ASSERT_TRUE(config);
    // A separately loaded system configuration serves as the yardstick, since the number of
    // installed faces differs between machines.
    FcConfigPtr system(FcInitLoadConfigAndFonts());
    EXPECT_EQ(systemFaceCount(config.get()), systemFaceCount(system.get()));
    // The plain system configuration has no application fonts, so those found in the other one
    // must come from the folder.
    EXPECT_TRUE(applicationFontFiles(system.get()).empty());

    const auto files = fontFilesIn(bundled);
    ASSERT_TRUE(files);
    std::set<std::string> expectedFiles;
    for (const auto& file : *files)
        expectedFiles.insert(file.string());
    EXPECT_EQ(applicationFontFiles(config.get()), expectedFiles);
    const auto families = applicationFamilies(config.get());
    EXPECT_TRUE(families.contains("Spectral"));
    // The semi-bold face must be listed under "Spectral" with its weight, not as a family of its
    // own.
    EXPECT_FALSE(families.contains("Spectral SemiBold"));
}

TEST(SystemConfigWithFolder, OnlyTheTtfFilesOfAFolderThatListsAndNoneForAMissingFolder) {
    quorin::testing::TempFolder folder;
    fs::copy_file(sansFace, folder.path / "face.ttf");
    writeText(folder.path / "broken.ttf", "not a font");
    writeText(folder.path / "OFL.txt", "licence");
    const auto config = systemConfigWithFolder(folder.path);
    ASSERT_TRUE(config);
    EXPECT_EQ(applicationFontFiles(config.get()), std::set<std::string>{(folder.path / "face.ttf").string()});
    // A missing folder gives no configuration at all rather than one with just the system faces,
    // so the caller can tell the two apart.
    EXPECT_FALSE(systemConfigWithFolder(folder.path / "missing"));
}

TEST(LocateFontFolder, PrefersAFolderWithFacesThenOneThatLists) {
    quorin::testing::TempFolder root;
    const fs::path installed = root.path / "installed";
    const fs::path development = root.path / "development";
    const fs::path missing = root.path / "missing";
    fs::create_directory(installed);
    fs::create_directory(development);
    writeText(installed / "OFL.txt", "x");
    // One letter of text is enough here, because the choice goes by the file's name and does not
    // load the face.
    writeText(development / "face.ttf", "x");
    const fs::path empty = root.path / "empty";
    fs::create_directory(empty);

    struct Case {
        std::vector<fs::path> candidates;
        std::optional<fs::path> expected;
    };
    // Faces anywhere in the list win over order: {installed, development} gives development
    // although installed comes first. Failing that, a folder that merely lists is taken, as in
    // {empty, missing}. A plain file does not list, so it counts like a missing folder.
    const Case cases[] = {
        {{development, installed}, development},
        {{missing, development}, development},
        // The installed folder without faces (here: licences only) gives way to the build's.
        {{installed, development}, development},
        {{empty, missing}, empty},
        {{missing, root.path / "plain"}, std::nullopt},
        {{}, std::nullopt},
    };
    writeText(root.path / "plain", "x");
    for (const auto& c : cases)
        EXPECT_EQ(locateFontFolder(c.candidates), c.expected);
}

// The first call settles the result for the whole process, so this test relies on no earlier call
// having been made in it.
TEST(RegisterAppFonts, MissingFolderIsLoggedOnceAndTheResultHolds) {
    quorin::testing::TempFolder folder;
    // The capture must be in place before the first call, the one that logs.
    quorin::testing::LogCapture log;
    const std::vector<fs::path> none{folder.path / "Fonts", folder.path / "fonts"};
    EXPECT_FALSE(registerAppFonts(none));
    const std::vector<fs::path> found{bundled};
    // This folder does hold faces, yet the answer stays false: the earlier result is returned and
    // the new candidates change nothing.
    EXPECT_FALSE(registerAppFonts(found));
    const auto entries = log.entries();
    // Two missing candidates and two calls still make a single entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "fonts");
    EXPECT_EQ(entries[0].level, LogLevel::error);
}

} // namespace
