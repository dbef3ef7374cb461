#pragma once
// The native-look sidebar's pieces: a selectable row indented by its level, a section heading
// that may open its section, and a rounded full-height panel.
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin {

struct SidebarRow {
    std::string title;
    // A system symbol name; a selected row shows its filled glyph where one exists.
    std::optional<std::string> symbol;
    // Used instead of the symbol.
    std::optional<ui::View> icon;
    bool selected = false;
    int level = 0;
    std::optional<ui::View> trailing;
    // Names the row's hover state among its siblings; empty takes the title.
    std::string identity;

    // The fill behind the row: the selection colour in an active window, the hover colour at
    // 0.7 in an inactive one, at 0.5 while hovered; none otherwise. True: the selection colour.
    struct Fill {
        bool selection = false;
        double hoverOpacity = 0;
        bool operator==(const Fill&) const = default;
    };
    static std::optional<Fill> fill(bool selected, bool windowActive, bool hovered);
    static double leadingPadding(int level);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct SidebarHeading {
    std::string title;
    bool selected = false;
    // Absent: a plain heading, not a button.
    std::function<void()> action;
    std::optional<ui::View> trailing;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

ui::View SidePanel(ui::View content);

} // namespace quorin
