/*
 * Turns a card's description of its controls into a row of title, groups and search that adapts to
 * the width. Each group becomes a segmented capsule, a menu button or a round button, and the fit
 * decides whether segments shrink to a menu or the groups fold into one "More" button. Two things
 * travel through the environment: a flag saying whether controls draw their own glass, and the hit
 * regions with the menu presenter. Controls register their area under a name, and a press looks
 * that name up to find where to anchor a menu.
 */
#include "design/CardControls.hpp"

#include "design/CardHitRegions.hpp"
#include "design/MacBar.hpp"
#include "design/MacLook.hpp"
#include "design/MacSymbol.hpp"
#include "design/TooltipHost.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/ViewThatFits.hpp"

#include <type_traits>

namespace quorin {

namespace {

ui::Shape capsule() {
    return ui::Capsule(ui::RoundedCornerStyle::continuous);
}

constexpr const char* cardSearchHelp = "Search or jump to\u2026 (Ctrl+K)";

// The control's own glass unless its group draws one for all.
ui::View cardGlass(const ui::View& content, const ui::Shape& shape) {
    // The flag is read where the control ends up in the tree, so a group can switch the glass off
    // for its children without passing a parameter through them.
    return ui::EnvironmentReader([content, shape](const ui::Environment& values) {
        if (!values.entries.get(cardGroupGlass)) return content;
        return macGlass(content, true, shape);
    });
}

ui::View labelled(const ui::View& view, const std::string& label, bool button) {
    ui::Accessibility element;
    element.label = label;
    element.traits.button = button;
    return ui::accessibilityElement(view, std::move(element));
}

// One segment of a strip. The title is the tooltip and the spoken label even when a symbol is
// drawn in its place.
ui::View optionButton(const CardOption& option, bool selected, const CardPick& pick) {
    ui::View face = ui::EmptyView();
    if (option.symbol) {
        face = ui::View(MacSymbol(*option.symbol, 14, SymbolWeight::medium))
                   .padding(ui::EdgeInsets{0, 10, 0, 10});
    } else {
        std::vector<ui::View> parts{
            macText(option.title, MacLook::Text::weighted(MacLook::Text::Size::body, selected ? 600 : 400),
                    MacLook::Colors::label)};
        // A count below 1 is not drawn, though it is still spoken as the value further down: 0
        // shows no number but is read as "0".
        if (option.count && *option.count >= 1)
            parts.push_back(
                macText(std::to_string(*option.count), MacLook::Text::small(), MacLook::Colors::secondary));
        face = ui::HStack(std::move(parts), ui::VerticalAlignment::center, 5)
                   .padding(ui::EdgeInsets{0, 12, 0, 12});
    }
    // The minimum keeps a narrow symbol or a one-letter title at least 30 wide.
    face = face.frame(ui::FrameLimits().minWidth(30).minHeight(30));
    if (selected)
        face = face.background(ui::EnvironmentReader([](const ui::Environment& values) {
            return capsule().fill(
                ui::ShapeStyle(MacLook::color(MacLook::Colors::selection, values.colorScheme)));
        }));
    face = macInk(face.contentShape(capsule()), MacLook::Colors::label);
    // Captures the callback and the id by value, because the option is a reference into the
    // caller's list and the click comes later.
    const ui::View button = ui::Button(
        "option:" + option.id, face, [pick, id = option.id] { pick(id); },
        QuietHoverStyle{capsule(), !selected});
    ui::Accessibility element;
    element.label = option.title;
    element.value = option.count ? std::to_string(*option.count) : "";
    element.traits.button = true;
    element.traits.selected = selected;
    return quorinTooltip(
               ui::accessibilityElement(button, std::move(element)).identifier("option:" + option.id),
               option.title)
        .id(option.id);
}

} // namespace

ui::View CardSegmented::body() const {
    return ui::EnvironmentReader([control = *this](const ui::Environment& values) {
        const bool glass = values.entries.get(cardGroupGlass);
        std::vector<ui::View> buttons;
        for (const CardOption& option : control.options)
            buttons.push_back(optionButton(option, option.id == control.selected, control.pick));
        // End padding belongs to whoever draws the glass. In a shared capsule the group adds it
        // once around the strip, so adding it here too would double the gap at the ends.
        const double side = glass ? MacLook::capsuleInset : 0;
        const ui::View strip = ui::HStack(std::move(buttons), ui::VerticalAlignment::center, 0)
                                   .padding(ui::EdgeInsets{0, side, 0, side})
                                   .frame(std::nullopt, MacLook::barControlHeight);
        ui::Accessibility element;
        element.label = control.label;
        return ui::accessibilityElement(
                   cardHitRegion(cardGlass(strip, capsule()).fixedSize(), "segmented:" + control.label),
                   std::move(element))
            .identifier("segmented:" + control.label);
    });
}

ui::View CardMenuButton::body() const {
    return ui::EnvironmentReader([control = *this](const ui::Environment& environment) {
        // This one string registers the hit region and finds it again on a press, so the two uses
        // must stay equal. Two menu buttons with the same label would share a region name.
        const std::string region = "menu:" + control.label;
        std::vector<ui::View> parts;
        if (control.symbol) parts.push_back(MacSymbol(*control.symbol, 14, SymbolWeight::medium));
        if (control.title)
            parts.push_back(macText(*control.title, MacLook::Text::weighted(MacLook::Text::Size::body, 500),
                                    MacLook::Colors::label));
        if (control.chevron)
            parts.push_back(
                macInk(MacSymbol("chevron.down", 9, SymbolWeight::semibold), MacLook::Colors::secondary));
        // A lone symbol gets no side padding and relies on the minimum width of 36, which keeps it
        // about as wide as it is high. With a title or chevron the content sets the width, plus 13
        // on either side.
        const double side = control.chevron || control.title ? 13 : 0;
        const ui::View face = ui::HStack(std::move(parts), ui::VerticalAlignment::center, 4)
                                  .padding(ui::EdgeInsets{0, side, 0, side})
                                  .frame(ui::FrameLimits().minWidth(36).minHeight(36))
                                  .contentShape(capsule());
        const CardMenuPresenter presenter = environment.entries.get(cardMenuPresenter);
        // The shared pointer is captured by the press closure, which keeps the regions alive as
        // long as the button can be clicked.
        const std::shared_ptr<CardHitRegions> regions = environment.entries.get(cardHitRegions);
        const auto press = [control, regions, region, presenter] {
            // Looked up at the press and not while building, since the button's place is known
            // only after layout and may change. With no known place the press does nothing, and
            // the entries are not even asked for.
            const std::optional<ui::Rect> place = regions ? regions->rect(region) : std::nullopt;
            if (!place) return;
            // Built anew for each press, so the rows reflect the state at that moment.
            std::vector<WebMenuEntry> rows =
                control.entries ? control.entries(place) : std::vector<WebMenuEntry>{};
            if (presenter.show) (*presenter.show)(std::move(rows), *place);
        };
        const ui::View button =
            ui::Button(region, macInk(face, MacLook::Colors::label), press, QuietHoverStyle{capsule(), true});
        return quorinTooltip(labelled(cardHitRegion(cardGlass(button, capsule()).fixedSize(), region),
                                      control.label, true),
                             control.help)
            .identifier(control.label);
    });
}

ui::View CardActionButton::body() const {
    return ui::EnvironmentReader([control = *this](const ui::Environment& environment) {
        const std::string region = "action:" + control.label;
        ui::View face = ui::View(MacSymbol(control.symbol, 15, SymbolWeight::medium)).frame(36, 36);
        // In the 36-unit square the dot spans 22 to 29 across and 7 to 14 down: it is 7 wide and
        // sits 7 from the top and trailing edges. As an overlay it leaves the button's size alone.
        if (control.badge)
            face = face.overlay(
                ui::Circle()
                    .fill(ui::ShapeStyle(MacLook::color(MacLook::Colors::red, environment.colorScheme)))
                    .frame(7, 7)
                    .padding(7),
                ui::Alignment{ui::HorizontalAlignment::trailing, ui::VerticalAlignment::top});
        face = face.contentShape(ui::Circle());
        const std::shared_ptr<CardHitRegions> regions = environment.entries.get(cardHitRegions);
        // Unlike the menu button, this one still acts when its place is unknown; the action then
        // receives an empty anchor and has to cope with that.
        const auto press = [control, regions, region] {
            if (control.action) control.action(regions ? regions->rect(region) : std::nullopt);
        };
        const ui::View button = ui::Button(region, macInk(face, MacLook::Colors::label), press,
                                           QuietHoverStyle{ui::Circle(), true});
        return quorinTooltip(
                   labelled(cardHitRegion(cardGlass(button, ui::Circle()), region), control.label, true),
                   control.help)
            .identifier(control.label);
    });
}

CardMenuButton compactSegmented(const CardGroup& group, const CardGroup::Segmented& segmented) {
    // Points into the caller's options and is used only before this function returns. The first
    // match wins, and it stays null when no option has the selected id; the button then shows just
    // its chevron.
    const CardOption* current = nullptr;
    for (const CardOption& option : segmented.options)
        if (option.id == segmented.selected) {
            current = &option;
            break;
        }
    CardMenuButton button;
    button.label = group.label;
    // A group "View" with "List" chosen reads "View: List", which names the choice even when the
    // button shows a symbol.
    button.help = group.label + ": " + (current ? current->title : "");
    if (current) {
        button.symbol = current->symbol;
        // The title is a fallback, so symbol and title do not appear together.
        if (!current->symbol) button.title = current->title;
    }
    button.chevron = true;
    // Holds a copy of the segmented data, because the menu opens after the reference passed in may
    // be gone. The anchor is not needed for these rows.
    button.entries = [segmented](CardAnchor) {
        return optionMenuEntries(segmented.options, segmented.selected, segmented.pick);
    };
    return button;
}

namespace {

ui::View groupControl(const CardGroup& group, CardFit fit) {
    // An explicit help text wins over the label. The menu and round-button branches use it; the
    // segmented ones take the label alone.
    const std::string help = group.help.value_or(group.label);
    // Chooses the control by the variant's type at compile time. A type added to the variant
    // without a branch of its own falls into the last one, which compiles only if it has `options`
    // and `run`.
    return std::visit(
        [&](const auto& kind) -> ui::View {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, CardGroup::Segmented>) {
                // Compact changes this kind alone; the others look the same as in the full fit.
                if (fit == CardFit::compact) return compactSegmented(group, kind);
                return CardSegmented{group.label, kind.options, kind.selected, kind.pick};
            } else if constexpr (std::is_same_v<Kind, CardGroup::PullDown>) {
                return CardMenuButton{
                    group.label,  help, kind.symbol,
                    std::nullopt, true, [entries = kind.entries](CardAnchor) { return entries(); }};
            } else if constexpr (std::is_same_v<Kind, CardGroup::Button>) {
                return CardActionButton{group.label, help, kind.symbol, kind.badge, kind.action};
            } else if constexpr (std::is_same_v<Kind, CardGroup::More>) {
                return CardMenuButton{
                    group.label,  help,  "ellipsis",
                    std::nullopt, false, [entries = kind.entries](CardAnchor) { return entries(); }};
            } else {
                return CardSegmented{group.label, kind.options, "", kind.run};
            }
        },
        group.kind);
}

} // namespace

