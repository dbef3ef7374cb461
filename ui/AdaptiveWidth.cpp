#include "ui/AdaptiveWidth.hpp"

#include "ui/Stateful.hpp"

#include <algorithm>
#include <limits>

namespace quorin::ui {

View AdaptiveWidth(std::string identity, std::function<View(double)> content) {
    return Stateful(std::move(identity), [content = std::move(content)](const StateScope& scope) {
        const State<double> width = scope.state("width", 0.0);
        return content(std::max(1.0, width.get()))
            // Both limits: exactly the offer, also when the content built for a wider one is wider.
            .frame(FrameLimits()
                       .minWidth(0)
                       .maxWidth(std::numeric_limits<double>::infinity())
                       .aligned(Alignment{HorizontalAlignment::leading, VerticalAlignment::center}))
            .onWidthChange([width](double measured) { width.set(measured); });
    });
}

} // namespace quorin::ui
