#include "platform/FontRegistry.hpp"

#include "platform/Log.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <mutex>
#include <string>
#include <system_error>

namespace quorin {

namespace {

const Log& fontLog() {
    static const Log log("com.quorin.platform", "fonts");
    return log;
}

// The bundled static faces are web subsets that kept only their style-linked family names
// ("Spectral SemiBold"); renamed as they are scanned, they select by family and weight.
constexpr std::string_view familyRenames[][2] = {
    {"Spectral ExtraLight", "Spectral"}, {"Spectral Light", "Spectral"},     {"Spectral Medium", "Spectral"},
    {"Spectral SemiBold", "Spectral"},   {"Spectral ExtraBold", "Spectral"},
};

void addScanRules(FcConfig* config) {
    std::string rules = "<?xml version=\"1.0\"?><fontconfig>";
    for (const auto& [from, to] : familyRenames) {
        rules += "<match target=\"scan\"><test name=\"family\"><string>";
        rules += from;
        rules += "</string></test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>";
        rules += to;
        rules += "</string></edit></match>";
    }
    rules += "</fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
}

} // namespace

std::optional<std::vector<std::filesystem::path>> fontFilesIn(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return std::nullopt;
    std::vector<std::filesystem::path> files;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) return std::nullopt;
        if (entries->path().extension() == ".ttf") files.push_back(entries->path());
    }
    if (error) return std::nullopt;
    return files;
}

bool addFontFolder(FcConfig* config, const std::filesystem::path& folder) {
    const auto files = fontFilesIn(folder);
    if (!files) return false;
    addScanRules(config);
    for (const auto& file : *files)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    return true;
}

PrivateFonts::PrivateFonts(const std::filesystem::path& folder)
    : config_(FcConfigCreate()), fontMap_(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)) {
    found_ = addFontFolder(config_.get(), folder);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), config_.get());
}

PangoContextPtr PrivateFonts::createContext() const {
    PangoContextPtr context(pango_font_map_create_context(fontMap_.get()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

bool registerAppFonts(const std::filesystem::path& folder) {
    static const bool registered = [&folder] {
        if (!addFontFolder(FcConfigGetCurrent(), folder)) {
            fontLog().error(
                {"no bundled fonts at ", Log::Private(folder.string()), "; using the system faces"});
            return false;
        }
        PangoFontMap* fontMap = pango_cairo_font_map_get_default();
        if (PANGO_IS_FC_FONT_MAP(fontMap)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
        return true;
    }();
    return registered;
}

FontDescriptionPtr faceDescription(std::string_view family, double weight, bool italic, double pixelSize) {
    FontDescriptionPtr description(pango_font_description_new());
    const std::string familyName(family);
    pango_font_description_set_family(description.get(), familyName.c_str());
    const int wholeWeight = static_cast<int>(std::lround(weight));
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(wholeWeight));
    // Static faces ignore the axis; variable ones would otherwise snap to a named instance.
    const std::string variations = "wght=" + std::to_string(wholeWeight);
    pango_font_description_set_variations(description.get(), variations.c_str());
    pango_font_description_set_style(description.get(), italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description.get(), pixelSize * PANGO_SCALE);
    return description;
}

} // namespace quorin
