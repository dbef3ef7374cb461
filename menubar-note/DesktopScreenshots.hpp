#pragma once
// The screenshot service the desktop allows: on X11 the capture overlay over the frozen
// screen; elsewhere (Wayland), where other programs' windows cannot be listed or read, the
// desktop portal with its own picker.
#include "menubar-note/ScreenshotService.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WorkQueue.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <memory>

namespace quorin::menunote {

// `parent`: the window the portal's dialogs belong to, or none.
std::unique_ptr<ScreenshotService> makeScreenshotService(RunLoop& loop, WorkQueue& work,
                                                         std::function<GtkWindow*()> parent);

} // namespace quorin::menunote
