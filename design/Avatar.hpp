#pragma once
// A person as a rounded square: their picture scaled to fill, or their initials on a soft tile;
// and the 20-point check box bound to a value, which draws no text and speaks "Done" or
// "Not done".
#include "ui/Image.hpp"
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>

namespace quorin {

struct Avatar {
    static constexpr double radius = 6;

    std::string name;
    std::optional<ui::Image> image;
    double size = 32;

    // The first characters of the first two words (split at spaces only), upper-cased.
    static std::string initials(std::string_view name);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct Checkbox {
    static constexpr double side = 20;
    static constexpr double radius = 5;
    // How far outside its box the check box still takes clicks.
    static constexpr double hitOutset = 12;

    Checkbox(ui::Binding<bool> isOn, std::string label) : isOn(std::move(isOn)), label(std::move(label)) {}

    ui::Binding<bool> isOn;
    // Spoken, never drawn.
    std::string label;
    // Names the pressed state among siblings; empty: taken from the label.
    std::string identity;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
