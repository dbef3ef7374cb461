#pragma once
// Overlay scrollers for the whole process, chosen at program start.
namespace quorin::MacScrollers {

// Every scroll view of the process shows scrollers only while scrolling. Call it before the
// application runs; calling it again changes nothing, and no desktop setting is written.
void useOverlay();

} // namespace quorin::MacScrollers
