// Screenshots in the note: taken with the panel out of the way, encoded and written off the main
// thread, kept as files for copying, saving and previewing.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "platform/Awaitables.hpp"
#include "platform/Uuid.hpp"

#include <algorithm>

namespace quorin::menunote {
namespace {

constexpr std::chrono::seconds notAllowedToastTime{10};
constexpr std::string_view notAllowedMessage =
    "Allow Quorin under Screen Recording in System Settings, then take the screenshot again.";
constexpr std::string_view couldNotKeep = "Quorin couldn't keep that screenshot.";
constexpr std::string_view couldNotSave = "Quorin couldn't save that screenshot.";

// Runs the job on the work queue and resumes the caller with its result through the loop. The job
// is held in a std::function and copied into the posted closure, so whatever it captures must be
// copyable.
template <class Result> Task<Result> onWork(RunLoop& loop, WorkQueue& work, std::function<Result()> job) {
    auto start = [&work, job](ReplyOnce<Result> reply) { work.post([reply, job] { reply(job()); }); };
    co_return co_await awaitReply<Result>(loop, start);
}

// The pixels travel with the encoded bytes because keepFile may still need them to make a PNG. No
// encoded value means encoding failed.
struct Prepared {
    Pixels image;
    std::optional<EncodedImage> encoded;
};

// The capture shrunk to twice the screen's width when asked, then encoded.
Prepared prepare(ImageCodec& codec, Pixels image, std::optional<double> limit, ScreenshotFormat format) {
    // With a screen width of 1440 the limit is 2880: a 5760 by 3600 capture gets factor 0.5 and
    // becomes 2880 by 1800, while one 2000 wide is left alone. If resizing fails, the full capture
    // is used.
    if (limit && image.width > *limit) {
        const auto factor = *limit / image.width;
        if (auto smaller = resizedImage(codec, image, image.width * factor, image.height * factor))
            image = std::move(*smaller);
    }
    // Encoding must come before the image is moved into the result.
    auto encoded = encodeScreenshot(codec, image, format);
    return {std::move(image), std::move(encoded)};
}

} // namespace

void MenuBarNoteModel::takeScreenshot() {
    if (!parts.screenshots || window.expired()) return;
    spawn(parts.loop, runScreenshot(parts.screenshots, alive));
}

// Hides the panel, captures, shows the panel again, then encodes on the work queue and attaches
// the result. Every wait is followed by a test of live before members are used, since the model
// can go away during any of them.
Task<void> MenuBarNoteModel::runScreenshot(std::shared_ptr<ScreenshotParts> capture,
                                           std::weak_ptr<bool> live) {
    bool wasShown = false;
    if (const auto panel = window.lock(); panel && panel->isShown()) {
        wasShown = true;
        panel->hide();
    }
    // Hiding takes time to finish, so the capture waits for the panel to leave the screen; a panel
    // that was already hidden needs no wait.
    if (wasShown) co_await sleepFor(parts.loop, panelLeaveTime);
    if (live.expired()) co_return;
    auto outcome = co_await capture->service.capture();
    if (live.expired()) co_return;
    // Locked afresh after the waits, because the panel may have gone even though the model is
    // alive.
    const auto panel = window.lock();
    // With nothing captured, the panel returns only if it was showing before.
    if (outcome.kind == ScreenshotOutcome::Kind::nothing) {
        if (wasShown && panel) panel->show();
        co_return;
    }
    if (outcome.kind == ScreenshotOutcome::Kind::notAllowed) {
        // Here the panel is shown even if it was hidden before, together with the message about
        // the permission.
        if (panel) panel->show();
        ToastActions actions;
        if (capture->openCaptureSettings) actions.emplace_back("Open Settings", capture->openCaptureSettings);
        showToast(std::string(notAllowedMessage), std::move(actions), notAllowedToastTime);
        co_return;
    }
    if (parts.settings.screenshotSound.current() && capture->shutterSound) capture->shutterSound();
    // The limit stays empty, meaning no shrinking, when the setting is off or the screen's width
    // is unknown.
    std::optional<double> limit;
    if (parts.settings.screenshotDownscale.current() && capture->mainScreenWidth)
        if (const auto width = capture->mainScreenWidth()) limit = 2 * *width;
    const auto format = parts.settings.screenshotFormat.current();
    // The panel comes back before the encoding starts, so a slow encode does not keep it hidden.
    if (panel && !panel->isShown()) panel->show();

    auto* codec = &capture->codec;
    // The limit and format were read on the main thread and go in as values, so the job does not
    // touch the settings from the work queue.
    std::function<Prepared()> job = [codec, image = std::move(outcome.image), limit, format]() mutable {
        return prepare(*codec, std::move(image), limit, format);
    };
    auto prepared = co_await onWork(parts.loop, capture->work, std::move(job));
    if (live.expired()) co_return;
    if (!prepared.encoded) {
        showToast(std::string(couldNotKeep), {}, screenshotFileToastTime);
        co_return;
    }
    const auto& encoded = *prepared.encoded;
    const auto captured = capture->clock.wallNow();
    MenuNoteImage image{Uuid::random().text(),
                        std::string(mimeType(encoded.type)),
                        screenshotImageName(captured, capture->locale, capture->timeZone, encoded.type),
                        encoded.data,
                        captured,
                        std::nullopt};
    // The id is copied out because the image is moved into the list on the next step.
    const auto id = image.id;
    attached.mutate([&](std::vector<MenuNoteImage>& images) { images.push_back(std::move(image)); });
    requestFocus();
    // The encoder's bytes serve as the file when they already are the full-size PNG.
    std::optional<std::string> png;
    // A JPEG, or a PNG whose width differs from the prepared image, leaves png empty, and keepFile
    // then encodes the pixels itself.
    if (encoded.type == ImageType::png && encoded.width == prepared.image.width) png = encoded.data;
    // The image is already in the note without a file; its path is filled in when the write
    // finishes.
    spawn(parts.loop, keepFile(capture, id, std::move(prepared.image), std::move(png), captured, alive));
}

Task<void> MenuBarNoteModel::keepFile(std::shared_ptr<ScreenshotParts> capture, std::string imageId,
                                      Pixels image, std::optional<std::string> png,
                                      std::chrono::system_clock::time_point captured,
                                      std::weak_ptr<bool> live) {
    const auto name = screenshotFileName(captured, capture->timeZone);
    auto* codec = &capture->codec;
    auto* files = &capture->files;
    std::function<std::optional<std::filesystem::path>()> job = [codec, files, image = std::move(image),
                                                                 png = std::move(png), name] {
        const auto bytes = png ? png : codec->data(image, ImageType::png, 1.0);
        return bytes ? files->write(*bytes, name) : std::nullopt;
    };
    const auto written = co_await onWork(parts.loop, capture->work, std::move(job));
    // Nobody would refer to the file once the model is gone, so it is deleted here. The capture
    // parts are still usable because the coroutine shares them.
    if (live.expired()) {
        if (written) capture->files.remove(*written);
        co_return;
    }
    auto images = attached.current();
    const auto found = std::ranges::find(images, imageId, &MenuNoteImage::id);
    // The image may have been removed while its file was being written; the new file then goes
    // too.
    if (found == images.end()) {
        if (written) capture->files.remove(*written);
        co_return;
    }
    // A failed write is not reported: the path stays empty, and fileFor tries again when a file is
    // needed.
    found->file = written ? std::optional(written->string()) : std::nullopt;
    attached.set(std::move(images));
}

void MenuBarNoteModel::removeImage(const std::string& imageId) {
    auto images = attached.current();
    // The file has to be deleted before the entry is erased, as the entry holds its path.
    for (const auto& image : images)
        if (image.id == imageId && image.file && parts.screenshots)
            parts.screenshots->files.remove(*image.file);
    std::erase_if(images, [&](const MenuNoteImage& image) { return image.id == imageId; });
    attached.set(std::move(images));
}

// Returns the image's file, making it again if it is missing. None means there are no screenshot
// parts, the id is unknown, the data cannot be turned into a PNG, or the write failed. Unlike
// keepFile, this encodes and writes on the calling thread.
std::optional<std::filesystem::path> MenuBarNoteModel::fileFor(const std::string& imageId) {
    if (!parts.screenshots) return std::nullopt;
    auto& capture = *parts.screenshots;
    auto images = attached.current();
    const auto found = std::ranges::find(images, imageId, &MenuNoteImage::id);
    if (found == images.end()) return std::nullopt;
    std::error_code ignored;
    // The error_code form does not throw; a path that cannot be checked counts as missing.
    if (found->file && std::filesystem::is_regular_file(*found->file, ignored)) return *found->file;
    std::optional<std::string> png;
    // PNG data is written as it stands; other types are decoded and encoded again, since the file
    // is always a PNG.
    if (found->mime == "image/png")
        png = found->data;
    else if (const auto decoded = PixbufCodec::decode(found->data))
        png = capture.codec.data(*decoded, ImageType::png, 1.0);
    if (!png) return std::nullopt;
    const auto written = capture.files.write(*png, screenshotFileName(found->captured, capture.timeZone));
    if (!written) return std::nullopt;
    // The new path is stored in the note, so the next call finds the file instead of writing
    // another.
    found->file = written->string();
    attached.set(std::move(images));
    return written;
}

void MenuBarNoteModel::saveImage(const std::string& imageId) {
    const auto file = fileFor(imageId);
    if (!file) {
        showToast(std::string(couldNotSave), {}, screenshotFileToastTime);
        return;
    }
    spawn(parts.loop, runSaveImage(parts.screenshots, *file, alive));
}

Task<void> MenuBarNoteModel::runSaveImage(std::shared_ptr<ScreenshotParts> capture,
                                          std::filesystem::path file, std::weak_ptr<bool> live) {
    // The file chooser can take the focus, which would otherwise hide the panel. Holds nest, so
    // this one needs its matching release after the wait.
    if (const auto panel = window.lock()) panel->holdOpen(true);
    std::optional<std::filesystem::path> target;
    std::exception_ptr error;
    try {
        target = co_await capture->saver.chooseSaveFile(file.filename().string(), nullptr);
    } catch (...) {
        error = std::current_exception();
    }
    if (live.expired()) co_return;
    if (const auto panel = window.lock()) panel->holdOpen(false);
    // A chooser that ends with neither a target nor an error closes without a message.
    if (error || (target && !copyReplacing(file, *target)))
        showToast(std::string(couldNotSave), {}, screenshotFileToastTime);
}

void MenuBarNoteModel::showLarger(const std::string& imageId) {
    if (!parts.screenshots) return;
    std::vector<std::filesystem::path> files;
    std::optional<std::size_t> chosen;
    // Iterates over a copy, because fileFor may replace the attached list during the loop.
    for (const auto& image : std::vector<MenuNoteImage>(attached.current())) {
        const auto file = fileFor(image.id);
        if (!file) continue;
        // The index counts files, not images, so skipped images do not shift it. With files A, B,
        // C, D and C chosen, it is 2 and the rotation below gives C, D, A, B.
        if (image.id == imageId) chosen = files.size();
        files.push_back(*file);
    }
    // Nothing opens if the chosen image has no file, even when others do.
    if (!chosen) return;
    // The previewer opens on its first file; the rest follow in the note's order, wrapping round.
    std::rotate(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(*chosen), files.end());
    parts.screenshots->previewer.show(std::move(files), nullptr, {});
}

} // namespace quorin::menunote
