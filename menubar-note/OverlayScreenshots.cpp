/*
 * Turns one capture request into a picture. capture() checks the screen and claims the single
 * slot, then run() freezes the pixels, puts the overlay over them and suspends until a pick is
 * replied. The desktop works in root pixels, the overlay in points from the screen's own corner.
 */
#include "menubar-note/OverlayScreenshots.hpp"
#include "platform/Awaitables.hpp"

namespace quorin::menunote {
namespace {

using Kind = ScreenshotOutcome::Kind;

} // namespace

Task<ScreenshotOutcome> OverlayScreenshots::capture() {
    if (capturing) co_return ScreenshotOutcome{};
    const auto screen = desktop.screenUnderPointer();
    if (!screen || !(screen->scale > 0) || screen->frame.isEmpty())
        co_return ScreenshotOutcome{Kind::notAllowed, {}};
    // Set before the first suspension, so a second capture() in the meantime returns a default
    // outcome.
    capturing = true;
    // However the capture ends, its task finishing or dropped while the overlay is up, the
    // overlay goes and the next capture may start; unless the service went first.
    struct Ending {
        std::weak_ptr<OverlayScreenshots*> service;
        ~Ending() {
            if (const auto alive = service.lock()) {
                (*alive)->capturing = false;
                (*alive)->presenter.dismiss();
            }
        }
    } ending{self};
    ScreenshotOutcome outcome;
    try {
        outcome = co_await run(*screen);
    } catch (...) {
        // A failure in run() ends as a default outcome instead of reaching the awaiting caller.
        outcome = {};
    }
    co_return outcome;
}

Task<ScreenshotOutcome> OverlayScreenshots::run(CaptureScreen screen) {
    // Taken before the overlay is presented, so the overlay is not in the picture.
    auto frozen = desktop.freeze(screen.frame);
    if (!frozen) co_return ScreenshotOutcome{};
    const auto clients = desktop.windows();
    const auto targets = windowTargets(clients, screen.frame, screen.scale);
    const ui::Size bounds{screen.frame.width() / screen.scale, screen.frame.height() / screen.scale};
    const auto pointer = desktop.pointer();
    std::shared_ptr<LiveOverlay> overlay;
    auto start = [&](ReplyOnce<ScreenshotPick> reply) {
        overlay = std::make_shared<LiveOverlay>(ScreenshotOverlay(*frozen, targets, bounds),
                                                [reply](ScreenshotPick pick) { reply(std::move(pick)); });
        // Root pixels become points: on a screen starting at x 1920 with scale 2, a pointer at x
        // 2120 hovers at 100.
        if (pointer)
            overlay->hoverAt({(pointer->x - screen.frame.minX()) / screen.scale,
                              (pointer->y - screen.frame.minY()) / screen.scale});
        presenter.present(overlay, screen);
    };
    auto pick = co_await awaitReply<ScreenshotPick>(loop, start);
    if (pick.kind == ScreenshotPick::Kind::image)
        co_return ScreenshotOutcome{Kind::image, std::move(pick.image)};
    if (pick.kind == ScreenshotPick::Kind::window) {
        auto window = desktop.windowAlone(pick.window);
        // The fallback uses the window list read before the overlay came up, which matches the
        // frozen pixels.
        if (!window) window = windowPicture(*frozen, clients, pick.window, screen.frame);
        if (window) co_return ScreenshotOutcome{Kind::image, std::move(*window)};
    }
    co_return ScreenshotOutcome{};
}

} // namespace quorin::menunote
