/*
 * Builds each paper pattern as one path of thin rectangles and fills it with the line colour. The
 * body of either type goes through drawn, which makes the path again for the size the geometry
 * reader reports.
 */
#include "design/CardPapers.hpp"

#include "design/UiColors.hpp"
#include "ui/GeometryReader.hpp"
#include "ui/PathGeometry.hpp"
#include "ui/Shape.hpp"

namespace quorin {
namespace {

void add(ui::PathElements& path, const ui::Rect& rect) {
    const ui::PathElements one = ui::rectPath(rect);
    path.insert(path.end(), one.begin(), one.end());
}

ui::View drawn(ui::PathElements (*make)(double, ui::Size), double step, const RGBA& line) {
    return ui::GeometryReader(
        [make, step, line](ui::Size size) { return ui::Shape(make(step, size)).fill(toUi(line)); });
}

ui::PathElements grid(double step, ui::Size size) {
    ui::PathElements path;
    // Written as a negation so that a NaN step is refused as well; a step of 0 would never end the
    // loops.
    if (!(step > 1)) return path;
    // In a width of 50 a step of 20 puts lines at 0, 20 and 40.
    for (double x = 0; x < size.width; x += step)
        add(path, {{x, 0}, {1, size.height}});
    for (double y = 0; y < size.height; y += step)
        add(path, {{0, y}, {size.width, 1}});
    return path;
}

ui::PathElements rules(double step, ui::Size size) {
    ui::PathElements path;
    if (!(step > 1)) return path;
    // With a step of 24 the first rule covers 23 to 24 and the next 47 to 48.
    for (double y = step - 1; y < size.height; y += step)
        add(path, {{0, y}, {size.width, 1}});
    return path;
}

} // namespace

ui::PathElements GraphPaper::path(ui::Size size) const {
    return grid(step, size);
}

ui::View GraphPaper::body() const {
    return drawn(grid, step, line);
}

ui::PathElements RuledLines::path(ui::Size size) const {
    return rules(step, size);
}

ui::View RuledLines::body() const {
    return drawn(rules, step, line);
}

} // namespace quorin
