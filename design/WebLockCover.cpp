/*
 * Builds the lock screen as two layers, a plain colour behind a centred column of logo and card.
 * The styles are resolved against the colour scheme inside an environment reader, so sizes, gaps
 * and colours follow the scheme the view is shown in. Pressing the card's button calls the unlock
 * callback; nothing here keeps a locked state.
 */
#include "design/WebLockCover.hpp"

#include "design/PressDip.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "design/WebQuorinLogo.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

#include <limits>

namespace quorin {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double logoHeight = 26;

// The colour travels as the environment's foreground, apart from the text style that is passed to
// webText.
ui::View styledText(const char* text, const WebComputedStyle& style) {
    return webText(ui::Text(text), textStyle(style))
        .environment([color = toUi(style.color)](ui::Environment& values) { values.foreground = color; });
}

// The card's button stretched across the card: its box follows the width it is given.
ui::View unlockButton(const std::function<void()>& unlock, ui::ColorScheme scheme) {
    const WebStylePair& pair = WebStyles::named("gates.card.button");
    const WebComputedStyle& style = resolve(pair, scheme);
    // The label is widened before webBox wraps it. Framing the finished box instead would widen
    // the space around it and not the box, since the box takes its width from its content.
    const ui::View label = styledText(WebLockCover::buttonTitle, style)
                               .lineLimit(1)
                               .frame(ui::FrameLimits().maxWidth(infinity))
                               .frame(std::nullopt, style.height);
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing.
    return ui::Button(
               "lock-cover-unlock", webBox(label, pair), unlock ? unlock : [] {}, WebPressStyle())
        .identifier("lock-cover-unlock");
}

} // namespace

ui::View WebLockCover::body() const {
    // Takes its own copy of the callback, because the reader may run after this WebLockCover is
    // gone.
    return ui::EnvironmentReader([unlock = unlock](const ui::Environment& values) {
        const ui::ColorScheme scheme = values.colorScheme;
        const WebComputedStyle& card = resolve(WebStyles::named("gates.card"), scheme);
        const WebComputedStyle& titleStyle = resolve(WebStyles::named("gates.card.title"), scheme);
        const WebComputedStyle& bodyStyle = resolve(WebStyles::named("gates.card.body"), scheme);
        const WebComputedStyle& children = resolve(WebStyles::named("gates.card.children"), scheme);
        const WebComputedStyle& column = resolve(WebStyles::named("gates.column"), scheme);
        const WebComputedStyle& page = resolve(WebStyles::named("gates.page"), scheme);

        // The stack's own spacing is 0: the gaps come from the top margins of the body and
        // children styles, applied as padding, so each can differ.
        const ui::View content =
            ui::VStack({styledText(title, titleStyle)
                            .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading())),
                        styledText(text, bodyStyle)
                            .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading()))
                            .padding({bodyStyle.margin.top, 0, 0, 0}),
                        unlockButton(unlock, scheme).padding({children.margin.top, 0, 0, 0})},
                       ui::HorizontalAlignment::leading, 0);
        // The padding sits inside the box and the width limit outside it, so card.width bounds the
        // whole card, padding included, and a narrower window can still shrink it.
        const ui::View cardBox =
            webBox(content.padding(edgeInsets(card.padding)), WebStyles::named("gates.card"))
                .frame(ui::FrameLimits().maxWidth(card.width));
        const ui::View stack =
            ui::VStack({ui::View(WebQuorinLogo(logoHeight, toUi(titleStyle.color))), cardBox},
                       ui::HorizontalAlignment::center, column.gap);
        // The page's colour as a layer of its own, so that it takes no hit meant for the card.
        return ui::ZStack({ui::ColorView(toUi(page.background)),
                           stack.padding(edgeInsets(page.padding))
                               .frame(ui::FrameLimits().maxWidth(infinity).maxHeight(infinity))})
            .identifier("lock-cover");
    });
}

} // namespace quorin
