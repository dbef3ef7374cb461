/*
 * Builds a menu as a column of rows in a styled box and routes pointer and press events back to
 * its owner. The build first settles what the whole panel needs: the highlighted id, whether an
 * entry is checkable, and a distinct id for each entry. Then row() turns each entry into a face
 * and, unless it is a heading or separator, wraps it in a button. Hover reports write the
 * remembered pointer row, which is kept under the panel's identity and is left out of the
 * highlight when the owner listens for hover itself.
 */
#include "design/WebMenuPanel.hpp"

#include "design/PressDip.hpp"
#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "design/WebMenuRows.hpp"
#include "platform/Log.hpp"
#include "ui/Stateful.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorin {

namespace {

constexpr double disabledOpacity = 0.4;

using PointerRow = std::optional<std::string>;
using HoverReport = std::function<void(const std::optional<std::string>&)>;

// Once per id: panels are built again on every hover change. Main thread only, as menus are.
void reportDuplicate(const std::string& id, std::size_t position) {
    static const Log log("design", "menus");
    static std::set<std::string, std::less<>> reported;
    if (!reported.insert(id).second) return;
    log.debug({"menu rows share the id ", Log::Private(id), "; the row at ", Log::Public(position),
               " goes under another"});
}

// What the panel needs of itself while it builds its rows.
struct Rows {
    const WebMenuPanel& panel;
    const ui::State<PointerRow>& pointer;
    ui::ColorScheme scheme;
    std::optional<std::string> hot;
    bool checkColumn = false;
};

// A report for a row: an enabled row under the pointer becomes the pointer row; leaving the
// pointer row clears it; any other report changes nothing.
std::function<void(bool)> hoverReport(const ui::State<PointerRow>& pointer, const HoverReport& onHover,
                                      std::string rowId, bool disabled) {
    // Holds its own copies of the id, the state handle and the callback, as it runs after the
    // build is over. The pointer can enter a new row before the old one reports its leave: with
    // "b" already set, the late leave of "a" fails the comparison and cannot wipe "b".
    return [pointer, onHover, rowId = std::move(rowId), disabled](bool inside) {
        if (inside && !disabled) {
            pointer.set(rowId);
            if (onHover) onHover(rowId);
        } else if (pointer.get() == rowId) {
            pointer.set(std::nullopt);
            if (onHover) onHover(std::nullopt);
        }
    };
}

ui::View row(const Rows& rows, const WebMenuItem& item, const std::string& rowId) {
    using Kind = WebMenuItem::Kind;
    if (item.kind == Kind::heading) return webMenuHeadingRow(item);
    if (item.kind == Kind::separator) return webMenuSeparatorRow();

    const WebMenuPanel& panel = rows.panel;
    // A disabled row is never drawn highlighted, even when the owner's `highlighted` names it.
    const bool highlighted = rows.hot == rowId && !item.disabled;
    ui::View face = panel.select ? webMenuSelectRow(item, highlighted)
                                 : webMenuItemRow(item, highlighted, rows.checkColumn);
    const ui::ButtonStyle press =
        panel.select ? WebPressStyle()
                     : WebMenuRowPressStyle(resolve(webMenuItemStyle(item, highlighted), rows.scheme).radius);
    // Takes a copy of the entry, since the press comes after this build and its item list may be
    // gone.
    const auto chosen = [onSelect = panel.onSelect, item] {
        if (onSelect) onSelect(item);
    };
    // The report sits outside the disabled button, so a row that turns disabled under the
    // pointer still lets go of it.
    return ui::Button("row:" + rowId, std::move(face), chosen, press)
        .disabled(item.disabled)
        .onHover(hoverReport(rows.pointer, panel.onHover, rowId, item.disabled))
        .compositingGroup()
        .opacity(item.disabled ? disabledOpacity : 1);
}

} // namespace

ui::ButtonStyle WebMenuRowPressStyle(double) {
    return WebPressStyle();
}

std::vector<std::string> webMenuRowIds(const std::vector<WebMenuItem>& items) {
    // The ids as given, collected first so that an invented id cannot take one that a later entry
    // brings itself. With "a", "a", "a#1", the second row tries "a#1", finds it given and ends as
    // "a#1#1"; the third keeps "a#1".
    std::set<std::string, std::less<>> given;
    for (const WebMenuItem& item : items)
        given.insert(item.id);
    std::set<std::string, std::less<>> taken;
    std::vector<std::string> ids;
    ids.reserve(items.size());
    for (std::size_t position = 0; position < items.size(); ++position) {
        std::string id = items[position].id;
        if (taken.contains(id)) {
            reportDuplicate(id, position);
            do
                id += "#" + std::to_string(position);
            while (taken.contains(id) || given.contains(id));
        }
        taken.insert(id);
        ids.push_back(std::move(id));
    }
    return ids;
}

std::string webMenuRowIdentifier(const std::string& rowId) {
    return "menu.row:" + rowId;
}

ui::View WebMenuPanel::body() const {
    return ui::Stateful(identity, [panel = *this](const ui::StateScope& scope) {
        const ui::State<PointerRow> pointer = scope.state("pointerRow", PointerRow{});
        const ui::ColorScheme scheme = scope.environment().colorScheme;
        Rows rows{panel, pointer, scheme, panel.highlighted, false};
        // The pointer row wins over `highlighted` while the pointer is on an enabled row; once it
        // leaves, `highlighted` shows again.
        if (!panel.onHover && pointer.get()) rows.hot = pointer.get();
        rows.checkColumn = std::ranges::any_of(panel.items, &WebMenuItem::checkable);

        const std::vector<std::string> ids = webMenuRowIds(panel.items);
        std::vector<ui::View> stacked;
        stacked.reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            stacked.push_back(
                row(rows, panel.items[i], ids[i]).id(ids[i]).identifier(webMenuRowIdentifier(ids[i])));

        const WebStylePair& box = WebStyles::named("menu.panel");
        // An infinite width, or one that is not a number, asks for no minimum of its own.
        const double asked = std::isfinite(panel.width) ? panel.width : 0;
        // For an ordinary panel a width of 150 or NaN gives 200, and 260 stays 260. A select panel
        // asked for 150 gets 150, and NaN becomes 0, which leaves the width to its content.
        const double least = panel.select ? asked : std::max(asked, WebMenuPanel::minWidth);
        const ui::View list =
            ui::VStack(std::move(stacked), ui::HorizontalAlignment::leading, 0)
                .padding(edgeInsets(resolve(box, scheme).padding))
                .frame(ui::FrameLimits().minWidth(least).aligned(ui::Alignment::topLeading()))
                .fixedSize(true, false);
        return webBox(list, box);
    });
}

} // namespace quorin
