// The bundled faces stay open for the process: cairo draws from the FreeType face each pattern
// holds, never from one it opened itself and may close between uses, so text never comes back
// from a face whose variation axes were not settled.
#include "platform/FontRegistry.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/FontSource.hpp"

#include <cairo-ft.h>
#include <fontconfig/fcfreetype.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <map>
#include <string>

namespace quorin {
namespace {

TEST(HeldFacesTest, EveryPatternOfAFileHoldsTheFilesOneFace) {
    const PrivateFonts fonts(testing::bundledFontFolder);
    ASSERT_TRUE(fonts.found());
    FcFontSet* set = FcConfigGetFonts(fonts.config(), FcSetApplication);
    ASSERT_NE(set, nullptr);
    ASSERT_GT(set->nfont, 10) << "more files than cairo keeps open";
    std::map<std::string, FT_Face> byFile;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FT_Face face = nullptr;
        ASSERT_EQ(FcPatternGetString(set->fonts[i], FC_FILE, 0, &file), FcResultMatch);
        ASSERT_EQ(FcPatternGetFTFace(set->fonts[i], FC_FT_FACE, 0, &face), FcResultMatch) << file;
        const auto [known, added] = byFile.try_emplace(reinterpret_cast<const char*>(file), face);
        EXPECT_EQ(known->second, face) << "named instances share their file's face: " << file;
    }
    // A second configuration of the same folder holds the same faces.
    const PrivateFonts again(testing::bundledFontFolder);
    FcFontSet* second = FcConfigGetFonts(again.config(), FcSetApplication);
    FT_Face face = nullptr;
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetFTFace(second->fonts[0], FC_FT_FACE, 0, &face), FcResultMatch);
    ASSERT_EQ(FcPatternGetString(second->fonts[0], FC_FILE, 0, &file), FcResultMatch);
    EXPECT_EQ(byFile.at(reinterpret_cast<const char*>(file)), face);
}

TEST(HeldFacesTest, CairoDrawsFromTheHeldFace) {
    const auto& source = testing::bundledFontSource();
    for (const char* family : {"Instrument Sans", "Spectral", "JetBrains Mono"}) {
        SCOPED_TRACE(family);
        const ui::CachedFont& cached = source->font(
            ui::Font{.family = family, .size = 15, .weight = 400, .italic = false, .features = {}});
        ASSERT_NE(cached.font, nullptr);
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(cached.font));
        FT_Face held = nullptr;
        ASSERT_EQ(FcPatternGetFTFace(pattern, FC_FT_FACE, 0, &held), FcResultMatch);
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(cached.font));
        FT_Face drawn = cairo_ft_scaled_font_lock_face(scaled);
        EXPECT_EQ(drawn, held);
        cairo_ft_scaled_font_unlock_face(scaled);
    }
}

} // namespace
} // namespace quorin
