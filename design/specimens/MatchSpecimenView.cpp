/*
 * Draws a specimen description with the design system's own components on the canvas colour. Text
 * lines, named samples, an icon grid and a swatch grid are stacked in that order, each only when
 * the description holds it. Sample names pass through a chain of exact matches that ends in a red
 * line of text, so an unknown name shows up instead of vanishing. Colours are resolved in
 * environment callbacks rather than while the tree is built, so they follow the scheme in force at
 * that place.
 */
#include "design/specimens/MatchSpecimenView.hpp"

#include "design/ColorRamps.hpp"
#include "design/NamedPalette.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebButton.hpp"
#include "design/WebCard.hpp"
#include "design/WebChip.hpp"
#include "design/WebDialog.hpp"
#include "design/WebIconButton.hpp"
#include "design/WebIconView.hpp"
#include "design/WebKbd.hpp"
#include "design/WebSelectTrigger.hpp"
#include "design/WebTextField.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

#include <glib.h>

#include <algorithm>
#include <limits>

namespace quorin {

namespace {

namespace Chrome = QuorinTokens::Chrome;

// The pair is captured by value and resolved when the environment is passed down, so the same view
// placed under an inverted scheme takes the pair's other colour.
ui::View colored(const ui::View& view, const ColorPair& pair) {
    return view.environment(
        [pair](ui::Environment& values) { values.foreground = toUi(pair.resolve(values.colorScheme)); });
}

// A fill of the pair's colour in the scheme it is laid out in.
ui::View fill(const ColorPair& pair) {
    return ui::EnvironmentReader([pair](const ui::Environment& values) {
        return ui::ColorView(toUi(pair.resolve(values.colorScheme)));
    });
}

// The line limit of 1 is also what lets webText make the line exactly as high as its style's
// leading.
ui::View oneLine(ui::View text) {
    return text.lineLimit(1).fixedSize();
}

// The colour is chosen by the same tests, in the same order, as the style in specimenTextStyle():
// caps first, then a display name that is a known role, then plain ink. Change both together, or a
// line may get the style of one case and the colour of another.
ui::View textLine(const MatchSpecimen::Item& item) {
    const WebTextStyle style = specimenTextStyle(item.style);
    std::string text = item.text;
    const MatchSpecimen::Style& asked = item.style;
    const ColorPair* color = &Chrome::ink;
    if (asked.caps.value_or(false)) {
        for (char& c : text)
            c = static_cast<char>(g_ascii_toupper(c));
        color = &Chrome::inkFaint;
    } else if (asked.display && webTypeRoleFromRaw(*asked.display)) {
        color = &Chrome::heading;
    }
    return colored(webText(oneLine(ui::Text(text)), style), *color);
}

// Lays the elements out row by row in square cells, with the same gap across and down. Seven
// elements in 3 columns give rows starting at 0, 3 and 6, the last with a single cell. The column
// count must be at least 1: with 0, `first` would never advance and the loop would not end.
template <class Element>
ui::View grid(const MatchSpecimen& specimen, const MatchSpecimen::Grid& cells,
              const std::vector<Element>& elements, ui::View (*make)(const Element&, double)) {
    const auto columns = static_cast<std::size_t>(gridColumns(specimen, cells));
    std::vector<ui::View> rows;
    for (std::size_t first = 0; first < elements.size(); first += columns) {
        std::vector<ui::View> row;
        for (std::size_t i = first; i < std::min(elements.size(), first + columns); ++i)
            row.push_back(make(elements[i], cells.cell).frame(cells.cell, cells.cell));
        rows.push_back(ui::HStack(std::move(row), ui::VerticalAlignment::center, cells.gap));
    }
    return ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, cells.gap);
}

// The unnamed cell size is there to match the function pointer grid() takes; the icon has a size
// of its own. For an unknown name the empty view is still framed by grid(), so the icons after it
// keep their places.
ui::View iconCell(const MatchSpecimen::Icon& icon, double) {
    const auto named = webIconNamed(icon.name);
    if (!named) return ui::EmptyView();
    return colored(WebIconView(*named, icon.size, icon.strokeWidth, false), Chrome::ink);
}

ui::View swatchCell(const std::string& name, double) {
    const auto pair = Chrome::named(name);
    // A fully transparent fill holds the cell's place for an unknown colour name.
    if (!pair) return ui::ColorView(ui::Color{0, 0, 0, 0});
    return fill(*pair);
}

ui::View fallback(std::string_view name) {
    return webText(oneLine(ui::Text("no native sample " + std::string(name))), fallbackTextStyle())
        .environment([](ui::Environment& values) {
            values.foreground = ui::Color{255, 0, 0, 1};
        });
}

// The card's text takes the record of the scheme it is laid out in.
ui::View cardLine(std::string text, const WebStylePair& pair, const ColorPair& color) {
    // `pair` is captured by reference, so the style record must outlive the view; the text and the
    // colour are held by value.
    return ui::EnvironmentReader([text = std::move(text), &pair, color](const ui::Environment& values) {
        return colored(webText(oneLine(ui::Text(text)), textStyle(quorin::resolve(pair, values.colorScheme))),
                       color);
    });
}

// A constant binding supplies the text, so the sample needs no state behind it.
ui::View constantField(std::string text, std::optional<double> width) {
    return WebTextField{"", ui::Binding<std::string>::constant(std::move(text)), width};
}

ui::View dialogSample() {
    const auto button = [](std::string title, WebButtonVariant variant) {
        return ui::View(WebButton{.title = std::move(title), .variant = variant, .size = WebButtonSize::md});
    };
    // The gap belongs to a style record that is resolved per scheme, so it is read at layout time
    // rather than when the dialog is built.
    const ui::View footer = ui::EnvironmentReader([button](const ui::Environment& values) {
        const double gap = quorin::resolve(WebStyles::named("dialog.footer"), values.colorScheme).gap;
        return ui::HStack(
            {button("Cancel", WebButtonVariant::secondary), button("Rename", WebButtonVariant::primary)},
            ui::VerticalAlignment::center, gap);
    });
    // The field is given no width of its own, and the unbounded maximum lets it stretch across the
    // dialog.
    const ui::View body = constantField("Travel", std::nullopt)
                              .frame(ui::FrameLimits().maxWidth(std::numeric_limits<double>::infinity()));
    return WebDialog("Rename folder", "Notes inside keep their links.", 440, {}, body, footer);
}

// The icon buttons, the select trigger, the text field and the dialog, by their fixed names.
std::optional<ui::View> controlSample(std::string_view name) {
    if (name == "button.quiet.icon.pressed") return WebIconButton{WebIcon::copy, "Pinned", true, [] {}};
    if (name == "select.trigger") return WebSelectTrigger{"Newest first", 160};
    if (name == "input") return constantField("Kyoto in November", 240);
    if (name == "dialog") return dialogSample();
    return std::nullopt;
}

} // namespace

