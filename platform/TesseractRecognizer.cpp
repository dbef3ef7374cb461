/*
 * Turns an image file into text in two steps: the bytes become an upright picture, then a function
 * looked up in a separately loaded module reads it. The picture comes first, so bytes that give
 * none never cause the module to be opened. The looked-up function is kept in the object and
 * shared by its later readings.
 */
#include "platform/TesseractRecognizer.hpp"

#include "platform/Log.hpp"
#include "platform/ProgramLocation.hpp"

#include <gmodule.h>

namespace quorin {
namespace {

const Log& log() {
    static const Log log("com.quorin.platform", "recognition");
    return log;
}

} // namespace

// An unknown program prefix gives an empty path, which entry() takes as having no module.
std::filesystem::path programModule(const char* name) {
    const auto prefix = programPrefix();
    if (prefix.empty()) return {};
    return prefix / "lib" / "quorin" / name;
}

TesseractRecognizer::TesseractRecognizer() : TesseractRecognizer(programModule(textRecognitionModuleName)) {}

TesseractRecognizer::TesseractRecognizer(std::filesystem::path module) : module(std::move(module)) {}

ReadTextInPicture TesseractRecognizer::entry() {
    // Readings that arrive during the first opening wait for it, then use readText without a lock.
    // An early return also counts as done, so a failure is logged once and this object does not
    // try again.
    std::call_once(opened, [this] {
        // Its libraries stay its own; once open it stays, as Tesseract and OpenMP keep state
        // of their own that outlives a reading.
        GModule* opened = module.empty() ? nullptr : g_module_open(module.c_str(), G_MODULE_BIND_LOCAL);
        if (!opened) {
            const char* why = g_module_error();
            log().error({"text recognition is unavailable: ", Log::Private(why ? why : "no module")});
            return;
        }
        g_module_make_resident(opened);
        gpointer symbol = nullptr;
        if (!g_module_symbol(opened, textRecognitionEntryName, &symbol) || !symbol) {
            log().error({"text recognition is unavailable: its module has no entry point"});
            return;
        }
        // The symbol carries no type, so the module's function must match ReadTextInPicture
        // exactly.
        readText = reinterpret_cast<ReadTextInPicture>(symbol);
    });
    return readText;
}

std::optional<std::string> TesseractRecognizer::read(ByteView image, bool handwriting,
                                                     const CancelToken& stop) {
    const auto picture = uprightPicture(image, longestSide, stop);
    if (!picture || stop.isCancelled()) return std::nullopt;
    const auto readText = entry();
    if (!readText) return std::nullopt;
    std::string text;
    if (!readText(*picture, handwriting, stop, &text)) return std::nullopt;
    return text;
}

} // namespace quorin
