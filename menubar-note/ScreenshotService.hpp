#pragma once
// Takes one screenshot for the note: the user picks a region, a window or the whole screen. The
// desktop portal's implementation comes with the panel's window; tests script it.
#include "menubar-note/ImageEncoder.hpp"
#include "platform/Task.hpp"

namespace quorin::menunote {

struct ScreenshotOutcome {
    enum class Kind { image, nothing, notAllowed };
    Kind kind = Kind::nothing;
    // The picture, for `image`.
    Pixels image;
};

class ScreenshotService {
  public:
    virtual ~ScreenshotService() = default;
    // Never throws: a cancelled, busy or failed capture is `nothing`.
    virtual Task<ScreenshotOutcome> capture() = 0;
};

} // namespace quorin::menunote
