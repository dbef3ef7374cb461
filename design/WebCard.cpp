/*
 * Pads the content by the measured card insets of the current scheme, then draws the card box
 * behind it.
 */
#include "design/WebCard.hpp"

#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "ui/EnvironmentReader.hpp"

namespace quorin {

WebCard::WebCard(std::optional<double> width, ui::View content) : width(width), content(std::move(content)) {}

ui::View WebCard::body() const {
    const WebStylePair& card = WebStyles::named("card");
    return webBox(
        ui::EnvironmentReader([width = width, content = content, &card](const ui::Environment& values) {
            // Padding goes on before the frame, so a width of 300 is the whole card, insets
            // included.
            return content.padding(edgeInsets(resolve(card, values.colorScheme).padding))
                .frame(width, std::nullopt, ui::Alignment::topLeading());
        }),
        card);
}

} // namespace quorin
