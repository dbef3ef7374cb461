/*
 * Builds a one-line label that is coloured and measured by a named style pair.
 */
#include "design/WebChip.hpp"

#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "design/WebTextView.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

namespace quorin {

ui::View webTextElement(std::string text, const WebStylePair& pair) {
    // The text style is resolved inside the reader, so it follows the colour scheme of the place
    // where the label is shown.
    const ui::View label = ui::EnvironmentReader([text = std::move(text),
                                                  pair](const ui::Environment& values) {
        return webText(ui::Text(text), textStyle(resolve(pair, values.colorScheme))).lineLimit(1).fixedSize();
    });
    return webElement(label, pair, true, false);
}

ui::View WebChip::body() const {
    return webTextElement(title, WebStyles::named("chip"));
}

} // namespace quorin