// Lays groups out in one of two ways: separate controls 8 apart, each with its own glass, or a
// tight strip inside one shared capsule. No groups gives an empty view rather than an empty
// capsule.
ui::View CardGroupsView(const std::vector<CardGroup>& groups, CardFit fit, bool oneCapsule) {
    if (groups.empty()) return ui::EmptyView();
    std::vector<ui::View> controls;
    if (fit == CardFit::folded) {
        // The groups are copied into the closure, since the menu is assembled when it opens. The
        // anchor is passed on for the entries that need a place.
        controls.push_back(
            CardMenuButton{"More", "More", "ellipsis", std::nullopt, false,
                           [groups](CardAnchor anchor) { return foldedCardMenu(groups, anchor); }});
    } else {
        for (const CardGroup& group : groups)
            controls.push_back(groupControl(group, fit).id(group.id));
    }
    if (!oneCapsule) return ui::HStack(std::move(controls), ui::VerticalAlignment::center, 8);
    // The flag is set on the strip before the shared glass goes around it, so the controls inside
    // draw bare and drop their own end padding. Leaving it on would stack glass on glass.
    const ui::View strip =
        ui::HStack(std::move(controls), ui::VerticalAlignment::center, 2)
            .environment([](ui::Environment& values) { values.entries.set(cardGroupGlass, false); })
            .padding(ui::EdgeInsets{0, MacLook::capsuleInset, 0, MacLook::capsuleInset})
            .frame(std::nullopt, MacLook::barControlHeight);
    return macGlass(strip, true, capsule()).fixedSize();
}

