#include "design/MacScrollers.hpp"

#include "ui/Scrollers.hpp"

namespace quorin {

void MacScrollers::useOverlay() {
    ui::useOverlayScrollers();
}

} // namespace quorin
