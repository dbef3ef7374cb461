#include "platform/FontRegistry.hpp"

#include "platform/Log.hpp"
#include "platform/ProgramLocation.hpp"

#include <fontconfig/fcfreetype.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <future>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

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

// One FreeType face per bundled file, open for the life of the process. Cairo keeps only ten
// files open and closes the others' faces between uses; a face it opens again has never had its
// variation axes moved, and FreeType draws such a face slightly differently from one whose axes
// were moved and restored (as ui's font cache does to each face once), so a picture's text
// would depend on how many faces were used before it. Handed to cairo in the patterns, these
// faces are never closed.
FT_Face heldFace(const std::string& file, int index) {
    static std::mutex mutex;
    static FT_Library library = nullptr;
    static std::map<std::pair<std::string, int>, FT_Face> faces;
    const std::lock_guard lock(mutex);
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    const auto [found, added] = faces.try_emplace({file, index}, nullptr);
    if (added && FT_New_Face(library, file.c_str(), index, &found->second) != 0) found->second = nullptr;
    return found->second;
}

void holdFaces(FcConfig* config) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    if (!fonts) return;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* pattern = fonts->fonts[i];
        FT_Face face = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetFTFace(pattern, FC_FT_FACE, 0, &face) == FcResultMatch) continue;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        // Named instances of a variable face share the file's one face.
        if (FT_Face held = heldFace(reinterpret_cast<const char*>(file), index & 0xFFFF))
            FcPatternAddFTFace(pattern, FC_FT_FACE, held);
    }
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
    holdFaces(config);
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
    const auto prefix = programPrefix();
    if (prefix.empty()) return {};
    return prefix / "share" / "quorin" / "fonts";
}

PrivateFonts::PrivateFonts(const std::filesystem::path& folder)
    : config_(FcConfigCreate()), fontMap_(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)) {
    found_ = addFontFolder(config_.get(), folder);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), config_.get());
}

FcConfigPtr systemConfigWithFolder(const std::filesystem::path& folder) {
    FcConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config || !addFontFolder(config.get(), folder)) return nullptr;
    return config;
}

namespace {

std::future<FcConfigPtr>& preparedFonts() {
    static std::future<FcConfigPtr> prepared;
    return prepared;
}

// The prepared configuration in place of the current one; false when none was prepared or it
// found no faces.
bool usePreparedFonts() {
    auto& prepared = preparedFonts();
    if (!prepared.valid()) return false;
    const FcConfigPtr config = prepared.get();
    // The current configuration takes its own reference.
    return config && FcConfigSetCurrent(config.get());
}

} // namespace

void prepareAppFonts(std::vector<std::filesystem::path> candidates) {
    auto& prepared = preparedFonts();
    if (prepared.valid()) return;
    prepared = std::async(std::launch::async, [candidates = std::move(candidates)]() -> FcConfigPtr {
        const auto folder = locateFontFolder(candidates);
        return folder ? systemConfigWithFolder(*folder) : nullptr;
    });
}

bool registerAppFonts(std::span<const std::filesystem::path> candidates) {
    static const bool registered = [candidates] {
        if (!usePreparedFonts()) {
            const auto folder = locateFontFolder(candidates);
            if (!folder || !addFontFolder(FcConfigGetCurrent(), *folder)) {
                std::string tried;
                for (const auto& candidate : candidates)
                    tried += (tried.empty() ? "" : ", ") + candidate.string();
                fontLog().error({"no bundled fonts in ", Log::Private(tried), "; using the system faces"});
                return false;
            }
        }
        PangoFontMap* fontMap = pango_cairo_font_map_get_default();
        if (PANGO_IS_FC_FONT_MAP(fontMap)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
        return true;
    }();
    return registered;
}

} // namespace quorin
