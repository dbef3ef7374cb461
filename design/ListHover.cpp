#include "design/ListHover.hpp"

#include "design/ColorVariable.hpp"
#include "design/UiColors.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Animation.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/Transaction.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {

ui::View listHoverTint(const ui::View& content, std::string identity, double radius, std::string fill,
                       bool enabled) {
    return ui::Stateful(std::move(identity), [content, radius, fill, enabled](const ui::StateScope& scope) {
        const ui::State<bool> over = scope.state("over", false);
        const auto pair = WebStyles::variable(fill);
        ui::View tint = ui::EmptyView();
        if (over.get() && enabled && pair)
            tint = ui::RoundedRectangle(radius).fill(
                ui::ShapeStyle(toUi(pair->resolve(scope.environment().colorScheme))));
        return content.overlay(tint.allowsHitTesting(false)).onHover([over](bool inside) {
            over.set(inside);
        });
    });
}

int ListSkeleton::cardColumns(double width) {
    return std::max(1, static_cast<int>(std::floor((width + 24) / 284)));
}

int ListSkeleton::carouselTiles(double width) {
    return std::max(1, static_cast<int>(std::floor((width + 16) / 236)));
}

double ListSkeleton::rowInset(int index) {
    return (index % 3) * 60.0;
}

namespace {

ui::View piece(double radius, const ui::Color& color) {
    return ui::RoundedRectangle(radius).fill(ui::ShapeStyle(color));
}

struct Placeholder {
    ui::Color color;

    ui::View operator()(const ListSkeleton::Cards& cards) const {
        const int columns = ListSkeleton::cardColumns(cards.width);
        // Each card's share of the width, at 0.92 width to height.
        const double cardWidth = std::max(0.0, (cards.width - 24 * (columns - 1)) / columns);
        std::vector<ui::View> row;
        for (int i = 0; i < columns; ++i)
            row.push_back(piece(16, color).frame(cardWidth, cardWidth / 0.92));
        return ui::HStack(std::move(row), ui::VerticalAlignment::top, 24);
    }
    ui::View operator()(const ListSkeleton::Carousel& carousel) const {
        std::vector<ui::View> row;
        for (int i = 0; i < ListSkeleton::carouselTiles(carousel.width); ++i)
            row.push_back(piece(16, color).frame(std::nullopt, 200));
        return ui::HStack(std::move(row), ui::VerticalAlignment::center, 16);
    }
    ui::View operator()(const ListSkeleton::Rows&) const {
        std::vector<ui::View> rows;
        for (int i = 0; i < ListSkeleton::rowCount; ++i)
            rows.push_back(piece(8, color)
                               .frame(std::nullopt, 36)
                               .padding(ui::EdgeInsets{0, 0, 0, ListSkeleton::rowInset(i)}));
        return ui::VStack(std::move(rows), ui::HorizontalAlignment::center, 8);
    }
    ui::View operator()(const ListSkeleton::Chips&) const {
        std::vector<ui::View> chips;
        for (const double width : ListSkeleton::chipWidths)
            chips.push_back(piece(8, color).frame(width, 36));
        return ui::HStack(std::move(chips), ui::VerticalAlignment::center, 8);
    }
};

} // namespace

ui::View ListSkeleton::body() const {
    return ui::Stateful(identity, [shape = shape](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        const ui::Color color = colorVariable("glass-hover", environment.colorScheme, {128, 128, 128, 0.1});
        const ui::State<bool> dim = scope.state("dim", false);
        const std::optional<ui::Animation> pulse =
            dim.get() ? std::optional(ui::Animation::easeInOut(0.9).repeatForever(true)) : std::nullopt;
        const bool reduceMotion = environment.reduceMotion;
        const ui::View placeholder = std::visit(Placeholder{color}, shape)
                                         .opacity(scope.animated("opacity", dim.get() ? 0.55 : 1.0, pulse))
                                         .onAppear([dim, reduceMotion] {
                                             if (!reduceMotion) dim.set(true);
                                         })
                                         .onDisappear([dim] { dim.set(false); });
        ui::Accessibility element;
        element.label = "Loading";
        return ui::accessibilityElement(placeholder, std::move(element));
    });
}

} // namespace quorin
