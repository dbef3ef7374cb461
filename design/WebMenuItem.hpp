#pragma once
// One entry of a web menu panel: an item, a heading or a separator, identified by its id
// within the panel. Owners build entries with the constructors below.
#include "design/WebIcon.hpp"
#include "ui/Color.hpp"

#include <optional>
#include <string>

namespace quorin {

// The optional parts of an item; designated initialisers keep call sites short:
// WebMenuItem::item("Duplicate", {.icon = WebIcon::copy, .shortcut = "Ctrl+D"}).
struct WebMenuItemOptions {
    std::optional<WebIcon> icon = std::nullopt;
    std::optional<std::string> shortcut = std::nullopt;
    bool danger = false;
    // Given (even false): the item has an on/off state.
    std::optional<bool> checked = std::nullopt;
    std::optional<std::string> description = std::nullopt;
    std::optional<std::string> detail = std::nullopt;
    std::optional<ui::Color> swatch = std::nullopt;
    // Absent: the title.
    std::optional<std::string> id = std::nullopt;
};

struct WebMenuItem {
    enum class Kind { item, heading, separator };

    std::string id;
    Kind kind = Kind::item;
    // Shown verbatim.
    std::string title;
    std::optional<WebIcon> icon;
    std::optional<std::string> shortcut;
    bool danger = false;
    bool checked = false;
    // The leading visual is the assistant's mark.
    bool aiMark = false;
    // A second line under the title.
    std::optional<std::string> description;
    // Small text between the title and the shortcut.
    std::optional<std::string> detail;
    bool checkable = false;
    // A colour chip as the leading visual.
    std::optional<ui::Color> swatch;
    bool disabled = false;

    // Id "h:" + title; headings of one title share it.
    static WebMenuItem heading(std::string title);
    // Id "sep:" + n: callers number the separators of a panel apart.
    static WebMenuItem separator(int n);
    static WebMenuItem item(std::string title, WebMenuItemOptions options = {});
    static WebMenuItem ai(std::string title, std::optional<std::string> shortcut = std::nullopt,
                          std::optional<std::string> id = std::nullopt);

    bool operator==(const WebMenuItem&) const = default;
};

// A copy of the entry with `disabled` set to the flag.
WebMenuItem disabled(WebMenuItem item, bool flag);

} // namespace quorin
