/*
 * Lays out a dialog panel as a title bar, the caller's content and a footer, one below the other.
 * The body picks one of two looks when the environment is read: the web look takes its measures
 * from named styles, the native one from fixed numbers and opacities of a single primary colour.
 * Both share the panel width and the close button, which is there only if the dialog was given a
 * close action.
 */
#include "design/WebDialog.hpp"

#include "design/NativeChrome.hpp"
#include "design/NativeLook.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "design/WebIconButton.hpp"
#include "design/WebTextView.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

#include <limits>

namespace quorin {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Exactly 512 is drawn 480 wide; every other width stands.
std::optional<double> storedWidth(std::optional<double> width) {
    // An absent width does not equal 512, so it passes through and stays absent.
    if (width == 512.0) return 480.0;
    return width;
}

ui::View withForeground(const ui::View& view, const ui::Color& color) {
    return view.environment([color](ui::Environment& values) { values.foreground = color; });
}

// Full width, content at the leading edge.
ui::View fullWidthLeading(const ui::View& view) {
    return view.frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading()));
}

ui::View fullWidthCentred(const ui::View& view) {
    return view.frame(ui::FrameLimits().maxWidth(infinity));
}

} // namespace

WebDialog::WebDialog(std::string title, std::optional<std::string> description, std::optional<double> width,
                     std::function<void()> close, ui::View content, ui::View footer)
    : title(std::move(title)), description(std::move(description)), width(storedWidth(width)),
      close(std::move(close)), content(std::move(content)), footer(std::move(footer)) {}

ui::View WebDialog::body() const {
    // The reader holds a copy of the dialog, so it can run after the original is gone.
    return ui::EnvironmentReader([dialog = *this](const ui::Environment& values) {
        return nativeChrome(values) ? dialog.nativeLook(values.colorScheme)
                                    : dialog.webLook(values.colorScheme);
    });
}

// A width given by the caller wins; otherwise the web panel style supplies it, for the native look
// as well.
double WebDialog::panelWidth(ui::ColorScheme scheme) const {
    return width.value_or(resolve(WebStyles::named("dialog.panel"), scheme).width);
}

std::optional<ui::View> WebDialog::closeButton(double top, double trailing) const {
    if (!close) return std::nullopt;
    // The negative padding moves the button out into the title bar's own padding, by `top` upwards
    // and `trailing` sideways, without moving the title.
    return ui::View(WebIconButton{WebIcon::x, "Close", false, close}).padding({-top, 0, 0, -trailing});
}

ui::View WebDialog::webLook(ui::ColorScheme scheme) const {
    const WebStylePair& panel = WebStyles::named("dialog.panel");
    const WebComputedStyle& titleStyle = resolve(WebStyles::named("dialog.title"), scheme);
    const WebComputedStyle& descriptionStyle = resolve(WebStyles::named("dialog.description"), scheme);
    const WebStylePair& footerPair = WebStyles::named("dialog.footer");
    const WebComputedStyle& footerStyle = resolve(footerPair, scheme);

    // Truncating in the middle keeps the start and the end of a long title readable.
    std::vector<ui::View> texts{withForeground(webText(ui::Text(title), textStyle(titleStyle))
                                                   .lineLimit(1)
                                                   .truncationMode(ui::TruncationMode::middle),
                                               toUi(titleStyle.color))};
    // The description has no line limit, so it may wrap and make the title bar taller.
    if (description)
        texts.push_back(withForeground(webText(ui::Text(*description), textStyle(descriptionStyle)),
                                       toUi(descriptionStyle.color))
                            .padding({4, 0, 0, 0}));
    // The texts take the full width, which pushes the close button, if there is one, to the
    // trailing edge.
    std::vector<ui::View> bar{fullWidthLeading(ui::VStack(texts, ui::HorizontalAlignment::leading, 0))};
    if (auto button = closeButton(4, 6)) bar.push_back(*button);

    const ui::View titleBar = fullWidthLeading(
        ui::HStack(bar, ui::VerticalAlignment::top, 12)
            .padding(edgeInsets(resolve(WebStyles::named("dialog.header"), scheme).padding)));
    const ui::View body = fullWidthLeading(
        content.padding(edgeInsets(resolve(WebStyles::named("dialog.body"), scheme).padding)));
    // The spacer pushes the caller's footer to the trailing edge. The padding is applied before
    // webBox, so the footer's box covers the padded area too.
    const ui::View footerBar = webBox(
        fullWidthCentred(ui::HStack({ui::Spacer(), footer}, ui::VerticalAlignment::center, footerStyle.gap)
                             .padding(edgeInsets(footerStyle.padding))),
        footerPair);

    const double radius = resolve(panel, scheme).radius;
    // The clip is applied before webBox: it rounds off the corners of the title bar and the
    // footer, while anything the panel's box draws outside its edge is not cut.
    return webBox(ui::VStack({titleBar, body, footerBar}, ui::HorizontalAlignment::leading, 0)
                      .frame(panelWidth(scheme), std::nullopt)
                      .clipShape(ui::RoundedRectangle(radius)),
                  panel);
}

