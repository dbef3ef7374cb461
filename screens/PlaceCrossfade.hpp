#pragma once
// The cross-fade a window gives its whole content when the place it shows changes: a new key
// replaces the content, the old one fading out as the new one fades in.
#include "ui/Animation.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin {

// The curve through (0.2, 0.7) and (0.2, 1.0) over 0.28 seconds.
ui::Animation placeCrossfadeAnimation();

// The content under the identity `key`; a change of key fades, except under Reduce Motion,
// where the new content replaces the old at once.
ui::View placeCrossfade(const ui::View& content, std::string key);

} // namespace quorin
