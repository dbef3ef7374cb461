#pragma once
// Screenshots through the desktop portal, with the desktop's own picker of region, window or
// screen. A portal that is missing, or that answers that the screenshot was refused, means
// capture is not allowed; a cancelled pick is nothing. The portal's file is read and left
// where the portal put it.
#include "menubar-note/ScreenshotService.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WorkQueue.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin::menunote {

// What a finished portal request means: its error, or none for an answered one.
ScreenshotOutcome::Kind portalOutcome(const GError* error);

// The picture of a local file the portal names by its address; none for other addresses, files
// larger than `largestScreenshotFile`, and anything but PNG and JPEG. Any thread.
inline constexpr std::uintmax_t largestScreenshotFile = 256 * 1024 * 1024;
std::optional<Pixels> screenshotAt(const std::string& uri);

class PortalScreenshots final : public ScreenshotService {
  public:
    // `parent`: the window the portal's dialogs belong to, or none. The file is read on `work`.
    PortalScreenshots(RunLoop& loop, WorkQueue& work, std::function<GtkWindow*()> parent = {});
    // A request still with the portal is withdrawn.
    ~PortalScreenshots() override;
    PortalScreenshots(const PortalScreenshots&) = delete;
    PortalScreenshots& operator=(const PortalScreenshots&) = delete;

    Task<ScreenshotOutcome> capture() override;
    bool isCapturing() const { return *capturing; }

  private:
    struct Answer {
        ScreenshotOutcome::Kind kind = ScreenshotOutcome::Kind::nothing;
        std::string uri;
    };
    Task<ScreenshotOutcome> run(std::shared_ptr<bool> busy);
    Task<Answer> ask();

    RunLoop& loop;
    WorkQueue& work;
    std::function<GtkWindow*()> parent;
    // Made on the first capture, so that the session bus is looked up only then.
    GDBusConnection* bus = nullptr;
    GObject* portal = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    std::shared_ptr<bool> capturing = std::make_shared<bool>(false);
};

} // namespace quorin::menunote
