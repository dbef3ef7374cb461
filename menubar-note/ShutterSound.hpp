#pragma once
// The sound of a screenshot being taken, the desktop sound theme's "screen-capture" event.
// Where no sound can be played nothing is heard and nothing is said.
namespace quorin::menunote {

void playShutterSound();

} // namespace quorin::menunote
