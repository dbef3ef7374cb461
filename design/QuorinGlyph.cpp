/*
 * Resolves a glyph name to a drawing, either as a view or as an image for leaf widgets. Both paths
 * try the same order: an icon name behind the prefix, the assistant mark, then the icon standing
 * in for a system symbol. A name that fails all three is logged and yields an empty space or no
 * image. A new kind of name has to be added to both paths.
 */
#include "design/QuorinGlyph.hpp"

#include "design/AiMarkGlyph.hpp"
#include "design/SymbolGlyphs.hpp"
#include "design/WebIconImage.hpp"
#include "platform/Log.hpp"

#include <mutex>
#include <set>

namespace quorin {
namespace {

// Passed on to the icon images, where it changes nothing.
constexpr double glyphStrokeWidth = 2;

// Each unknown symbol name is reported once per process.
void reportMissingSymbol(std::string_view symbolName) {
    static const Log log("com.quorin.design", "glyphs");
    static std::mutex mutex;
    // The transparent comparison lets contains take the string_view without building a string.
    static std::set<std::string, std::less<>> reported;
    {
        // Held only for the set; the block ends before the logging, so other threads don't wait on
        // the log.
        const std::lock_guard lock(mutex);
        if (reported.contains(symbolName)) return;
        reported.emplace(symbolName);
    }
    log.debug({"no drawing stands for the system symbol ", Log::Public(symbolName)});
}

} // namespace

std::string QuorinGlyph::name(WebIcon icon) {
    return std::string(prefix) + std::string(quorin::name(icon));
}

std::optional<WebIcon> QuorinGlyph::webIcon(std::string_view text) {
    if (!text.starts_with(prefix)) return std::nullopt;
    return webIconNamed(text.substr(prefix.size()));
}

ui::View QuorinGlyph::image(std::string_view text, double size) {
    if (const auto icon = webIcon(text)) return quorin::image(*icon, size, glyphStrokeWidth);
    if (text == AiMarkGlyph::symbolName) return AiMarkGlyph(size, false);
    // A "web:" text with an unknown icon name gets this far too, and is reported with its prefix
    // if nothing matches.
    if (const auto icon = systemSymbolIcon(text)) return quorin::image(*icon, size, glyphStrokeWidth);
    reportMissingSymbol(text);
    return ui::EmptyView().frame(size, size);
}

std::optional<GlyphImage> QuorinGlyph::nsImage(std::string_view text, double size,
                                               std::optional<std::string> label) {
    if (const auto icon = webIcon(text))
        return quorin::nsImage(*icon, size, glyphStrokeWidth, std::move(label));
    if (text == AiMarkGlyph::symbolName)
        return GlyphImage(
            {size, size},
            [](cairo_t* cr, const ui::Rect& rect, const ui::Color&) { AiMarkImage::draw(cr, rect); }, false,
            std::move(label));
    if (const auto icon = systemSymbolIcon(text))
        return quorin::nsImage(*icon, size, glyphStrokeWidth, std::move(label));
    reportMissingSymbol(text);
    return std::nullopt;
}

} // namespace quorin
