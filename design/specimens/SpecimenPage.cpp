/*
 * Writes a specimen as one HTML page, so that its web picture can be compared with the native one.
 * specimenPage() lays down the style sheet and then the specimen's parts, each built as a string
 * by the functions before it, with the colour scheme passed down through them. Measured styles
 * become CSS in elementCss() and textCss(). Callers append their own declarations after those, so
 * order matters: within one style attribute the later declaration wins. These attributes stand in
 * single quotes because the font names inside them stand in double quotes.
 */
#include "design/specimens/SpecimenPage.hpp"

#include "design/ColorRamps.hpp"
#include "design/NamedPalette.hpp"
#include "design/WebBox.hpp"
#include "design/WebButton.hpp"
#include "design/WebIcon.hpp"
#include "design/WebIconView.hpp"
#include "design/WebMenuRows.hpp"
#include "design/WebTextView.hpp"
#include "design/specimens/MatchSpecimenView.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <variant>

namespace quorin {

namespace {

namespace Chrome = QuorinTokens::Chrome;

// Four significant digits: 0.123456 becomes "0.1235" and 13.0 becomes "13". The largest specimen
// width, 4096, still fits without an exponent.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string css(const RGBA& color) {
    return "rgba(" + number(color.r) + "," + number(color.g) + "," + number(color.b) + "," + number(color.a) +
           ")";
}

// The result goes into element content and into double-quoted attributes, so an apostrophe passes
// through unchanged. It does not fit the single-quoted style attributes.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string fontFaces(const std::filesystem::path& folder) {
    struct Family {
        std::string_view prefix;
        std::string_view name;
    };
    // Each of these is one file covering the weights 100 to 900, declared as a range. Spectral
    // below has a file for each weight instead, seven of them from 200 to 800, so each gets its
    // own rule. The names must equal the families that textCss() writes, or the browser falls back
    // to another font.
    const Family families[] = {{"instrument-sans-latin-wght-normal", "Instrument Sans"},
                               {"jetbrains-mono-latin-wght-normal", "JetBrains Mono"},
                               {"Inter-roman.var", "Inter"}};
    std::string out;
    for (const Family& family : families)
        out += "@font-face{font-family:\"" + std::string(family.name) + "\";src:url(\"file://" +
               (folder / (std::string(family.prefix) + ".ttf")).string() + "\");font-weight:100 900;}\n";
    for (int weight = 200; weight <= 800; weight += 100)
        out += "@font-face{font-family:\"Spectral\";src:url(\"file://" +
               (folder / ("spectral-latin-" + std::to_string(weight) + "-normal.ttf")).string() +
               "\");font-weight:" + std::to_string(weight) + ";}\n";
    return out;
}

// Family, weight and features come from the font the style resolves to, while size, leading and
// letter spacing come from the style itself. The text ends in a semicolon so that callers can
// append a colour or other declarations directly.
std::string textCss(const WebTextStyle& style) {
    const ui::Font face = font(style);
    std::string out = "font-family:\"" + face.family + "\";font-size:" + number(style.size) +
                      "px;font-weight:" + number(face.weight) + ";line-height:" + number(style.leading) +
                      "px;letter-spacing:" + number(style.letterSpacing) + "px;";
    if (!face.features.empty()) {
        out += "font-feature-settings:";
        // Features are joined with commas and each is switched on, giving for example "tnum"
        // 1,"zero" 1.
        for (std::size_t i = 0; i < face.features.size(); ++i)
            out += (i ? ",\"" : "\"") + face.features[i] + "\" 1";
        out += ";";
    }
    return out;
}

std::string textLine(const MatchSpecimen::Item& item, ColorScheme scheme) {
    const WebTextStyle style = specimenTextStyle(item.style);
    std::string text = item.text;
    const ColorPair* color = &Chrome::ink;
    // Caps win over a display role, and a display name that is not a known role keeps the plain
    // ink colour.
    if (item.style.caps.value_or(false)) {
        for (char& c : text)
            c = static_cast<char>(g_ascii_toupper(c));
        color = &Chrome::inkFaint;
    } else if (item.style.display && webTypeRoleFromRaw(*item.style.display)) {
        color = &Chrome::heading;
    }
    return "<div class=\"line\" style='" + textCss(style) + "color:" + css(color->resolve(scheme)) + "'>" +
           escaped(text) + "</div>\n";
}

