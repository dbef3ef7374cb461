#pragma once
// Two pieces the desktop list screens share: the rounded tint laid over a row or card while
// the pointer is on it, and the pulsing placeholder a list shows until its data arrives. Both
// take their colours from the web colour variables.
#include "ui/View.hpp"

#include <array>
#include <string>
#include <variant>

namespace quorin {

// The tint, in the variable's colour, over the view while the pointer is on it and enabled is
// set; it never takes a click. A variable the table lacks gives no tint.
ui::View listHoverTint(const ui::View& content, std::string identity, double radius, std::string fill,
                       bool enabled);

struct ListSkeleton {
    struct Cards {
        double width;
    };
    struct Carousel {
        double width;
    };
    struct Rows {};
    struct Chips {};
    using Shape = std::variant<Cards, Carousel, Rows, Chips>;

    static constexpr int rowCount = 5;
    static constexpr std::array<double, 5> chipWidths{120, 96, 140, 88, 112};

    // How many cards or tiles the width holds, at least one.
    static int cardColumns(double width);
    static int carouselTiles(double width);
    // The trailing inset of placeholder row `index`: 0, 60 or 120.
    static double rowInset(int index);

    explicit ListSkeleton(Shape shape, std::string identity = "skeleton")
        : shape(shape), identity(std::move(identity)) {}

    Shape shape;
    std::string identity;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
