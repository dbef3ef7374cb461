/*
 * Turns a title into a file name and writes bytes under the first free form of a name. The title
 * is cleaned byte by byte and repaired to UTF-8 first, because trimming and cutting need valid
 * text. Uniqueness comes from trying to create the file and catching the refusal, so no earlier
 * look for a free name can go stale.
 */
#include "shell/SafeFileName.hpp"

#include "platform/PrivateTemp.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

#include <glib.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace quorin {
namespace {

constexpr std::size_t longestName = 120;
constexpr int mostNumbers = 10000;

bool isForbidden(unsigned char byte) {
    static constexpr std::string_view forbidden = "/\\:*?\"<>|";
    return byte < 0x20 || byte == 0x7f || forbidden.find(static_cast<char>(byte)) != std::string_view::npos;
}

bool isSpace(gunichar character) {
    // GLib leaves out the next-line control, which counts as a line break here.
    return g_unichar_isspace(character) || character == 0x85;
}

// Steps by whole characters from both ends, so the text must already be valid UTF-8. The result is
// a view into the caller's text and lasts no longer than it.
std::string_view trimmed(std::string_view text) {
    const char* start = text.data();
    const char* end = start + text.size();
    while (start < end && isSpace(g_utf8_get_char(start)))
        start = g_utf8_next_char(start);
    while (end > start) {
        const char* previous = g_utf8_prev_char(end);
        if (!isSpace(g_utf8_get_char(previous))) break;
        end = previous;
    }
    return {start, static_cast<std::size_t>(end - start)};
}

std::string validUtf8(std::string_view text) {
    const std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())), g_free);
    return valid.get();
}

} // namespace

std::string safeFileName(std::string_view title, std::string_view ext) {
    // The characters replaced are ASCII, so bytes can be replaced before the text is repaired.
    std::string replaced;
    // Remembers whether the last character was replaced, so "a/:b" gives "a-b" and not "a--b".
    bool inRun = false;
    for (const char character : title) {
        const bool forbidden = isForbidden(static_cast<unsigned char>(character));
        if (!forbidden)
            replaced += character;
        else if (!inRun)
            replaced += '-';
        inRun = forbidden;
    }
    const auto valid = validUtf8(replaced);
    std::string_view name = valid;
    while (name.starts_with('.'))
        name.remove_prefix(1);
    auto result = graphemePrefix(trimmed(name), longestName);
    // Dots are stripped before trimming, so " .." would otherwise name the parent folder.
    if (result.find_first_not_of('.') == std::string::npos) result = "Untitled";
    // The extension is added as given and after the cut, so the whole name can pass 120
    // characters.
    if (!ext.empty()) result += "." + std::string(ext);
    return result;
}

std::string numberedFileName(std::string_view name, int number) {
    const auto dot = name.rfind('.');
    // The last dot marks the extension, so ("a.tar.gz", 2) gives "a.tar 2.gz"; a dot at the start
    // marks none.
    const auto stemEnd = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    return std::string(name.substr(0, stemEnd)) + " " + std::to_string(number) +
           std::string(name.substr(stemEnd));
}

std::filesystem::path writeUniqueFile(const std::filesystem::path& folder, std::string_view name,
                                      ByteView bytes) {
    // Number 1 stands for the plain name, so the first number written is 2 and the last one tried
    // is 10000.
    for (int number = 1; number <= mostNumbers; ++number) {
        try {
            return files::writePrivateFile(
                folder, number == 1 ? std::string(name) : numberedFileName(name, number), bytes);
        } catch (const std::system_error& error) {
            if (error.code() != std::errc::file_exists) throw;
        }
    }
    files::throwErrno("no free name for " + std::string(name), EEXIST);
}

} // namespace quorin