// The highlight works by id: `highlighted` must stay equal to the id given to "Mark as done", the
// only item here that sets one.
WebMenuPanel menuSamplePanel() {
    return WebMenuPanel{
        .items = {WebMenuItem::heading("Note"),
                  WebMenuItem::item("Duplicate", {.icon = WebIcon::copy, .shortcut = "\u2318D"}),
                  WebMenuItem::item("Mark as done", {.icon = WebIcon::check, .id = "done"}),
                  WebMenuItem::separator(0),
                  WebMenuItem::item("Move to Trash", {.icon = WebIcon::trash, .danger = true})},
        .width = 200,
        .highlighted = "done"};
}

WebTextStyle fallbackTextStyle() {
    return WebTextStyle::role(WebTypeRole::body);
}

// Caps win over a display name, and a display name over a role. An unknown display name falls
// through to the role, and an unknown or absent role becomes body. The weight counts only in that
// last case, as caps and display styles fix theirs at 600. For example, an unknown display name
// with role "caption1" and weight 500 gives caption1 at 500.
WebTextStyle specimenTextStyle(const MatchSpecimen::Style& style) {
    if (style.caps.value_or(false)) return WebTextStyle::caps();
    if (style.display)
        if (const auto role = webTypeRoleFromRaw(*style.display)) return WebTextStyle::display(*role);
    const WebTypeRole role =
        style.role ? webTypeRoleFromRaw(*style.role).value_or(WebTypeRole::body) : WebTypeRole::body;
    return WebTextStyle::role(role, style.weight);
}

