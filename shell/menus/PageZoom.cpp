/*
 * Keeps the page zoom in the settings and pushes it to the web views. A new factor is snapped to a
 * zoom step, stored, then applied to the views other than runners, after which the hooks run.
 */
#include "shell/menus/PageZoom.hpp"

#include "shell/WindowManager.hpp"

#include <algorithm>
#include <cmath>

namespace quorin::menus {

double nearestZoomStep(double factor) {
    auto best = zoomSteps.front();
    for (const auto step : zoomSteps)
        if (std::abs(step - factor) < std::abs(best - factor)) best = step;
    return best;
}

double steppedZoom(double stored, int delta) {
    constexpr int actualSize = 3;
    // The 0.001 of slack lets a stored 1.1 that reads back slightly high still match its own step.
    // 0 counts as 1.0, so a delta of 1 gives 1.1.
    const auto floor = stored == 0 ? 0.999 : stored - 0.001;
    const auto first = std::ranges::find_if(zoomSteps, [floor](double step) { return step >= floor; });
    const int index = first == zoomSteps.end() ? actualSize : static_cast<int>(first - zoomSteps.begin());
    return zoomSteps[std::clamp(index + delta, 0, static_cast<int>(zoomSteps.size()) - 1)];
}

double PageZoom::stored() {
    const auto value = defaults.value(std::string(zoomKey));
    return value && value->is_number() ? value->get<double>() : 0;
}

double PageZoom::factor() {
    const auto zoom = stored();
    return zoom == 0 ? 1.0 : zoom;
}

void PageZoom::setZoom(double factor) {
    defaults.set(std::string(zoomKey), nearestZoomStep(factor));
    applyZoom();
}

void PageZoom::stepZoom(int delta) {
    setZoom(steppedZoom(stored(), delta));
}

void PageZoom::applyZoom(const std::shared_ptr<QuorinWebView>& view) {
    const auto zoom = factor();
    if (view) {
        view->view().setPageZoom(zoom);
        return;
    }
    for (const auto& each : windows.views())
        if (each->role() != ViewRole::runner) each->view().setPageZoom(zoom);
    // Works on a copy, so a hook may add to or clear `applied` without upsetting the loop.
    const auto hooks = applied;
    for (const auto& hook : hooks)
        hook();
}

} // namespace quorin::menus
