#pragma once
// The bundled font files: finding their folder, and adding them to fontconfig, either to the
// process's configuration or to a private one that holds nothing else.
#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quorin {

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FcConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

using FontMapPtr = std::unique_ptr<PangoFontMap, GObjectUnref>;
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigRelease>;

// The folder's direct entries with the extension exactly "ttf", in listing order; none when the
// folder is missing or cannot be listed.
std::optional<std::vector<std::filesystem::path>> fontFilesIn(const std::filesystem::path& folder);

// The first candidate folder that holds a ttf file, else the first that can be listed (it
// registers nothing), else none.
std::optional<std::filesystem::path> locateFontFolder(std::span<const std::filesystem::path> candidates);

// "share/quorin/fonts" beside the folder of the running program, as it is installed.
std::filesystem::path installedFontFolder();

// Adds the folder's ttf files to `config`; a file fontconfig cannot read is skipped. Each file's
// FreeType face is opened once for the process and handed to cairo in its patterns, so that it
// is never closed and opened again unsettled. False when the folder is missing or cannot be
// listed.
bool addFontFolder(FcConfig* config, const std::filesystem::path& folder);

// A fontconfig configuration holding only one folder's faces, with a Pango Cairo font map on
// it, so that text measures the same on every machine.
class PrivateFonts {
  public:
    explicit PrivateFonts(const std::filesystem::path& folder);

    bool found() const { return found_; }
    FcConfig* config() const { return config_.get(); }
    PangoFontMap* fontMap() const { return fontMap_.get(); }

  private:
    FcConfigPtr config_;
    FontMapPtr fontMap_;
    bool found_ = false;
};

// A fresh configuration as fontconfig loads its default one (the system's faces), with the
// folder's ttf files added as addFontFolder adds them; any thread. None when the folder is
// missing or cannot be listed.
FcConfigPtr systemConfigWithFolder(const std::filesystem::path& folder);

// Starts building, on a thread of its own, the configuration registerAppFonts would make: the
// system's faces and those of the first folder `locateFontFolder` picks. registerAppFonts then
// waits for it and makes it the process's current configuration instead of scanning the faces
// on its own thread. Once per process and before registerAppFonts; later calls do nothing.
void prepareAppFonts(std::vector<std::filesystem::path> candidates);

// Adds the bundled faces of the first folder `locateFontFolder` picks to the process's
// fontconfig configuration, once per process; later calls return the first result. No folder is
// not fatal: it is logged once and the system faces serve.
bool registerAppFonts(std::span<const std::filesystem::path> candidates);

} // namespace quorin
