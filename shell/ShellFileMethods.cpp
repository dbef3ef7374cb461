/*
 * Writes bytes sent by the page to a file the user picks. Bytes and name are prepared before the
 * panel opens and nothing is written until it has closed with a choice. Cancelling and a failed
 * write give the page the same answer, but only the failure is logged.
 */
#include "shell/ShellFileMethods.hpp"

#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/TrimmedText.hpp"
#include "shell/FileSaver.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace quorin {
namespace {

constexpr std::string_view defaultName = "Quorin export";
constexpr std::size_t longestName = 120;
// What the user saves is theirs to share: readable by others, as files they make usually are.
constexpr mode_t exportMode = 0644;

} // namespace

std::string suggestedSaveName(std::string_view name) {
    // The length is passed because a string_view need not end in a zero byte. The result is a new
    // GLib allocation, hence g_free; invalid bytes are replaced, so the later steps work on valid
    // UTF-8.
    const std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(name.data(), static_cast<gssize>(name.size())), g_free);
    std::string cleaned = valid.get();
    std::ranges::replace(cleaned, '/', '-');
    std::ranges::replace(cleaned, ':', '-');
    // Trimming first keeps leading space from using up the limit: " a/b:c " gives "a-b-c", and a
    // name of spaces alone falls back to the default.
    auto suggested = graphemePrefix(trimmedSpace(cleaned), longestName);
    return suggested.empty() ? std::string(defaultName) : suggested;
}

} // namespace quorin

namespace quorin::shellMethods {

Task<json::Json> filesSave(ShellCall call, FileSaver& saver) {
    auto bytes = optionBytes(call.options, "bytes");
    const auto name =
        suggestedSaveName(optionString(call.options, "name").value_or(std::string(defaultName)));
    auto window = call.bridge.window ? call.bridge.window() : nullptr;
    const auto chosen = co_await saver.chooseSaveFile(name, std::move(window));
    if (!chosen) co_return json::Json{{"value", false}};
    try {
        files::writeAtomic(*chosen, bytes, exportMode);
    } catch (const std::exception& error) {
        Log("com.quorin.shell", "files")
            .error({"the export could not be saved: ", Log::Private(error.what())});
        co_return json::Json{{"value", false}};
    }
    co_return json::Json{{"value", true}};
}

} // namespace quorin::shellMethods
