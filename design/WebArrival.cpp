/*
 * Draws the view in one of two poses, chosen by a "shown" flag held in state under the identity.
 * The first build uses the start pose; once the view appears, the flag is set inside an animation,
 * the body is built again, and opacity, scale and offset run to their resting values. The sheet
 * and pop-up entries differ only in the distance passed.
 */
#include "design/WebArrival.hpp"

#include "design/WebMotion.hpp"
#include "ui/Interaction.hpp"
#include "ui/Stateful.hpp"
#include "ui/Transaction.hpp"

namespace quorin {

ui::View webArrival(const ui::View& view, std::string identity, double dy, double) {
    return ui::Stateful(std::move(identity), [view, dy](const ui::StateScope& scope) {
        const bool reduced = WebMotion::reduced();
        const ui::State<bool> shown = scope.state("shown", false);
        const bool in = shown.get();
        const double opacity = scope.animated("opacity", in ? 1 : 0);
        const double scale = scope.animated("scale", in || reduced ? 1 : 0.9);
        const double offset = scope.animated("offset", in || reduced ? 0 : dy);
        // The sign of dy picks the fixed edge: -8 gives y = 0, the top, and 4 gives y = 1, the
        // bottom.
        const ui::Point anchor{0.5, dy < 0 ? 0.0 : 1.0};
        return view.scaleEffect(scale, anchor).offset(0, offset).opacity(opacity).onAppear([shown, reduced] {
            // The spring asks for Reduce Motion again when it is built.
            const ui::Animation arrival = reduced ? ui::Animation::linear(0.12) : QuorinSpring::pop();
            ui::withAnimation(arrival, [shown] { shown.set(true); });
        });
    });
}

ui::View webSheetIn(const ui::View& view, std::string identity) {
    return webArrival(view, std::move(identity), -8, WebMotion::sheetIn);
}

ui::View webPopIn(const ui::View& view, std::string identity) {
    return webArrival(view, std::move(identity), 4, WebMotion::popIn);
}

} // namespace quorin
