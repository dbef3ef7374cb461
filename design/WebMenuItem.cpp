/*
 * Builds menu entries by filling a default one, so fields a builder does not set keep their
 * defaults. Ids are derived from the title or a number unless the caller gives one, and distinct
 * ids within a panel are up to the caller.
 */
#include "design/WebMenuItem.hpp"

namespace quorin {

WebMenuItem WebMenuItem::heading(std::string title) {
    WebMenuItem entry;
    entry.id = "h:" + title;
    entry.kind = Kind::heading;
    entry.title = std::move(title);
    return entry;
}

WebMenuItem WebMenuItem::separator(int n) {
    WebMenuItem entry;
    entry.id = "sep:" + std::to_string(n);
    entry.kind = Kind::separator;
    return entry;
}

WebMenuItem WebMenuItem::item(std::string title, WebMenuItemOptions options) {
    WebMenuItem entry;
    // Has to come before the next line, which moves the title away.
    entry.id = options.id ? std::move(*options.id) : title;
    entry.title = std::move(title);
    entry.icon = options.icon;
    entry.shortcut = std::move(options.shortcut);
    entry.danger = options.danger;
    // Presence and value are kept apart: checked = false gives a checkable entry that is off,
    // while an absent one is not checkable.
    entry.checkable = options.checked.has_value();
    entry.checked = options.checked.value_or(false);
    entry.description = std::move(options.description);
    entry.detail = std::move(options.detail);
    entry.swatch = options.swatch;
    return entry;
}

WebMenuItem WebMenuItem::ai(std::string title, std::optional<std::string> shortcut,
                            std::optional<std::string> id) {
    WebMenuItem entry;
    entry.id = id ? std::move(*id) : title;
    entry.title = std::move(title);
    entry.shortcut = std::move(shortcut);
    entry.aiMark = true;
    return entry;
}

WebMenuItem disabled(WebMenuItem item, bool flag) {
    item.disabled = flag;
    return item;
}

} // namespace quorin
