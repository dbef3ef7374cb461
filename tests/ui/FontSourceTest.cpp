/*
 * Checks how a font description becomes a loaded face, using the fonts bundled with the tests.
 * Each description goes through font(), which returns a reference to a cached entry, and the cache
 * tests compare the addresses of those entries. The metrics and selection tests then look inside
 * an entry, at its ascent, its description and its Pango font, and compare them with the numbers
 * and file names of the bundled faces. The last test goes through text measurement instead, to see
 * that a variable weight really changes the glyph widths.
 */
#include "ui/FontSource.hpp"
#include "ui/TextLayout.hpp"

#include "tests/support/BundledFonts.hpp"

#include <gtest/gtest.h>
#include <pango/pangofc-font.h>

#include <string>
#include <thread>
#include <vector>

using namespace quorin;
using namespace quorin::ui;
namespace fs = std::filesystem;

namespace {

// The address checks call this again for every request, so it has to hand back the same source
// each time.
const FontSource& fonts() {
    return *quorin::testing::bundledFontSource();
}

TEST(FontCache, SameDescriptionGivesTheSameFont) {
    const Font body{"Instrument Sans", 14, 400, false, {}};
    const CachedFont& first = fonts().font(body);
    EXPECT_EQ(&fonts().font(body), &first);
    // Features are applied by the layout, not part of the face.
    EXPECT_EQ(&fonts().font(Font{"Instrument Sans", 14, 400, false, {"cv11"}}), &first);
    // Each of these differs from body in one property, in turn weight, size, slant and family, so
    // a cache key that forgot one of them would return the first font here.
    for (const Font& other :
         {Font{"Instrument Sans", 14, 450, false, {}}, Font{"Instrument Sans", 15, 400, false, {}},
          Font{"Instrument Sans", 14, 400, true, {}}, Font{"Spectral", 14, 400, false, {}}})
        EXPECT_NE(&fonts().font(other), &first) << other.family << " " << other.size << " " << other.weight;
}

TEST(FontCache, ConcurrentFirstRequestsMakeOneFont) {
    // No other test in this file asks for this size and weight, so the entry is not already there
    // when the threads race to make it.
    const Font wanted{"JetBrains Mono", 13.25, 420, false, {}};
    // Sized before the threads start: each thread writes its own element and the vector never
    // grows, so the results need no lock. They are read after all threads have been joined.
    std::vector<const CachedFont*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, &wanted, i] { seen[i] = &fonts().font(wanted); });
    for (auto& thread : threads)
        thread.join();
    for (const CachedFont* font : seen)
        EXPECT_EQ(font, seen.front());
}

struct MetricsCase {
    const char* family;
    double size;
    // The faces' hhea and OS/2 typographic values agree (and USE_TYPO_METRICS is set), in
    // units per em.
    double ascender;
    // Given as a positive distance below the baseline.
    double descender;
    double unitsPerEm;
};

// The browser takes ascent and descent from hhea unless the face asks for its typographic
// metrics; for every bundled face both give the same numbers, and so must we.
TEST(FontMetrics, AscentAndDescentAreTheFacesOwnUnrounded) {
    // Instrument Sans at 16 has an ascent of 970 * 16 / 1000 = 15.52 and a descent of 250 * 16 /
    // 1000 = 4. Rounding to whole pixels would make the first 16 and fail the check.
    const MetricsCase cases[] = {
        {"Instrument Sans", 16, 970, 250, 1000}, {"Instrument Sans", 11, 970, 250, 1000},
        {"Spectral", 24, 1059, 463, 1000},       {"JetBrains Mono", 14, 1020, 300, 1000},
        {"Inter", 13, 2728, 680, 2816},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size));
        const CachedFont& font = fonts().font(Font{c.family, c.size, 400, false, {}});
        EXPECT_DOUBLE_EQ(font.metrics.ascent, c.ascender * (c.size / c.unitsPerEm));
        EXPECT_DOUBLE_EQ(font.metrics.descent, c.descender * (c.size / c.unitsPerEm));
        EXPECT_EQ(font.metrics.lineGap, 0);
        // Pango's own line agrees to its 1/1024 point grid.
        const double pangoBaseline = fonts().withContext([&](PangoContext* context) {
            // The layout is created and released inside the callback and a plain number is
            // returned, so nothing tied to the context leaves it.
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_text(layout, "Hg", -1);
            pango_layout_set_font_description(layout, font.description);
            // Pango reports the distance from the top of the layout to its first baseline in units
            // of 1/1024, so dividing by PANGO_SCALE makes it comparable with the ascent.
            const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
            g_object_unref(layout);
            return baseline;
        });
        EXPECT_NEAR(pangoBaseline, font.metrics.ascent, 1.0 / PANGO_SCALE);
    }
}

struct Selection {
    const char* family;
    double weight;
    bool italic;
    const char* expectedFile;
    int expectedWeight;
};

TEST(FaceSelection, PicksTheFaceByFamilyWeightAndSlant) {
    // Spectral has one file for each weight and slant, so the file name shows the choice. The
    // variable families have a file for all weights of a slant, so there the reported weight, such
    // as 550, shows that the axis was set as well.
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
        const CachedFont& cached = fonts().font(Font{c.family, 16, c.weight, c.italic, {}});
        // These must stop the test, since the calls below would use a missing font or cast one
        // that does not come from fontconfig.
        ASSERT_NE(cached.font, nullptr);
        ASSERT_TRUE(PANGO_IS_FC_FONT(cached.font));
        // Will point into the font's own pattern, so it is not freed here.
        FcChar8* file = nullptr;
        ASSERT_EQ(
            FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(cached.font)), FC_FILE, 0, &file),
            FcResultMatch);
        EXPECT_EQ(fs::path(reinterpret_cast<const char*>(file)).filename(), c.expectedFile);
        // A new description that this test owns and frees. The checks in between are EXPECTs,
        // which do not return early and so cannot skip the free.
        PangoFontDescription* described = pango_font_describe(cached.font);
        EXPECT_STREQ(pango_font_description_get_family(described), c.family);
        EXPECT_EQ(pango_font_description_get_weight(described), c.expectedWeight);
        EXPECT_EQ(pango_font_description_get_style(described),
                  c.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_free(described);
    }
}

TEST(FaceSelection, VariableWeightsMeasureOnTheirOwnAxisPoint) {
    const std::string_view sample = "Quorin keeps every note close at hand";
    const auto width = [&](double weight) {
        return measureWidth(fonts(), Font{"Instrument Sans", 16, weight, false, {}}, 0, sample);
    };
    // If 450 were snapped to a neighbouring named weight, its width would equal that of the
    // neighbour and one of the strict comparisons would fail.
    const double regular = width(400);
    const double between = width(450);
    const double semibold = width(600);
    EXPECT_LT(regular, between);
    EXPECT_LT(between, semibold);
    // Measured again after 600 was used, so setting one weight must not disturb the axis point of
    // another.
    EXPECT_EQ(width(450), between);
}

} // namespace
