#pragma once
// The web interface's menus as a native view: a list of rows in the measured menu box, in the
// ordinary look (icons, shortcuts, checks, headings, separators) or the select look of a
// pop-up list. The panel only draws and reports: its owner shows and closes it, moves
// `highlighted` and acts on the chosen entry.
#include "design/WebMenuItem.hpp"
#include "ui/Button.hpp"
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

// The press look of ordinary rows: exactly the web button's dip; the radius changes nothing.
ui::ButtonStyle WebMenuRowPressStyle(double radius);

// The ids the rows go under: the first row of an id keeps it, a later one with the same id
// takes it with "#" and its position added (more until no entry has it), and is logged.
// Hover reports and `highlighted` use these ids.
std::vector<std::string> webMenuRowIds(const std::vector<WebMenuItem>& items);

// What tests and accessibility find a row by.
std::string webMenuRowIdentifier(const std::string& rowId);

// Members in the order owners pass them:
// WebMenuPanel{.items = entries, .width = 220, .highlighted = "done", .onSelect = run}.
struct WebMenuPanel {
    static constexpr double minWidth = 200;

    std::vector<WebMenuItem> items = {};
    // A minimum: ordinary panels are at least minWidth wide, select ones exactly as asked.
    double width = minWidth;
    std::optional<std::string> highlighted = std::nullopt;
    bool select = false;
    // The entry as given, never for headings, separators or disabled rows.
    std::function<void(const WebMenuItem&)> onSelect = {};
    // Present: the row id when the pointer enters a row, none when it leaves it, and the panel
    // shows only `highlighted`. Absent: the panel highlights the row under the pointer itself.
    std::function<void(const std::optional<std::string>&)> onHover = {};
    // Names the panel's pointer row among its siblings.
    std::string identity = "menu";

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
