#include "ui/FontSource.hpp"

#include <cairo-ft.h>
#include <freetype/ftmm.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorin::ui {

namespace {

// Sizes below zero or not numbers become 0, weights outside 1-1000 are clamped and a weight
// that is not a number is 400: the cache's keys must order, and Pango refuses such values.
double sanitizedSize(double size) {
    return size > 0 && std::isfinite(size) ? size : 0;
}

double sanitizedWeight(double weight) {
    return std::isnan(weight) ? 400 : std::clamp(weight, 1.0, 1000.0);
}

PangoFontDescription* describe(const std::string& family, double size, double weight, bool italic) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(std::lround(weight)));
    // Static faces ignore the axis; variable ones would otherwise snap to a named instance.
    gchar number[G_ASCII_DTOSTR_BUF_SIZE];
    const std::string variations = std::string("wght=") + g_ascii_dtostr(number, sizeof number, weight);
    pango_font_description_set_variations(description, variations.c_str());
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

// The face's own extents in font units, scaled exactly: Pango's metrics are rounded to 1/1024.
FontMetrics metricsOf(PangoFont* font, double size) {
    hb_font_t* shaped = pango_font_get_hb_font(font);
    hb_face_t* face = hb_font_get_face(shaped);
    const double unitsPerEm = hb_face_get_upem(face);
    hb_font_t* unscaled = hb_font_create(face);
    unsigned int count = 0;
    const int* coordinates = hb_font_get_var_coords_normalized(shaped, &count);
    hb_font_set_var_coords_normalized(unscaled, coordinates, count);
    hb_font_extents_t extents{};
    hb_font_get_h_extents(unscaled, &extents);
    hb_font_destroy(unscaled);
    const double scale = size / unitsPerEm;
    return {extents.ascender * scale, -extents.descender * scale, extents.line_gap * scale};
}

// FreeType draws a variable face's glyphs slightly differently once its variation coordinates
// have ever been set, even back to the defaults, and faces are shared by every weight of a file.
// Setting them on each face as it is first used makes every picture look the same whatever was
// set before it in the process.
void settleVariations(PangoFont* font) {
    if (!PANGO_IS_CAIRO_FONT(font)) return;
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!scaled || cairo_scaled_font_get_type(scaled) != CAIRO_FONT_TYPE_FT) return;
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (!face) return;
    FT_MM_Var* axes = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &axes) == 0) {
        std::vector<FT_Fixed> current(axes->num_axis);
        if (FT_Get_Var_Design_Coordinates(face, axes->num_axis, current.data()) == 0 && !current.empty()) {
            std::vector<FT_Fixed> moved = current;
            moved[0] = moved[0] == axes->axis[0].maximum ? axes->axis[0].minimum : axes->axis[0].maximum;
            FT_Set_Var_Design_Coordinates(face, axes->num_axis, moved.data());
            FT_Set_Var_Design_Coordinates(face, axes->num_axis, current.data());
        }
        FT_Done_MM_Var(face->glyph->library, axes);
    }
    cairo_ft_scaled_font_unlock_face(scaled);
}

} // namespace

FontSource::FontSource(PangoFontMap* fontMap)
    : map(PANGO_FONT_MAP(g_object_ref(fontMap))), context(pango_font_map_create_context(fontMap)) {
    // Measured as the web view measures: grayscale, unhinted outlines and unhinted advances.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

FontSource::~FontSource() {
    for (auto& [key, cached] : fonts) {
        if (cached->font) g_object_unref(cached->font);
        pango_font_description_free(cached->description);
    }
    g_object_unref(context);
    g_object_unref(map);
}

const std::shared_ptr<FontSource>& FontSource::shared() {
    static const auto* source = [] {
        PangoFontMap* fontMap = pango_cairo_font_map_new();
        auto* made = new std::shared_ptr<FontSource>(std::make_shared<FontSource>(fontMap));
        g_object_unref(fontMap);
        return made;
    }();
    return *source;
}

const CachedFont& FontSource::font(const Font& font) const {
    std::lock_guard lock(mutex);
    const double size = sanitizedSize(font.size);
    const double weight = sanitizedWeight(font.weight);
    const Key key{font.family, size, weight, font.italic};
    if (const auto found = fonts.find(key); found != fonts.end()) return *found->second;
    auto made = std::make_unique<CachedFont>();
    made->description = describe(font.family, size, weight, font.italic);
    made->font = pango_font_map_load_font(map, context, made->description);
    if (made->font) {
        settleVariations(made->font);
        made->metrics = metricsOf(made->font, size);
    } else {
        PangoFontMetrics* metrics = pango_context_get_metrics(context, made->description, nullptr);
        made->metrics = {static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE,
                         static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE, 0};
        pango_font_metrics_unref(metrics);
    }
    return *fonts.emplace(key, std::move(made)).first->second;
}

} // namespace quorin::ui
