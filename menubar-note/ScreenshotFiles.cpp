/*
 * Builds time-stamped names for screenshots, and writes, copies and removes their files. write
 * puts each file in a fresh folder of its own, and remove relies on that layout to delete the
 * folder along with the file. In write and copyReplacing a std::system_error becomes an empty or
 * false result, while other exceptions pass through.
 */
#include "menubar-note/ScreenshotFiles.hpp"

#include "platform/Bytes.hpp"
#include "platform/Files.hpp"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <stdexcept>
#include <system_error>

namespace quorin::menunote {
namespace {

// ICU counts dates in milliseconds since the Unix epoch, as a double. Anything finer is cut off,
// so 1.9999 s becomes 1999.
double icuMilliseconds(std::chrono::system_clock::time_point when) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
}

std::string formatted(icu::DateFormat& format, const std::string& timeZone,
                      std::chrono::system_clock::time_point when) {
    // The format takes ownership of the zone. For an id it does not know, ICU supplies a GMT zone
    // and not null.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    icu::UnicodeString text;
    format.format(icuMilliseconds(when), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::string screenshotFileName(std::chrono::system_clock::time_point when, const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    // The quotes keep the "a" of "at" from being read as the AM/PM pattern letter, and the fixed
    // locale keeps the digits the same for every user.
    icu::SimpleDateFormat format(icu::UnicodeString("yyyy-MM-dd 'at' HH.mm.ss"), icu::Locale("en_US_POSIX"),
                                 status);
    if (U_FAILURE(status)) throw std::runtime_error("no date format for screenshot files");
    return "Quorin Screenshot " + formatted(format, timeZone, when) + ".png";
}

std::string screenshotImageName(std::chrono::system_clock::time_point when, const std::string& locale,
                                const std::string& timeZone, ImageType type) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale::createFromName(locale.c_str())));
    // If ICU cannot make a format, the date part is left empty and the name is still built.
    const auto date = format ? formatted(*format, timeZone, when) : std::string();
    return "Screenshot " + date + "." + std::string(fileExtension(type));
}

std::optional<std::filesystem::path> ScreenshotFiles::write(std::string_view bytes,
                                                            std::string_view name) const {
    try {
        return files::writePrivateFile(temp.freshFolder(screenshotsUse), name, asBytes(bytes));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void ScreenshotFiles::remove(const std::filesystem::path& file) const {
    const auto folder = file.parent_path();
    // Only a file exactly two levels below directory() qualifies. For directory()/abc/shot.png the
    // folder abc is removed; for directory()/shot.png the parent is the screenshots folder itself,
    // so nothing happens.
    if (folder.parent_path() != directory()) return;
    files::removeTree(folder);
}

void ScreenshotFiles::removeAll() const {
    files::removeTree(directory());
}

bool copyReplacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    try {
        // The source is read completely before the target is touched. The copy gets mode 0644, so
        // other users may read it, unlike the private original.
        files::writeAtomic(target, files::readAll(source), 0644);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace quorin::menunote
