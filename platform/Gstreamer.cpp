/*
 * Initialises GStreamer on the first call and keeps the result, a failure included.
 */
#include "platform/Gstreamer.hpp"

#include <gst/gst.h>

namespace quorin {

bool ensureGstreamer() {
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
}

} // namespace quorin
