/*
 * Builds a row of a one-line label and a chevron, sizes it, and hands it to the box helper with
 * the same style pair. The work happens inside the environment reader, because the colours, gap,
 * padding and height come from the style resolved for the current colour scheme.
 */
#include "design/WebSelectTrigger.hpp"

#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "design/WebIconView.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

#include <limits>

namespace quorin {

ui::View WebSelectTrigger::body() const {
    const WebStylePair& pair = WebStyles::named("select.trigger");
    const WebStylePair& chevron = WebStyles::named("select.trigger.chevron");
    // The two pairs are captured by reference, so the objects the style lookup returns must
    // outlive this view.
    return ui::EnvironmentReader([trigger = *this, &pair, &chevron](const ui::Environment& values) {
        const WebComputedStyle& style = resolve(pair, values.colorScheme);
        // The label's flexible frame stands for a spacer between it and the chevron, with the gap
        // on both of its sides, so that the label is cut only when it does not fit.
        const ui::View label = webText(ui::Text(trigger.label), textStyle(style))
                                   .lineLimit(1)
                                   .frame(ui::FrameLimits()
                                              .maxWidth(std::numeric_limits<double>::infinity())
                                              .aligned(ui::Alignment::leading()))
                                   .padding({0, 0, 0, style.gap});
        // The row's spacing adds to the label's trailing padding: a gap of 6 keeps 12 points
        // between the label's text and the chevron.
        ui::View face = ui::HStack({label, ui::View(WebIconView(WebIcon::chevronDown, 14, 2, false))
                                               .opacity(resolve(chevron, values.colorScheme).opacity)},
                                   ui::VerticalAlignment::center, style.gap)
                            .padding(edgeInsets(style.padding));
        // Applied after the padding so that the width covers it; equal minimum and maximum fix the
        // width.
        if (trigger.minWidth > 0)
            face = face.frame(ui::FrameLimits().minWidth(trigger.minWidth).maxWidth(trigger.minWidth));
        const ui::Color ink = toUi(style.color);
        return webBox(face.frame(std::nullopt, style.height).environment([ink](ui::Environment& inner) {
            inner.foreground = ink;
        }),
                      pair);
    });
}

} // namespace quorin