ui::View matchSample(std::string_view name) {
    const auto split = sampleNameParts(name);
    if (split.size() == 3 && split[0] == "button") {
        // An unknown variant leaves this block and, unless a later test matches the full name,
        // ends in the red fallback. With a known variant, a third part other than "md" or "sm"
        // gives the icon button.
        if (const auto variant = webButtonVariantFromRaw(split[1])) {
            if (split[2] == "md")
                return WebButton{.title = "Save changes", .variant = *variant, .size = WebButtonSize::md};
            if (split[2] == "sm")
                return WebButton{.title = "New note",
                                 .icon = webIconNamed("plus"),
                                 .variant = *variant,
                                 .size = WebButtonSize::sm};
            return WebIconButton{WebIcon::x, "Close", false, [] {}};
        }
    }
    if (auto control = controlSample(name)) return *control;
    if (name == "chip") return WebChip("Travel");
    if (name == "kbd") return WebKbd("\u2318K");
    if (name == "menu") return menuSamplePanel();
    if (name == "card") {
        const WebStylePair* title = WebStyles::find("card.title");
        const WebStylePair* subtitle = WebStyles::find("card.subtitle");
        // Both records are needed: if either is missing, the card is skipped and the name reaches
        // the fallback below.
        if (title && subtitle) {
            ui::View heading = cardLine("Kyoto in November", *title, Chrome::heading);
            ui::View edited = cardLine("Edited 2 days ago", *subtitle, Chrome::inkMuted)
                                  .padding(ui::EdgeInsets{4, 0, 0, 0});
            return WebCard(256, ui::VStack({heading, edited}, ui::HorizontalAlignment::leading, 0));
        }
    }
    return fallback(name);
}

ui::View MatchSpecimenView::body() const {
    std::vector<ui::View> sections;
    // This gap separates text lines and samples only; the grids bring their own, and the sections
    // are stacked with none between them.
    const double gap = specimen.gap.value_or(0);
    if (specimen.items) {
        std::vector<ui::View> lines;
        for (const auto& item : *specimen.items)
            lines.push_back(textLine(item));
        sections.push_back(ui::VStack(std::move(lines), ui::HorizontalAlignment::leading, gap));
    }
    if (specimen.samples) {
        std::vector<ui::View> samples;
        for (const auto& name : *specimen.samples)
            samples.push_back(matchSample(name));
        sections.push_back(ui::VStack(std::move(samples), ui::HorizontalAlignment::leading, gap));
    }
    // Icons and swatches share one grid description, and without it neither is drawn.
    if (specimen.grid && specimen.icons)
        sections.push_back(grid(specimen, *specimen.grid, *specimen.icons, iconCell));
    if (specimen.grid && specimen.swatches)
        sections.push_back(grid(specimen, *specimen.grid, *specimen.swatches, swatchCell));
    // Padding goes inside the frame, so the specimen's width includes it. Equal minimum and
    // maximum pin that width while the height follows the content, and the background comes last
    // so that the canvas colour fills the whole frame.
    return ui::VStack(std::move(sections), ui::HorizontalAlignment::leading, 0)
        .padding(specimen.padding)
        .frame(ui::FrameLimits()
                   .minWidth(specimen.width)
                   .maxWidth(specimen.width)
                   .aligned(ui::Alignment::topLeading()))
        .background(fill(Chrome::canvas));
}

} // namespace quorin
