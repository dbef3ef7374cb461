#include "ui/MotionPreference.hpp"

namespace quorin::ui {

namespace {

std::shared_ptr<const DesktopAppearanceSource>& installed() {
    static std::shared_ptr<const DesktopAppearanceSource> source;
    return source;
}

} // namespace

bool reduceMotionNow() {
    auto& source = installed();
    if (!source) source = systemAppearanceSource();
    // Only the one setting: the others cost a bus call each.
    return !source->gtkEnableAnimations().value_or(true);
}

void setMotionSettings(std::shared_ptr<const DesktopAppearanceSource> source) {
    installed() = std::move(source);
}

} // namespace quorin::ui
