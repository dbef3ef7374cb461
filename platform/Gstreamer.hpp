#pragma once
// GStreamer is set up once per process, by the first part that needs it.

namespace quorin {

// False when GStreamer could not be set up.
bool ensureGstreamer();

} // namespace quorin
