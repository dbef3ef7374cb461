/*
 * Decides whether a response becomes a download, turns a suggested name into a single file name,
 * and tells whether a chosen path may be written. The name passes through a fixed chain: repaired
 * to valid UTF-8, cut to its last component, separators joined, trimmed, leading dots dropped,
 * shortened. Trimming decodes whole characters, so the repair has to come first. No state is kept
 * between calls.
 */
#include "shell/downloads/DownloadNames.hpp"

#include "shell/reminders/GraphemePrefix.hpp"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace quorin {
namespace {

constexpr std::size_t nameCharacters = 200;

// Tests single bytes. Every byte of a multi-byte UTF-8 character is 0x80 or more, so none matches
// and no character is split.
bool isSeparator(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':';
}

// The last component, as a path reads it: trailing slashes do not count.
std::string_view lastComponent(std::string_view name) {
    // Stops at one character: "a/b//" gives "b", while "///" gives "/", which joinedRuns then
    // turns into "-".
    while (name.size() > 1 && name.ends_with('/'))
        name.remove_suffix(1);
    const auto slash = name.rfind('/');
    if (slash == std::string_view::npos || name.size() == 1) return name;
    return name.substr(slash + 1);
}

std::string joinedRuns(std::string_view name) {
    std::string made;
    bool inRun = false;
    for (const char c : name) {
        if (isSeparator(c)) {
            if (!inRun) made += '-';
            inRun = true;
        } else {
            made += c;
            inRun = false;
        }
    }
    return made;
}

bool isSpace(gunichar c) {
    return g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR;
}

std::string trimmed(const std::string& text) {
    const char* start = text.c_str();
    const char* end = start + text.size();
    while (start < end && isSpace(g_utf8_get_char(start)))
        start = g_utf8_next_char(start);
    while (end > start) {
        const char* last = g_utf8_find_prev_char(start, end);
        if (!last || !isSpace(g_utf8_get_char(last))) break;
        end = last;
    }
    return std::string(start, end);
}

std::string validUtf8(std::string_view text) {
    const std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())), g_free);
    return valid.get();
}

} // namespace

bool shouldDownload(bool canShowType, const std::optional<std::string>& contentDisposition) {
    if (!canShowType) return true;
    if (!contentDisposition) return false;
    const std::string_view prefix = "attachment";
    // The loop below indexes the header by the prefix's length, so a shorter value has to leave
    // here.
    if (contentDisposition->size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (g_ascii_tolower((*contentDisposition)[i]) != prefix[i]) return false;
    return true;
}

std::string downloadFileName(std::string_view suggested) {
    auto name = trimmed(joinedRuns(lastComponent(validUtf8(suggested))));
    // When the name is nothing but dots, find_first_not_of gives npos and erase clears it all,
    // which leads to "Download".
    name.erase(0, name.find_first_not_of('.'));
    if (name.empty()) return "Download";
    return graphemePrefix(name, nameCharacters);
}

DownloadDestination downloadDestination(const std::filesystem::path& chosen) {
    struct stat found {};
    // lstat looks at a link itself, so even a link that points to nothing is refused instead of
    // passing for a free name.
    if (lstat(chosen.c_str(), &found) != 0)
        return errno == ENOENT ? DownloadDestination::fresh : DownloadDestination::refused;
    return S_ISREG(found.st_mode) ? DownloadDestination::replacesFile : DownloadDestination::refused;
}

} // namespace quorin
