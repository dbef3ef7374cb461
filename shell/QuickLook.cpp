/*
 * Shows files sent by a page in the system previewer by way of a temporary folder. The "quickLook"
 * method decodes the request with `quickLookFiles`, and `QuickLook::show` writes the files out and
 * hands over their paths. One folder exists at a time; it is removed when its preview closes, when
 * another starts or when this object goes away.
 */
#include "shell/QuickLook.hpp"

#include "platform/Base64.hpp"
#include "shell/BridgeError.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/QuorinWebView.hpp"
#include "shell/SafeFileName.hpp"

#include <algorithm>

namespace quorin {
namespace {

using json::Json;

// Base64 of more characters than this holds more than `bytes` bytes, so it is not decoded.
std::size_t longestBase64(std::size_t bytes) {
    // Rounds up to whole groups of three bytes, each taking four characters: 3 bytes give 4, and 4
    // bytes give 8. Eight characters can hold up to 6 bytes, so the decoded size is checked again
    // afterwards.
    return (bytes + 2) / 3 * 4;
}

// Gives none for an entry with a missing, mistyped, undecodable or oversized part; the caller
// leaves it out and keeps the others.
std::optional<QuickLookFile> fileOf(const Json& entry, std::size_t mostBytes) {
    const auto name = entry.find("name");
    const auto data = entry.find("data");
    if (name == entry.end() || !name->is_string() || data == entry.end() || !data->is_string())
        return std::nullopt;
    if (data->get_ref<const std::string&>().size() > longestBase64(mostBytes)) return std::nullopt;
    auto bytes = bytesOption(entry, "data");
    if (!bytes || bytes->size() > mostBytes) return std::nullopt;
    return QuickLookFile{name->get<std::string>(), std::move(*bytes)};
}

Task<Json> showFiles(QuickLook& quickLook, Json options, DesktopRouter& router) {
    const auto files = quickLookFiles(options);
    if (files.empty()) throw BridgeError("invalid_argument", "There's nothing to show.");
    const auto page = router.callingWebView();
    if (!page) throw BridgeError("unavailable", std::string(bridgeTexts::pageGone));
    quickLook.show(files, *page);
    co_return Json::object();
}

} // namespace

std::vector<QuickLookFile> quickLookFiles(const Json& options, std::size_t mostBytes) {
    std::vector<QuickLookFile> files;
    const auto* entries = objectListOption(options, "files");
    if (!entries) return files;
    // The limit counts entries looked at, not files accepted, so unusable entries use up places
    // too.
    const auto read = std::min(entries->size(), quickLookMostFiles);
    for (std::size_t index = 0; index < read; ++index)
        if (auto file = fileOf((*entries)[index], mostBytes)) files.push_back(std::move(*file));
    return files;
}

QuickLook::~QuickLook() {
    cleanUp();
}

void QuickLook::show(const std::vector<QuickLookFile>& sent, const QuorinWebView& page) {
    cleanUp();
    // Set before writing, so that the next clean-up also removes a preview half written.
    folder = temp.freshFolder(files::quickLookUse);
    std::vector<std::filesystem::path> written;
    for (const auto& file : sent)
        written.push_back(writeUniqueFile(*folder, safeFileName(file.name, ""), file.data));
    files = written;
    const auto window = page.window();
    // An earlier preview may report its closing after a newer one has opened. Its number then no
    // longer equals `preview`, and the newer folder is left alone.
    previewer.show(std::move(written), window, [this, shownAs = ++preview] {
        if (shownAs == preview) removeFolder();
    });
}

// The previewer is closed before the files it is showing are deleted. If closing runs the callback
// at once, the second `removeFolder` finds no folder and does nothing.
void QuickLook::cleanUp() {
    if (!files.empty()) previewer.close();
    removeFolder();
}

void QuickLook::removeFolder() {
    if (folder) files::removeTree(*folder);
    folder.reset();
    files.clear();
}

void QuickLook::registerMethods(DesktopMethods& methods) {
    methods.add("quickLook", [this](Json options, DesktopRouter& router) {
        return showFiles(*this, std::move(options), router);
    });
}

} // namespace quorin