ui::View cardSearchButton(std::function<void()> open) {
    const ui::View face =
        ui::HStack({MacSymbol("magnifyingglass", 14, SymbolWeight::medium),
                    macInk(MacSymbol("chevron.down", 9, SymbolWeight::semibold), MacLook::Colors::secondary)},
                   ui::VerticalAlignment::center, 4)
            .padding(ui::EdgeInsets{0, 13, 0, 13})
            .frame(std::nullopt, MacLook::barControlHeight)
            .contentShape(capsule());
    // An unset function is replaced by one that does nothing, because calling an empty
    // std::function throws.
    const ui::View button = ui::Button(
        "card-search", macInk(face, MacLook::Colors::label), open ? open : [] {},
        QuietHoverStyle{capsule(), true});
    return quorinTooltip(
               labelled(cardHitRegion(macGlass(button, true, capsule()).clipShape(capsule()), "card-search"),
                        "Search", true),
               cardSearchHelp)
        .identifier("Search");
}

// Registers the same region name as the search button, so a lookup of "card-search" works with
// either form. The width may shrink from 240 to 170 before the field stops giving way.
ui::View cardSearchField(const BarSearchField& field) {
    const ui::View sized = field.body().frame(ui::FrameLimits().minWidth(170).idealWidth(240).maxWidth(240));
    return quorinTooltip(cardHitRegion(macGlass(sized, false, capsule()).clipShape(capsule()), "card-search"),
                         cardSearchHelp);
}