// Shapes carry geometry only; stroke, fill and line ends are inherited from the svg element that
// iconCell() or buttonIcon() opens around them. The final branch takes whatever shape is not named
// above it, so a new kind needs its own branch before that one.
std::string svgNode(const WebIconNode& node) {
    return std::visit(
        [](const auto& shape) -> std::string {
            using Shape = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<Shape, WebIconNode::Path>)
                return "<path d=\"" + escaped(shape.data) + "\"/>";
            else if constexpr (std::is_same_v<Shape, WebIconNode::Circle>)
                return "<circle cx=\"" + number(shape.cx) + "\" cy=\"" + number(shape.cy) + "\" r=\"" +
                       number(shape.r) + "\"/>";
            else if constexpr (std::is_same_v<Shape, WebIconNode::Ellipse>)
                return "<ellipse cx=\"" + number(shape.cx) + "\" cy=\"" + number(shape.cy) + "\" rx=\"" +
                       number(shape.rx) + "\" ry=\"" + number(shape.ry) + "\"/>";
            else if constexpr (std::is_same_v<Shape, WebIconNode::Rect>)
                return "<rect x=\"" + number(shape.x) + "\" y=\"" + number(shape.y) + "\" width=\"" +
                       number(shape.width) + "\" height=\"" + number(shape.height) + "\" rx=\"" +
                       number(shape.rx) + "\" ry=\"" + number(shape.ry) + "\"/>";
            else if constexpr (std::is_same_v<Shape, WebIconNode::Line>)
                return "<line x1=\"" + number(shape.x1) + "\" y1=\"" + number(shape.y1) + "\" x2=\"" +
                       number(shape.x2) + "\" y2=\"" + number(shape.y2) + "\"/>";
            else if constexpr (std::is_same_v<Shape, WebIconNode::Polyline>)
                return "<polyline points=\"" + escaped(shape.points) + "\"/>";
            else
                return "<polygon points=\"" + escaped(shape.points) + "\"/>";
        },
        node.shape);
}

std::string iconCell(const MatchSpecimen::Icon& icon, ColorScheme scheme) {
    const auto named = webIconNamed(icon.name);
    // An unknown icon gives an empty string, and grid() still writes its cell, so the icons after
    // it keep their places.
    if (!named) return "";
    // The stroke width is passed on in viewBox units and therefore scales with the icon: at size
    // 48 the drawing is doubled and a stroke of 2 shows as 4 pixels. buttonIcon() cancels this
    // scaling instead.
    std::string out = "<svg width=\"" + number(icon.size) + "\" height=\"" + number(icon.size) +
                      "\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"" + css(Chrome::ink.resolve(scheme)) +
                      "\" stroke-width=\"" + number(icon.strokeWidth) +
                      "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    for (const WebIconNode& node : nodes(*named))
        out += svgNode(node);
    return out + "</svg>";
}

std::string swatchCell(const std::string& name, ColorScheme scheme) {
    const auto pair = Chrome::named(name);
    // An unknown colour name gives a fully transparent swatch, which leaves its place in the grid
    // empty.
    const RGBA color = pair ? pair->resolve(scheme) : RGBA{0, 0, 0, 0};
    return "<div style='width:100%;height:100%;background:" + css(color) + "'></div>";
}

template <class Element>
std::string grid(const MatchSpecimen& specimen, const MatchSpecimen::Grid& cells,
                 const std::vector<Element>& elements, ColorScheme scheme,
                 std::string (*make)(const Element&, ColorScheme)) {
    // The column count comes from gridColumns() and is at least 1, so the loop below moves
    // forward. Rows are cut here and not left to the browser's wrapping: 7 elements in 3 columns
    // give rows of 3, 3 and 1. The same gap separates cells and rows.
    const auto columns = static_cast<std::size_t>(gridColumns(specimen, cells));
    std::string out = "<div class=\"stack\" style='gap:" + number(cells.gap) + "px'>\n";
    for (std::size_t first = 0; first < elements.size(); first += columns) {
        out += "<div class=\"row\" style='gap:" + number(cells.gap) + "px'>";
        for (std::size_t i = first; i < std::min(elements.size(), first + columns); ++i)
            out += "<div class=\"cell\" style='width:" + number(cells.cell) +
                   "px;height:" + number(cells.cell) + "px'>" + make(elements[i], scheme) + "</div>";
        out += "</div>\n";
    }
    return out + "</div>\n";
}

