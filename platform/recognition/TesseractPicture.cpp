// The text-recognition module: Tesseract on a picture already decoded and turned upright.
#include "platform/TextRecognitionModule.hpp"

#include <dlfcn.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quorin {
namespace {

// Tesseract reports progress and warnings ("Empty page!!", resolution guesses) through its own
// debug output; none of it concerns the person.
const std::vector<std::string> quietNames{"debug_file"};
const std::vector<std::string> quietValues{"/dev/null"};

bool isLanguage(const std::string& name) {
    // Orientation detection and equations are data files, not languages of text.
    return name != "eng" && name != "osd" && name != "equ";
}

bool cancelled(void* token, int) {
    return static_cast<const CancelToken*>(token)->isCancelled();
}

// Tesseract's build may run its networks on OpenMP threads, a fixed number each time whatever
// else runs; on a busy machine they crowd each other out and a reading takes many times as long.
// OpenMP then sizes them by the machine's load instead. The setting is the calling thread's.
// The module is opened with its libraries kept to itself, so the runtime is looked up by name
// among what is already loaded.
void threadsByLoad() {
    using SetDynamic = void (*)(int);
    static const auto setDynamic = [] {
        void* runtime = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
        return runtime ? reinterpret_cast<SetDynamic>(dlsym(runtime, "omp_set_dynamic")) : nullptr;
    }();
    if (setDynamic) setDynamic(1);
}

// "eng" first, then the other installed languages joined by "+"; found once.
const std::string& languages() {
    static std::once_flag listed;
    static std::string installed;
    std::call_once(listed, [] {
        installed = "eng";
        tesseract::TessBaseAPI api;
        if (api.Init(nullptr, "eng", tesseract::OEM_DEFAULT, nullptr, 0, &quietNames, &quietValues, false) !=
            0)
            return;
        std::vector<std::string> found;
        api.GetAvailableLanguagesAsVector(&found);
        for (const auto& name : found)
            if (isLanguage(name)) installed += "+" + name;
    });
    return installed;
}

std::string trimmedLine(const char* text) {
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::optional<std::string> readText(const RgbPicture& picture, bool handwriting, const CancelToken& stop) {
    auto names = quietNames;
    auto values = quietValues;
    if (handwriting) {
        for (const auto* dictionary : {"load_system_dawg", "load_freq_dawg"}) {
            names.emplace_back(dictionary);
            values.emplace_back("0");
        }
    }
    threadsByLoad();
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, languages().c_str(), tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) !=
        0)
        return std::nullopt;
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(picture.pixels.data(), picture.width, picture.height, 3, picture.width * 3);

    tesseract::ETEXT_DESC monitor;
    monitor.cancel = cancelled;
    monitor.cancel_this = const_cast<CancelToken*>(&stop);
    if (api.Recognize(&monitor) != 0 || stop.isCancelled()) return std::nullopt;

    std::string text;
    const std::unique_ptr<tesseract::ResultIterator> lines(api.GetIterator());
    if (lines && !lines->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            const std::unique_ptr<char[]> found(lines->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!found) continue;
            const auto line = trimmedLine(found.get());
            if (line.empty()) continue;
            if (!text.empty()) text += '\n';
            text += line;
        } while (lines->Next(tesseract::RIL_TEXTLINE));
    }
    return text;
}

} // namespace
} // namespace quorin

extern "C" [[gnu::visibility("default")]] bool quorin_read_text_in_picture(const quorin::RgbPicture& picture,
                                                                           bool handwriting,
                                                                           const quorin::CancelToken& stop,
                                                                           std::string* text) {
    auto read = quorin::readText(picture, handwriting, stop);
    if (!read) return false;
    *text = std::move(*read);
    return true;
}

static_assert(std::is_same_v<decltype(&quorin_read_text_in_picture), quorin::ReadTextInPicture>);
