#include "platform/FontRegistry.hpp"

#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <pango/pangofc-font.h>

#include <fstream>
#include <set>
#include <string>

using namespace quorin;
namespace fs = std::filesystem;

namespace {

const fs::path bundled = QUORIN_BUILD_FONTS;
const fs::path sansFace = bundled / "instrument-sans-latin-wght-normal.ttf";

void writeText(const fs::path& path, std::string_view text) {
    std::ofstream(path) << text;
}

std::set<std::string> applicationFontFiles(FcConfig* config) {
    std::set<std::string> files;
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.insert(reinterpret_cast<const char*>(file));
    }
    return files;
}

TEST(FontFilesIn, KeepsExactlyTheLowerCaseTtfEntries) {
    quorin::testing::TempFolder folder;
    for (const char* name : {"a.ttf", "b.TTF", "c.otf", "d.woff2", "e.ttf.bak", "f.ttf"})
        writeText(folder.path / name, "x");
    fs::create_directory(folder.path / "inner");
    writeText(folder.path / "inner" / "g.ttf", "x");

    const auto files = fontFilesIn(folder.path);
    ASSERT_TRUE(files);
    EXPECT_EQ(std::set<fs::path>(files->begin(), files->end()),
              std::set<fs::path>({folder.path / "a.ttf", folder.path / "f.ttf"}));
}

TEST(FontFilesIn, EmptyFolderGivesNoFilesAndMissingFolderGivesNone) {
    quorin::testing::TempFolder folder;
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
    writeText(folder.path / "broken.ttf", "not a font");

    PrivateFonts fonts(folder.path);
    EXPECT_TRUE(fonts.found());
    EXPECT_EQ(applicationFontFiles(fonts.config()),
              std::set<std::string>{(folder.path / "face.ttf").string()});
}

TEST(PrivateFonts, EmptyFolderIsFoundAndMissingFolderIsNot) {
    quorin::testing::TempFolder folder;
    PrivateFonts empty(folder.path);
    EXPECT_TRUE(empty.found());
    EXPECT_TRUE(applicationFontFiles(empty.config()).empty());

    PrivateFonts missing(folder.path / "Fonts");
    EXPECT_FALSE(missing.found());
    EXPECT_TRUE(applicationFontFiles(missing.config()).empty());
}

struct Selection {
    const char* family;
    double weight;
    bool italic;
    const char* expectedFile;
    int expectedWeight;
};

TEST(FaceSelection, PicksTheFaceByFamilyWeightAndSlant) {
    PrivateFonts fonts(bundled);
    ASSERT_TRUE(fonts.found());
    const auto context = fonts.createContext();
    const Selection cases[] = {
        {"Spectral", 400, false, "spectral-latin-400-normal.ttf", 400},
        {"Spectral", 600, true, "spectral-latin-600-italic.ttf", 600},
        {"Spectral", 700, true, "spectral-latin-700-italic.ttf", 700},
        {"Spectral", 500, false, "spectral-latin-500-normal.ttf", 500},
        {"Instrument Sans", 550, false, "instrument-sans-latin-wght-normal.ttf", 550},
        {"Instrument Sans", 400, true, "instrument-sans-latin-wght-italic.ttf", 400},
        {"JetBrains Mono", 700, false, "jetbrains-mono-latin-wght-normal.ttf", 700},
        {"Inter", 600, false, "Inter-roman.var.ttf", 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.weight));
        const auto description = faceDescription(c.family, c.weight, c.italic, 16);
        PangoFont* font = pango_font_map_load_font(fonts.fontMap(), context.get(), description.get());
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(PANGO_IS_FC_FONT(font));
        FcChar8* file = nullptr;
        ASSERT_EQ(FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_FILE, 0, &file),
                  FcResultMatch);
        EXPECT_EQ(fs::path(reinterpret_cast<const char*>(file)).filename(), c.expectedFile);
        FontDescriptionPtr described(pango_font_describe(font));
        EXPECT_STREQ(pango_font_description_get_family(described.get()), c.family);
        EXPECT_EQ(pango_font_description_get_weight(described.get()), c.expectedWeight);
        EXPECT_EQ(pango_font_description_get_style(described.get()),
                  c.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        g_object_unref(font);
    }
}

int measuredWidth(PangoContext* context, double weight) {
    std::unique_ptr<PangoLayout, GObjectUnref> layout(pango_layout_new(context));
    pango_layout_set_text(layout.get(), "Quorin keeps every note close at hand", -1);
    const auto description = faceDescription("Instrument Sans", weight, false, 16);
    pango_layout_set_font_description(layout.get(), description.get());
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return logical.width;
}

TEST(FaceSelection, VariableWeightsMeasureOnTheirOwnAxisPoint) {
    PrivateFonts fonts(bundled);
    const auto context = fonts.createContext();
    const int regular = measuredWidth(context.get(), 400);
    const int between = measuredWidth(context.get(), 450);
    const int semibold = measuredWidth(context.get(), 600);
    EXPECT_LT(regular, between);
    EXPECT_LT(between, semibold);
    EXPECT_EQ(measuredWidth(context.get(), 450), between);
}

TEST(RegisterAppFonts, MissingFolderIsLoggedOnceAndTheResultHolds) {
    quorin::testing::TempFolder folder;
    quorin::testing::LogCapture log;
    EXPECT_FALSE(registerAppFonts(folder.path / "Fonts"));
    EXPECT_FALSE(registerAppFonts(bundled));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "fonts");
    EXPECT_EQ(entries[0].level, LogLevel::error);
}

} // namespace
