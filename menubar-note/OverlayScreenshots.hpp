#pragma once
// Screenshots through the capture overlay, where the program can read the screen itself (X11):
// the screen under the pointer is frozen, covered by the overlay with the windows the window
// manager lists, and the user's pick becomes the picture: a region, a window's frame or the
// whole screen. A picked window is taken alone where the desktop keeps its pixels, else as the
// frozen screen shows it.
#include "menubar-note/ScreenshotOverlayView.hpp"
#include "menubar-note/ScreenshotService.hpp"
#include "menubar-note/WindowTargets.hpp"
#include "platform/RunLoop.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace quorin::menunote {

// A screen in the root window's pixels, with its pixels per point.
struct CaptureScreen {
    ui::Rect frame;
    double scale = 1;
};

class CaptureDesktop {
  public:
    virtual ~CaptureDesktop() = default;
    // The screen under the pointer, else the first one; none when there is no screen.
    virtual std::optional<CaptureScreen> screenUnderPointer() = 0;
    // In root pixels.
    virtual std::optional<ui::Point> pointer() = 0;
    virtual std::optional<Pixels> freeze(const ui::Rect& frame) = 0;
    // Bottom to top.
    virtual std::vector<ClientWindow> windows() = 0;
    // The window alone, covered parts included; none where the desktop cannot tell them.
    virtual std::optional<Pixels> windowAlone(std::uint32_t id) = 0;
};

// Puts the overlay over the screen until it is taken away.
class OverlayPresenter {
  public:
    virtual ~OverlayPresenter() = default;
    virtual void present(std::shared_ptr<LiveOverlay> overlay, const CaptureScreen& screen) = 0;
    virtual void dismiss() = 0;
};

class OverlayScreenshots final : public ScreenshotService {
  public:
    OverlayScreenshots(RunLoop& loop, CaptureDesktop& desktop, OverlayPresenter& presenter)
        : loop(loop), desktop(desktop), presenter(presenter) {}
    OverlayScreenshots(const OverlayScreenshots&) = delete;
    OverlayScreenshots& operator=(const OverlayScreenshots&) = delete;

    Task<ScreenshotOutcome> capture() override;
    bool isCapturing() const { return capturing; }

  private:
    Task<ScreenshotOutcome> run(CaptureScreen screen);

    RunLoop& loop;
    CaptureDesktop& desktop;
    OverlayPresenter& presenter;
    bool capturing = false;
    std::shared_ptr<OverlayScreenshots*> self = std::make_shared<OverlayScreenshots*>(this);
};

} // namespace quorin::menunote
