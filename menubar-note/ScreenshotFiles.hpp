#pragma once
// The files of a note's screenshots, for copying, dragging out and previewing: one fresh folder
// per file inside the private temporary folder (mode 0700, this user's own), files of mode 0600,
// created without following links. Any thread.
#include "menubar-note/ImageEncoder.hpp"
#include "platform/PrivateTemp.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::menunote {

inline constexpr std::string_view screenshotsUse = "Quorin Menu Note Screenshots";

// "Quorin Screenshot 2026-12-16 at 16.28.11.png": a fixed 24-hour form in the time zone (an
// Olson id), whatever the locale.
std::string screenshotFileName(std::chrono::system_clock::time_point when, const std::string& timeZone);

// "Screenshot " with the date (medium) and time (short) as the locale writes them, and the
// type's extension.
std::string screenshotImageName(std::chrono::system_clock::time_point when, const std::string& locale,
                                const std::string& timeZone, ImageType type);

class ScreenshotFiles {
  public:
    explicit ScreenshotFiles(files::PrivateTemp temp) : temp(std::move(temp)) {}

    // The folder of the screenshots; it need not exist yet.
    std::filesystem::path directory() const { return temp.root() / screenshotsUse; }

    // The written file, in a new folder of its own; none when the folder or the file could not
    // be made.
    std::optional<std::filesystem::path> write(std::string_view bytes, std::string_view name) const;
    // Removes the folder of a file that `write` made; anything outside the screenshots folder
    // is left alone. Failures are ignored.
    void remove(const std::filesystem::path& file) const;
    // Removes the screenshots folder and all in it, never following a link.
    void removeAll() const;

  private:
    files::PrivateTemp temp;
};

// Copies the file over the target through a new file beside it that is then renamed into place,
// so a failure leaves whatever was at the target as it was. False when that failed.
bool copyReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace quorin::menunote