std::string shadows(std::span<const ShadowLayer> layers) {
    std::string out;
    for (const ShadowLayer& layer : layers) {
        // Layers stay in their given order, which CSS paints with the first on top.
        if (!out.empty()) out += ",";
        out += (layer.inset ? "inset " : "") + number(layer.x) + "px " + number(layer.y) + "px " +
               number(layer.blur) + "px " + number(layer.spread) + "px " + css(layer.color);
    }
    return out;
}

// The measured element: its height (not its width), padding, box, text colour and font.
std::string elementCss(const WebComputedStyle& style, std::optional<double> width) {
    // The box sizing makes the measured height include padding and border. The returned text ends
    // in a semicolon, and callers use that to override parts of it: a "height:auto" appended by
    // them replaces the measured height written here.
    std::string out =
        "display:inline-flex;flex:none;align-items:center;box-sizing:border-box;white-space:pre;";
    out += "height:" + number(style.height) + "px;";
    // Giving a width also turns the element into a column whose children start at the left, as the
    // card needs for its title above its subtitle. Without one, the element is as wide as its
    // content unless the caller appends a width.
    if (width) out += "width:" + number(*width) + "px;flex-direction:column;align-items:flex-start;";
    out += "padding:" + number(style.padding.top) + "px " + number(style.padding.right) + "px " +
           number(style.padding.bottom) + "px " + number(style.padding.left) + "px;";
    out += "border-radius:" + number(style.radius) + "px;background-color:" + css(style.background) + ";";
    if (style.gradient) {
        // A gradient is a background image and so paints over the background colour, which shows
        // only where the stops are translucent.
        out += "background-image:linear-gradient(" + number(style.gradient->angle) + "deg";
        for (const RGBA& stop : style.gradient->stops)
            out += "," + css(stop);
        out += ");";
    }
    if (style.borderWidth > 0)
        out += "border:" + number(style.borderWidth) + "px solid " + css(style.borderColor) + ";";
    if (!style.shadows.empty()) out += "box-shadow:" + shadows(style.shadows) + ";";
    out += "opacity:" + number(style.opacity) + ";gap:" + number(style.gap) + "px;color:" + css(style.color) +
           ";";
    return out + textCss(textStyle(style));
}

std::string textElement(std::string_view text, const WebStylePair& pair, ColorScheme scheme) {
    return "<div style='" + elementCss(resolve(pair, scheme), std::nullopt) + "'>" + escaped(text) +
           "</div>\n";
}

// Icons are stroked lineWidth points wide at any size, as the native icon view strokes them.
std::string buttonIcon(WebIcon icon, const RGBA& color, double size = 15) {
    // The drawing is scaled by size / 24, so the stroke is multiplied by 24 / size to cancel that.
    // At size 15 the factor 1.6 meets a scale of 0.625, which leaves lineWidth itself.
    std::string out = "<svg width=\"" + number(size) + "\" height=\"" + number(size) +
                      "\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"" + css(color) + "\" stroke-width=\"" +
                      number(WebIconView::lineWidth * 24 / size) +
                      "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    for (const WebIconNode& node : nodes(icon))
        out += svgNode(node);
    return out + "</svg>";
}

// No property name and no semicolon, as this serves padding and margin alike; padding() below
// writes the whole declaration.
std::string insetsCss(const WebInsets& insets) {
    return number(insets.top) + "px " + number(insets.right) + "px " + number(insets.bottom) + "px " +
           number(insets.left) + "px";
}

