/*
 * Builds the one-line field from the environment it is laid out in, in one of three forms. Stills
 * are tested first, so a snapshot gets plain text even under a native chrome; a native chrome
 * otherwise returns its own field at once. The two web forms share everything but their innermost
 * content: the "input" style of the current scheme gives both their text style, padding, height
 * and colour, and the box goes around the result.
 */
#include "design/WebTextField.hpp"

#include "design/NativeChrome.hpp"
#include "design/NativeField.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"
#include "ui/TextEntry.hpp"

#include <limits>

namespace quorin {

namespace {

// Where the live entry's text sits against the web input's baseline.
constexpr double entryShiftX = -1.125;
constexpr double entryShiftY = 1.035;

} // namespace

ui::View WebTextField::body() const {
    return ui::EnvironmentReader([field = *this](const ui::Environment& values) {
        const bool asText = values.webSnapshot;
        // Two fields with no identity and the same placeholder end up with the same string here,
        // so such siblings need identities of their own.
        const std::string identity =
            field.identity.empty() ? "text-field:" + field.placeholder : field.identity;
        if (nativeChrome(values) && !asText)
            return nativeTextField(field.text, field.placeholder, NativeField::height, identity)
                .frame(field.width, std::nullopt);

        const WebStylePair& pair = WebStyles::named("input");
        const WebComputedStyle& style = resolve(pair, values.colorScheme);
        ui::View content = ui::EmptyView();
        if (asText) {
            const std::string shown = field.text.get();
            content = ui::Text(shown.empty() ? field.placeholder : shown)
                          .frame(ui::FrameLimits()
                                     .maxWidth(std::numeric_limits<double>::infinity())
                                     .aligned(ui::Alignment::leading()));
        } else {
            content = ui::TextEntry(field.text, field.placeholder);
        }
        content = webText(content, textStyle(style)).lineLimit(1);
        // The shift comes before the padding and the frame, so it moves the live text and leaves
        // the box where it is.
        if (!asText) content = content.offset(entryShiftX, entryShiftY);
        const ui::Color ink = toUi(style.color);
        // Padding is applied inside the frame, so the style's height is that of the whole box,
        // padding included.
        return webBox(content.padding(edgeInsets(style.padding))
                          .frame(field.width, style.height)
                          .environment([ink](ui::Environment& inner) { inner.foreground = ink; }),
                      pair);
    });
}

} // namespace quorin
