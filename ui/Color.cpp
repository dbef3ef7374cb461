/*
 * Turns an RGBA colour into GDK's type, field by field, through deviceColor.
 */
#include "ui/Color.hpp"

namespace quorin::ui {

GdkRGBA toGdkRGBA(const RGBA& color) {
    const DeviceColor device = deviceColor(color);
    return {device.red, device.green, device.blue, device.alpha};
}

} // namespace quorin::ui