// An ordinary row by the panel's rules: the icon, the title across the rest and the shortcut.
std::string menuItemRow(const WebMenuItem& item, bool highlighted, ColorScheme scheme) {
    const WebComputedStyle style = resolve(webMenuItemStyle(item, highlighted), scheme);
    const WebComputedStyle icon = resolve(WebStyles::named("menu.item.icon"), scheme);
    std::string out = "<div style='" + elementCss(style, std::nullopt);
    // A highlighted danger row takes its fill and corner radius from the ordinary highlighted
    // style. They are appended after elementCss(), so they replace the row's own background and
    // radius, while its text colour stays.
    if (item.danger && highlighted) {
        const WebComputedStyle fill = resolve(WebStyles::named("menu.item.highlighted"), scheme);
        out += "background-color:" + css(fill.background) + ";border-radius:" + number(fill.radius) + "px;";
    }
    out += "'>";
    // A row without an icon gets no empty cell, so its title starts right at the row's padding.
    if (item.icon)
        out += "<div class=\"cell\" style='width:" + number(icon.width) + "px;height:" + number(icon.height) +
               "px'>" + buttonIcon(*item.icon, icon.color, icon.width) + "</div>";
    // The title takes all the free width, which pushes the shortcut to the right edge of the row.
    out += "<div class=\"line\" style='flex:1'>" + escaped(item.title) + "</div>";
    if (item.shortcut) {
        const WebComputedStyle keys = resolve(WebStyles::named("menu.item.shortcut"), scheme);
        out += "<div class=\"line\" style='padding-left:" + number(keys.padding.left) + "px;" +
               textCss(textStyle(keys)) + "color:" + css(keys.color) + "'>" + escaped(*item.shortcut) +
               "</div>";
    }
    return out + "</div>\n";
}

// The menu sample's panel: headings, separators and ordinary rows in the measured menu box.
std::string menuSample(ColorScheme scheme) {
    const WebMenuPanel sample = menuSamplePanel();
    const WebComputedStyle panel = resolve(WebStyles::named("menu.panel"), scheme);
    const WebComputedStyle heading = resolve(WebStyles::named("menu.heading"), scheme);
    const WebComputedStyle separator = resolve(WebStyles::named("menu.separator"), scheme);
    std::string out =
        "<div style='display:inline-flex;flex-direction:column;box-sizing:border-box;min-width:" +
        number(std::max(sample.width, WebMenuPanel::minWidth)) + "px;padding:" + insetsCss(panel.padding) +
        ";border-radius:" + number(panel.radius) + "px;background-color:" + css(panel.background) +
        ";box-shadow:" + shadows(panel.shadows) + "'>\n";
    for (const WebMenuItem& item : sample.items) {
        switch (item.kind) {
        case WebMenuItem::Kind::heading:
            // The capitals come from CSS here, so the heading's text stays as written, unlike a
            // caps line in textLine(), whose letters are changed.
            out += "<div class=\"line\" style='padding:" + insetsCss(heading.padding) + ";" +
                   textCss(textStyle(heading)) + "color:" + css(heading.color) +
                   ";text-transform:uppercase'>" + escaped(item.title) + "</div>\n";
            break;
        case WebMenuItem::Kind::separator:
            out += "<div style='flex:none;height:" + number(separator.height) +
                   "px;margin:" + insetsCss(separator.margin) + ";background:" + css(separator.background) +
                   "'></div>\n";
            break;
        case WebMenuItem::Kind::item:
            // The row whose id equals the panel's highlighted one is drawn highlighted.
            out += menuItemRow(item, sample.highlighted == item.id, scheme);
            break;
        }
    }
    return out + "</div>\n";
}

// The last resort of sample(). The wording, style and red must stay equal to what matchSample()
// gives, or an unknown name would count as a difference between the pictures. The name comes from
// the document, hence the escaping.
std::string fallback(std::string_view name) {
    return "<div class=\"line\" style='" + textCss(fallbackTextStyle()) + "color:red'>no native sample " +
           escaped(name) + "</div>\n";
}

// A web button; the small ones carry the plus icon.
std::string button(WebButtonVariant variant, WebButtonSize size, std::string_view title, ColorScheme scheme) {
    const bool small = size == WebButtonSize::sm;
    const WebComputedStyle style = resolve(webButtonStyle(webButtonStyleKey(variant, size)), scheme);
    std::string out = "<div style='" + elementCss(style, std::nullopt) + "'>";
    if (small) out += buttonIcon(WebIcon::plus, style.color);
    // No line break at the end: dialog() sets two buttons directly next to each other, and
    // sample() adds the break itself.
    return out + escaped(title) + "</div>";
}

std::string iconButton(WebIcon icon, bool pressed, ColorScheme scheme) {
    const WebComputedStyle style = resolve(pressed ? WebStyles::named("button.quiet.icon.pressed")
                                                   : WebStyles::named("button.quiet.icon"),
                                           scheme);
    // elementCss() leaves the measured width out, so it is added here, and the icon is centred
    // within it.
    return "<div style='" + elementCss(style, std::nullopt) + "width:" + number(style.width) +
           "px;justify-content:center'>" + buttonIcon(icon, style.color, 16) + "</div>\n";
}

