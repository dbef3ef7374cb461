/*
 * Builds the transition a glass panel enters and leaves with, then attaches it to the view.
 * glassArrival reads the look and Reduce Motion inside an environment reader and passes them to
 * glassArrivalTransition, which depends on its arguments alone. Reduce Motion is tested ahead of
 * any movement or growth in both looks, and a given scale takes the place of the offset.
 */
#include "design/GlassArrival.hpp"

#include "design/NativeChrome.hpp"
#include "design/WebMotion.hpp"
#include "ui/EnvironmentReader.hpp"

namespace quorin {

namespace {

// How much the materializing glass grows into place.
constexpr double materializeScale = 0.96;

// Y grows downward, so a distance of 12 gives (0, -12) for top and (0, 12) for bottom. Leading
// counts as left and trailing as right.
ui::Point offsetToward(ui::Edge edge, double distance) {
    switch (edge) {
    case ui::Edge::top:
        return {0, -distance};
    case ui::Edge::leading:
        return {-distance, 0};
    case ui::Edge::bottom:
        return {0, distance};
    case ui::Edge::trailing:
        break;
    }
    return {distance, 0};
}

// Fractions of the view's size: (0.5, 1) is the middle of the bottom side, so a growth starts from
// the edge it belongs to.
ui::Point anchorOf(ui::Edge edge) {
    switch (edge) {
    case ui::Edge::top:
        return {0.5, 0};
    case ui::Edge::leading:
        return {0, 0.5};
    case ui::Edge::bottom:
        return {0.5, 1};
    case ui::Edge::trailing:
        break;
    }
    return {1, 0.5};
}

ui::Transition materialize(bool reduced) {
    const ui::Transition fade = ui::Transition::opacity();
    return reduced ? fade : fade.combined(ui::Transition::scale(materializeScale));
}

} // namespace

ui::Transition glassArrivalTransition(bool native, ui::Edge edge, double distance,
                                      std::optional<double> scale, bool reduced) {
    const ui::Point offset = offsetToward(edge, distance);
    const ui::Transition shift = ui::Transition::offset(offset.x, offset.y);
    if (native) {
        if (reduced) return materialize(true);
        return materialize(false).combined(scale ? ui::Transition::scale(*scale, anchorOf(edge)) : shift);
    }
    const ui::Transition fade = ui::Transition::opacity();
    if (reduced) return fade;
    if (scale) return ui::Transition::scale(*scale, anchorOf(edge)).combined(fade);
    // The first transition is for insertion, the second for removal: the panel enters by the edge
    // move but leaves by the short offset.
    return ui::Transition::asymmetric(ui::Transition::move(edge).combined(fade), shift.combined(fade));
}

ui::View glassArrival(const ui::View& view, std::optional<bool> native, ui::Edge edge, double distance,
                      std::optional<double> scale) {
    return ui::EnvironmentReader([=](const ui::Environment& environment) {
        const bool reduced = WebMotion::reduced();
        // A given look wins, although value_or has its argument evaluated either way.
        const bool nativeLook = native.value_or(nativeChrome(environment) != nullptr);
        return ui::transition(view, glassArrivalTransition(nativeLook, edge, distance, scale, reduced));
    });
}

} // namespace quorin
