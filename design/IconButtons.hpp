#pragma once
// The square toolbar button of one symbol with an optional unread badge, and the glass backing
// for any view: a translucent panel tint, or an opaque raised surface under Reduce
// Transparency, outlined and lifted with the floating shadow.
#include "ui/Button.hpp"
#include "ui/Shape.hpp"
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin {

struct IconButton {
    static constexpr double side = 30;
    static constexpr double symbolSize = 15;
    static constexpr double radius = 8;

    IconButton(std::string systemName, std::string label, std::optional<long long> badge,
               std::function<void()> action)
        : systemName(std::move(systemName)), label(std::move(label)), badge(badge),
          action(std::move(action)) {}

    std::string systemName;
    // The spoken name and the tooltip.
    std::string label;
    // Shown from 1 on.
    std::optional<long long> badge;
    std::function<void()> action;

    // The label, then ", N unread" for a badge of 1 or more, N in plain digits.
    std::string accessibilityLabel() const;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// The pressed fill, the hover tint and the whole rectangle taking clicks.
ui::View iconButtonStyle(const ui::ButtonConfiguration& configuration);

// Linux draws no material behind the window, so the panel tint alone stands for it.
ui::View quorinGlass(const ui::View& view, const ui::Shape& shape);

// A small capsule of glass around a row of content.
ui::View glassPill(std::vector<ui::View> content);

} // namespace quorin
