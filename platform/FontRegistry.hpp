#pragma once
// The bundled font files: finding them, adding them to fontconfig, and faces picked by family,
// weight and slant through Pango.
#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quorin {

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
struct FcConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

using FontMapPtr = std::unique_ptr<PangoFontMap, GObjectUnref>;
using PangoContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigRelease>;

// The folder's direct entries with the extension exactly "ttf", in listing order; none when the
// folder is missing or cannot be listed.
std::optional<std::vector<std::filesystem::path>> fontFilesIn(const std::filesystem::path& folder);

// Adds the folder's ttf files to `config`; a file fontconfig cannot read is skipped. False when
// the folder is missing or cannot be listed.
bool addFontFolder(FcConfig* config, const std::filesystem::path& folder);

// A fontconfig configuration holding only one folder's faces, with a Pango font map on it, so that
// text measures the same on every machine.
class PrivateFonts {
  public:
    explicit PrivateFonts(const std::filesystem::path& folder);

    bool found() const { return found_; }
    FcConfig* config() const { return config_.get(); }
    PangoFontMap* fontMap() const { return fontMap_.get(); }
    // Grayscale antialiasing, no hinting, unhinted metrics: measured as the web view measures.
    PangoContextPtr createContext() const;

  private:
    FcConfigPtr config_;
    FontMapPtr fontMap_;
    bool found_ = false;
};

// Adds the bundled faces to the process's fontconfig configuration and tells Pango's default font
// map, once per process; later calls return the first result. A missing folder is not fatal: it
// is logged once and the system faces serve.
bool registerAppFonts(const std::filesystem::path& folder);

// A face by family, CSS weight (variable faces take any weight on their "wght" axis), slant and
// size in pixels.
FontDescriptionPtr faceDescription(std::string_view family, double weight, bool italic, double pixelSize);

} // namespace quorin
