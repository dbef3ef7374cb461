#include "platform/FontRegistry.hpp"

#include "platform/Log.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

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

std::optional<std::filesystem::path> locateFontFolder(std::span<const std::filesystem::path> candidates) {
    std::optional<std::filesystem::path> listable;
    for (const auto& folder : candidates) {
        const auto files = fontFilesIn(folder);
        if (!files) continue;
        if (!files->empty()) return folder;
        if (!listable) listable = folder;
    }
    return listable;
}

std::filesystem::path installedFontFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path().parent_path() / "share" / "quorin" / "fonts";
}

PrivateFonts::PrivateFonts(const std::filesystem::path& folder)
    : config_(FcConfigCreate()), fontMap_(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)) {
    found_ = addFontFolder(config_.get(), folder);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), config_.get());
}

bool registerAppFonts(std::span<const std::filesystem::path> candidates) {
    static const bool registered = [candidates] {
        const auto folder = locateFontFolder(candidates);
        if (!folder || !addFontFolder(FcConfigGetCurrent(), *folder)) {
            std::string tried;
            for (const auto& candidate : candidates)
                tried += (tried.empty() ? "" : ", ") + candidate.string();
            fontLog().error({"no bundled fonts in ", Log::Private(tried), "; using the system faces"});
            return false;
        }
        PangoFontMap* fontMap = pango_cairo_font_map_get_default();
        if (PANGO_IS_FC_FONT_MAP(fontMap)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
        return true;
    }();
    return registered;
}

} // namespace quorin