// Builds the whole row for one fit. When a note is set, title, groups and search are left out and
// just the spacer remains.
ui::View CardControlsRow::row(CardFit fit) const {
    std::vector<ui::View> parts;
    if (!note) {
        std::vector<ui::View> titleParts{
            labelled(macText(title, MacLook::Text::title3Strong(), MacLook::Colors::label), title, false)};
        if (items && items->subtitle && !items->subtitle->empty()) {
            // Digits of one width, so that a count or date changing does not shift the row.
            ui::Font digits = MacLook::Text::body();
            digits.features.push_back("tnum");
            titleParts.push_back(
                macText(*items->subtitle, digits, MacLook::Colors::secondary).identifier("card-subtitle"));
        }
        // The negative priority lets the controls claim their width first, so the title is what
        // gets truncated. It ignores clicks, which therefore reach whatever lies behind it.
        parts.push_back(ui::HStack(std::move(titleParts), ui::VerticalAlignment::firstTextBaseline, 8)
                            .lineLimit(1)
                            .truncationMode(ui::TruncationMode::tail)
                            .padding(ui::EdgeInsets{0, MacLook::titleInset, 0, 0})
                            .layoutPriority(-1)
                            .allowsHitTesting(false)
                            .identifier("card-title"));
        // Leading groups stand beside the title except when folded, where they join the trailing
        // ones below.
        if (items && !items->leading.empty() && fit != CardFit::folded)
            parts.push_back(CardGroupsView(items->leading, fit, false));
    }
    // Below the title, so that a title short of room takes all but the spacer's least rather
    // than sharing what is left with it.
    parts.push_back(ui::Spacer(8).layoutPriority(-2));
    if (!note) {
        if (items) {
            std::vector<CardGroup> trailing;
            // Leading groups go in first to keep the reading order. With A leading and B, C
            // trailing, the wider fits show A by the title and B, C at the far end; folded, a
            // single "More" button receives A, B, C.
            if (fit == CardFit::folded) trailing = items->leading;
            trailing.insert(trailing.end(), items->trailing.begin(), items->trailing.end());
            parts.push_back(CardGroupsView(trailing, fit, false));
        }
        parts.push_back(search);
    }
    return ui::HStack(std::move(parts), ui::VerticalAlignment::center, 8);
}

ui::View CardControlsRow::body() const {
    // Without items there are no groups to shrink, so one row is enough and nothing needs
    // measuring.
    if (!items) return row(CardFit::full);
    // The first candidate that fits is shown, so the order of `cardFits` is the order of
    // preference and has to run from widest to narrowest. The ids tell the candidates apart.
    std::vector<ui::View> candidates;
    // Measured at their ideal widths, whole titles included: the title truncates only in the
    // folded row, shown when none fits.
    for (const CardFit fit : cardFits)
        candidates.push_back(row(fit).id("fit" + std::to_string(static_cast<int>(fit))));
    return ui::ViewThatFits(std::move(candidates));
}

} // namespace quorin