ui::View WebDialog::nativeLook(ui::ColorScheme scheme) const {
    const bool dark = scheme == ui::ColorScheme::dark;
    // Text, divider, footer tint and border are derived from this one colour by opacity, so they
    // follow the scheme together.
    const ui::Color primary = toUi(NativeLook::primary.resolve(scheme));

    std::vector<ui::View> texts{withForeground(
        NativeLook::systemText(title, 15, 600).lineLimit(1).truncationMode(ui::TruncationMode::middle),
        primary)};
    // Fixed in height but not in width: the description wraps and is shown in full instead of
    // being squeezed.
    if (description)
        texts.push_back(withForeground(NativeLook::systemText(*description, 12, 400), primary.opacity(0.62))
                            .fixedSize(false, true));
    std::vector<ui::View> bar{fullWidthLeading(ui::VStack(texts, ui::HorizontalAlignment::leading, 3))};
    // With the title bar's padding of 20 above and 24 at the side, these offsets put the button 20
    // - 5 = 15 points below the panel's top and 24 - 8 = 16 in from its side.
    if (auto button = closeButton(5, 8)) bar.push_back(*button);

    const ui::View titleBar =
        fullWidthLeading(ui::HStack(bar, ui::VerticalAlignment::top, 12).padding({20, 24, 16, 24}));
    // No padding above the content: the 16 points below the title bar already make the gap.
    const ui::View body = fullWidthLeading(content.padding({0, 24, 20, 24}));
    const ui::View divider = ui::ColorView(primary.opacity(0.09)).frame(std::nullopt, 1);
    const ui::View footerBar =
        fullWidthCentred(
            ui::HStack({ui::Spacer(), footer}, ui::VerticalAlignment::center, 8).padding({14, 24, 14, 24}))
            .background(ui::ColorView(primary.opacity(0.03)));

    // Channels run from 0 to 255, so the dark grey of 0.17 is 43.35 in each.
    const ui::Color fill =
        dark ? ui::Color{0.17 * 255, 0.17 * 255, 0.17 * 255, 1} : ui::Color{255, 255, 255, 1};
    // One outline serves both the clip and the border, so the line follows the cut edge exactly.
    const ui::Shape outline = ui::RoundedRectangle(14, ui::RoundedCornerStyle::continuous);
    // The background has to come before the clip, or its square corners would show behind the
    // rounded ones.
    return ui::VStack({titleBar, body, divider, footerBar}, ui::HorizontalAlignment::leading, 0)
        .frame(panelWidth(scheme), std::nullopt)
        .background(ui::ColorView(fill))
        .clipShape(outline)
        // The border only draws: clicks reach the close button and the content below it.
        .overlay(outline.strokeBorder(primary.opacity(dark ? 0.14 : 0.1), ui::StrokeStyle{.lineWidth = 1})
                     .allowsHitTesting(false));
}

} // namespace quorin
