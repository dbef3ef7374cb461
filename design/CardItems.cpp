/*
 * Picks the presentation that fits a card's toolbar and turns its groups into menu rows.
 * foldedCardMenu visits each group by kind and gathers the rows in two lists, buttons and the
 * rest, which it joins at the end. Segmented groups get their rows from optionMenuEntries, while
 * pull-down and More groups are asked for theirs at the time the menu is built.
 */
#include "design/CardItems.hpp"

#include <type_traits>

namespace quorin {

CardFit firstFittingCard(std::span<const double, 3> idealWidths, double available) {
    // An exact match fits: ideal widths 600, 400 and 120 with 400 available give compact.
    for (std::size_t i = 0; i < cardFits.size(); ++i)
        if (idealWidths[i] <= available) return cardFits[i];
    return CardFit::folded;
}

namespace {

WebMenuItem plainItem(std::string id, std::string title) {
    WebMenuItem item;
    item.id = std::move(id);
    item.kind = WebMenuItem::Kind::item;
    item.title = std::move(title);
    return item;
}

WebMenuEntry inert(WebMenuItem item) {
    return {std::move(item), [] {}, false};
}

void append(std::vector<WebMenuEntry>& to, std::vector<WebMenuEntry> entries) {
    for (WebMenuEntry& entry : entries)
        to.push_back(std::move(entry));
}

} // namespace

std::vector<WebMenuEntry> optionMenuEntries(const std::vector<CardOption>& options,
                                            const std::string& selected, const CardPick& pick) {
    std::vector<WebMenuEntry> entries;
    for (const CardOption& option : options) {
        std::string title = option.title;
        // A count of 3 turns "Drafts" into "Drafts  3"; a zero, negative or absent count leaves
        // the title alone.
        if (option.count && *option.count >= 1) title += "  " + std::to_string(*option.count);
        WebMenuItem item = plainItem("choice." + option.id, std::move(title));
        item.checked = option.id == selected;
        item.checkable = true;
        // The row keeps its own copies of pick and the id, so it still works once the options
        // passed in are gone.
        entries.push_back({std::move(item), [pick, id = option.id] { pick(id); }, false});
    }
    return entries;
}

std::vector<WebMenuEntry> foldedCardMenu(const std::vector<CardGroup>& groups, CardAnchor anchor) {
    std::vector<WebMenuEntry> buttons;
    std::vector<WebMenuEntry> rest;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const CardGroup& group = groups[i];
        // Buttons count too: a segmented group after one button gets separator 1, not 0.
        const int position = static_cast<int>(i);
        std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, CardGroup::Button>) {
                    // The anchor is the one given when the menu was built, not where the control
                    // is at the press.
                    buttons.push_back({plainItem("action." + group.id, group.label),
                                       [action = kind.action, anchor] { action(anchor); }, false});
                } else if constexpr (std::is_same_v<Kind, CardGroup::Segmented>) {
                    rest.push_back(inert(WebMenuItem::separator(position)));
                    rest.push_back(inert(WebMenuItem::heading(group.label)));
                    append(rest, optionMenuEntries(kind.options, kind.selected, kind.pick));
                } else if constexpr (std::is_same_v<Kind, CardGroup::PullDown>) {
                    rest.push_back(inert(WebMenuItem::separator(position)));
                    std::vector<WebMenuEntry> entries = kind.entries();
                    // A pull-down that opens with its own heading keeps it; otherwise, and also
                    // when it has no rows, the group's label heads the section.
                    if (entries.empty() || entries.front().item.kind != WebMenuItem::Kind::heading)
                        rest.push_back(inert(WebMenuItem::heading(group.label)));
                    append(rest, std::move(entries));
                } else if constexpr (std::is_same_v<Kind, CardGroup::More>) {
                    rest.push_back(inert(WebMenuItem::separator(position)));
                    append(rest, kind.entries());
                } else {
                    rest.push_back(inert(WebMenuItem::separator(position)));
                    // The group id is part of the row id, so equal option ids in two action groups
                    // stay apart.
                    for (const CardOption& option : kind.options)
                        rest.push_back({plainItem("action." + group.id + "." + option.id, option.title),
                                        [run = kind.run, id = option.id] { run(id); }, false});
                }
            },
            group.kind);
    }
    if (!buttons.empty()) buttons.push_back(inert(WebMenuItem::separator(999)));
    append(buttons, std::move(rest));
    return buttons;
}

} // namespace quorin