std::string selectTrigger(ColorScheme scheme) {
    const WebComputedStyle style = resolve(WebStyles::named("select.trigger"), scheme);
    const double chevron = resolve(WebStyles::named("select.trigger.chevron"), scheme).opacity;
    // The empty span in the middle takes up the free space of the 160 pixels and so holds the
    // chevron at the right edge. The opacity applies to the chevron's span alone and leaves the
    // label as it is.
    return "<div style='" + elementCss(style, std::nullopt) +
           "width:160px'><span style='overflow:hidden;text-overflow:ellipsis'>Newest first</span>"
           "<span style='flex:1 1 0;min-width:0'></span><span style='display:flex;opacity:" +
           number(chevron) + "'>" + buttonIcon(WebIcon::chevronDown, style.color, 14) + "</span></div>\n";
}

// The input box showing its text as a still does; no width: as wide as its container.
std::string textField(std::string_view text, std::optional<double> width, ColorScheme scheme) {
    const WebComputedStyle style = resolve(WebStyles::named("input"), scheme);
    // Without a width, "display:flex" replaces the inline-flex from elementCss(), which makes the
    // box fill its line; dialog() relies on this. Like button(), it leaves the line break to the
    // caller.
    const std::string size = width ? "width:" + number(*width) + "px" : "display:flex";
    return "<div style='" + elementCss(style, std::nullopt) + size + "'><span>" + escaped(text) +
           "</span></div>";
}

std::string padding(const WebInsets& insets) {
    return "padding:" + number(insets.top) + "px " + number(insets.right) + "px " + number(insets.bottom) +
           "px " + number(insets.left) + "px;";
}

// No white space between the elements: the panel's text keeps it.
std::string dialog(ColorScheme scheme) {
    const WebComputedStyle panel = resolve(WebStyles::named("dialog.panel"), scheme);
    const WebComputedStyle title = resolve(WebStyles::named("dialog.title"), scheme);
    const WebComputedStyle description = resolve(WebStyles::named("dialog.description"), scheme);
    const WebComputedStyle footer = resolve(WebStyles::named("dialog.footer"), scheme);
    // The appended declarations undo parts of elementCss(): the height follows the content, and
    // the children are stacked and stretched to the 440 pixels instead of centred. The description
    // sets its white space back to normal because it would inherit "pre" from the panel and not
    // wrap. The footer likewise drops its measured height and lines its buttons up at the right.
    return "<div style='" + elementCss(panel, std::nullopt) +
           "width:440px;height:auto;flex-direction:column;align-items:stretch;overflow:hidden'>"
           "<div style='display:flex;align-items:flex-start;gap:12px;" +
           padding(resolve(WebStyles::named("dialog.header"), scheme).padding) +
           "'><div style='flex:1 1 "
           "auto;min-width:0;display:flex;flex-direction:column;align-items:flex-start'>"
           "<div style='" +
           textCss(textStyle(title)) + "color:" + css(title.color) +
           ";max-width:100%;overflow:hidden;text-overflow:ellipsis'>Rename folder</div><div "
           "style='margin-top:4px;"
           "white-space:normal;" +
           textCss(textStyle(description)) + "color:" + css(description.color) +
           "'>Notes inside keep their links.</div></div></div><div style='" +
           padding(resolve(WebStyles::named("dialog.body"), scheme).padding) + "'>" +
           textField("Travel", std::nullopt, scheme) + "</div><div style='" +
           elementCss(footer, std::nullopt) + "display:flex;justify-content:flex-end;height:auto'>" +
           button(WebButtonVariant::secondary, WebButtonSize::md, "Cancel", scheme) +
           button(WebButtonVariant::primary, WebButtonSize::md, "Rename", scheme) + "</div></div>\n";
}

// The icon buttons, the select trigger, the text field and the dialog, by their fixed names.
std::optional<std::string> controlSample(std::string_view name, ColorScheme scheme) {
    // This name has four parts, so the three-part button branch in sample() lets it through to
    // here.
    if (name == "button.quiet.icon.pressed") return iconButton(WebIcon::copy, true, scheme);
    if (name == "select.trigger") return selectTrigger(scheme);
    if (name == "input") return textField("Kyoto in November", 240, scheme) + "\n";
    if (name == "dialog") return dialog(scheme);
    return std::nullopt;
}

