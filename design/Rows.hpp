#pragma once
// The native grouped list: a row with a leading icon, title, optional subtitle and a trailing
// accessory; the standard leading symbol; the heading above a group with an optional text
// action; the rounded panel that holds rows; and the hairline between them. Stateless; colours
// follow the scheme.
#include "ui/View.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct RowAccessory {
    enum class Kind { count, badge, text, check, none, chevron };

    Kind kind = Kind::none;
    std::int64_t number = 0;
    std::string label;
    bool on = false;

    // The number grouped for the locale, then a chevron.
    static RowAccessory count(std::int64_t n) { return {Kind::count, n, {}, false}; }
    // An ember badge ("99+" from 100), then a chevron.
    static RowAccessory badge(std::int64_t n) { return {Kind::badge, n, {}, false}; }
    static RowAccessory text(std::string s) { return {Kind::text, 0, std::move(s), false}; }
    // A check mark that keeps its room when off; no chevron.
    static RowAccessory check(bool on) { return {Kind::check, 0, {}, on}; }
    static RowAccessory none() { return {}; }
    static RowAccessory chevron() { return {Kind::chevron, 0, {}, false}; }

    bool operator==(const RowAccessory&) const = default;
};

// The symbol of a row, 16 points in a 22-point column; decoration.
struct RowIcon {
    explicit RowIcon(std::string systemName) : systemName(std::move(systemName)) {}

    std::string systemName;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// No tap handling of its own: screens wrap it in a button, and its whole rectangle takes hits.
struct ListRow {
    ListRow(std::string title, std::optional<std::string> subtitle, RowAccessory accessory,
            const std::function<ui::View()>& leading)
        : title(std::move(title)), subtitle(std::move(subtitle)), accessory(std::move(accessory)),
          leading(leading()) {}
    ListRow(std::string title, std::optional<std::string> subtitle, std::string systemImage,
            RowAccessory accessory)
        : title(std::move(title)), subtitle(std::move(subtitle)), accessory(std::move(accessory)),
          leading(RowIcon(std::move(systemImage))) {}

    std::string title;
    std::optional<std::string> subtitle;
    RowAccessory accessory;
    ui::View leading;

    // At least 44 high; read as one element of its texts, selected while a check is on.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct SectionHeader {
    enum class Style { title, caps };

    SectionHeader(std::string title, Style style, std::optional<std::string> actionTitle,
                  std::function<void()> action)
        : title(std::move(title)), style(style), actionTitle(std::move(actionTitle)),
          action(std::move(action)) {}

    std::string title;
    Style style;
    // The action shows only when it has both a title and something to do.
    std::optional<std::string> actionTitle;
    std::function<void()> action;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// Rows and dividers touching, 12 points in from the sides, on a rounded surface with a hairline.
struct RowGroup {
    explicit RowGroup(const std::function<std::vector<ui::View>()>& content) : content(content()) {}

    std::vector<ui::View> content;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct RowDivider {
    double leadingInset = 0;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
