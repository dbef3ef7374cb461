#pragma once
// Three small native-look marks: the chip, a compact label that may act as a filter button;
// the count badge, capped at "99+"; and the signal dot, a tiny status light.
#include "ui/Color.hpp"
#include "ui/View.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorin {

struct Chip {
    static constexpr double radius = 6;
    static constexpr double minHeight = 24;
    static constexpr double horizontalPadding = 9;
    // How far outside its drawing a chip with an action still takes clicks.
    static constexpr double hitOutset = 10;

    Chip(std::string title, std::optional<std::string> systemImage, std::optional<std::int64_t> count,
         bool isSelected, std::function<void()> action)
        : title(std::move(title)), systemImage(std::move(systemImage)), count(count), isSelected(isSelected),
          action(std::move(action)) {}

    // Shown verbatim.
    std::string title;
    std::optional<std::string> systemImage;
    std::optional<std::int64_t> count;
    bool isSelected;
    // Absent: a plain mark with no hover, no button and no selected trait.
    std::function<void()> action;

    // The count with the current locale's digit grouping.
    static std::string countText(std::int64_t count);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct Badge {
    enum class Tone { ember, neutral };
    static constexpr double fontSize = 10.5;
    static constexpr double side = 17;

    std::int64_t count = 0;
    Tone tone = Tone::ember;

    // "99+" from 100 on; below, the number itself.
    std::string text() const;
    // The full number, also when the drawing is capped.
    std::string accessibilityLabel() const;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct SignalDot {
    static constexpr double side = 7;

    ui::Color color;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