std::string sample(std::string_view name, ColorScheme scheme) {
    const auto split = sampleNameParts(name);
    // Three-part names are read as button, variant and size: "button.primary.md" is a "Save
    // changes" button and "button.primary.sm" a "New note" button with the plus icon. Another
    // third part leads to the icon button, whichever variant is named. An unknown variant falls
    // through to the fixed names below and, matching none, to fallback().
    if (split.size() == 3 && split[0] == "button") {
        if (const auto variant = webButtonVariantFromRaw(split[1])) {
            if (split[2] == "md") return button(*variant, WebButtonSize::md, "Save changes", scheme) + "\n";
            if (split[2] == "sm") return button(*variant, WebButtonSize::sm, "New note", scheme) + "\n";
            return iconButton(WebIcon::x, false, scheme);
        }
    }
    if (auto control = controlSample(name, scheme)) return *control;
    if (name == "chip") return textElement("Travel", WebStyles::named("chip"), scheme);
    if (name == "kbd") return textElement("\u2318K", WebStyles::named("kbd"), scheme);
    if (name == "menu") return menuSample(scheme);
    if (name == "card") {
        const WebComputedStyle card = resolve(WebStyles::named("card"), scheme);
        const WebComputedStyle title = resolve(WebStyles::named("card.title"), scheme);
        const WebComputedStyle subtitle = resolve(WebStyles::named("card.subtitle"), scheme);
        // The width of 256 is fixed and "height:auto" lets the two lines set the height. Their
        // fonts come from the card's measured styles, but their colours from the palette.
        return "<div style='" + elementCss(card, 256) + "height:auto'>" + "<div class=\"line\" style='" +
               textCss(textStyle(title)) + "color:" + css(Chrome::heading.resolve(scheme)) +
               "'>Kyoto in November</div><div class=\"line\" style='margin-top:4px;" +
               textCss(textStyle(subtitle)) + "color:" + css(Chrome::inkMuted.resolve(scheme)) +
               "'>Edited 2 days ago</div></div>\n";
    }
    return fallback(name);
}

} // namespace

std::string specimenPage(const MatchSpecimen& specimen, ui::ColorScheme scheme,
                         const std::filesystem::path& fontFolder) {
    std::string out =
        "<!doctype html><html><head><meta charset=\"utf-8\"><style>\n" + fontFaces(fontFolder) +
        "html,body{margin:0;padding:0}\n"
        "body{background:" +
        css(Chrome::canvas.resolve(scheme)) +
        ";-webkit-font-smoothing:antialiased;text-rendering:geometricPrecision}\n"
        ".specimen{box-sizing:border-box;display:flex;flex-direction:column;align-items:flex-start}\n"
        ".stack{display:flex;flex-direction:column;align-items:flex-start}\n"
        ".line{white-space:pre}\n"
        ".row{display:flex;align-items:center}\n"
        ".cell{display:flex;align-items:center;justify-content:center;flex:none}\n"
        "</style></head><body>\n";
    // With border-box sizing the width includes the padding, so the content is width minus twice
    // the padding, the same figure gridColumns() counts with.
    out += "<div class=\"specimen\" style='width:" + number(specimen.width) +
           "px;padding:" + number(specimen.padding) + "px'>\n";
    // A specimen without a gap sets its lines and samples directly below one another. The grids
    // use their own gap instead.
    const std::string gap = number(specimen.gap.value_or(0));
    if (specimen.items) {
        out += "<div class=\"stack\" style='gap:" + gap + "px'>\n";
        for (const auto& item : *specimen.items)
            out += textLine(item, scheme);
        out += "</div>\n";
    }
    // The order of these blocks must stay that of the native view, or the pictures would differ
    // throughout.
    if (specimen.samples) {
        out += "<div class=\"stack\" style='gap:" + gap + "px'>\n";
        for (const auto& name : *specimen.samples)
            out += sample(name, scheme);
        out += "</div>\n";
    }
    // Icons and swatches are drawn only when the specimen also has a grid, since the cell size and
    // gap come from it.
    if (specimen.grid && specimen.icons)
        out += grid(specimen, *specimen.grid, *specimen.icons, scheme, iconCell);
    if (specimen.grid && specimen.swatches)
        out += grid(specimen, *specimen.grid, *specimen.swatches, scheme, swatchCell);
    return out + "</div></body></html>\n";
}

} // namespace quorin
