/*
 * Turns SVG path text into move, line, cubic and close elements, and a points list into plain
 * numbers. A scanner walks the text once and hands out numbers and flags; addSVGPathData picks a
 * command, reads its operands, works out absolute points and appends elements, with arcs going
 * through appendArc. Between commands it carries the current point, the subpath start, the last
 * control point and the previous command, on which implied repeats and smooth curves depend. A
 * failed read or a point that is not finite ends the reading, and what was appended before stays.
 */
#include "design/SvgPathData.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace quorin {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isFinite(ui::PathPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

ui::PathPoint operator+(ui::PathPoint a, ui::PathPoint b) {
    return {a.x + b.x, a.y + b.y};
}
ui::PathPoint operator-(ui::PathPoint a, ui::PathPoint b) {
    return {a.x - b.x, a.y - b.y};
}
ui::PathPoint operator*(double s, ui::PathPoint p) {
    return {s * p.x, s * p.y};
}

// Keeps a view of the text, not a copy, so the text must outlive the scanner. peek does not check
// the position: call it only while atEnd is false.
class PathScanner {
  public:
    explicit PathScanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size(); }
    char peek() const { return text_[position_]; }
    void advance() { ++position_; }

    // A run of blanks and commas counts as one gap.
    void skipSeparators() {
        while (!atEnd()) {
            const char c = peek();
            if (c != ' ' && c != ',' && c != '\t' && c != '\n' && c != '\r') return;
            advance();
        }
    }

    // Numbers need no gap between them, since a second point or a sign ends the one before:
    // "1.5.5-2" reads as 1.5, 0.5 and -2.
    std::optional<double> readNumber() {
        skipSeparators();
        if (atEnd()) return std::nullopt;
        const std::size_t start = position_;
        if (peek() == '-' || peek() == '+') advance();
        bool digits = false;
        bool point = false;
        while (!atEnd()) {
            const char c = peek();
            if (isDigit(c)) {
                digits = true;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
            advance();
        }
        // A lone sign or point is no number; the position goes back so that the caller sees it
        // unread.
        if (!digits) {
            position_ = start;
            return std::nullopt;
        }
        // The exponent is taken only when a digit follows it, so "2em" reads as 2 and leaves "em"
        // in place.
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            std::size_t look = position_ + 1;
            if (look < text_.size() && (text_[look] == '-' || text_[look] == '+')) ++look;
            if (look < text_.size() && isDigit(text_[look])) {
                position_ = look;
                while (!atEnd() && isDigit(peek()))
                    advance();
            }
        }
        // from_chars takes no leading "+"; it reads the C locale's form and reports overflow.
        const std::size_t from = text_[start] == '+' ? start + 1 : start;
        double value = 0;
        const auto [end, error] = std::from_chars(text_.data() + from, text_.data() + position_, value);
        // The parse must use up exactly the span scanned above. "1e999" is out of range, so it
        // counts as no number and the position is restored.
        if (error != std::errc{} || end != text_.data() + position_ || !std::isfinite(value)) {
            position_ = start;
            return std::nullopt;
        }
        return value;
    }

    // Takes a single character, because arc flags may be run together with what follows: "0110,5"
    // gives the flags 0 and 1, then x = 10 and y = 5.
    std::optional<bool> readFlag() {
        skipSeparators();
        if (atEnd()) return std::nullopt;
        if (peek() != '0' && peek() != '1') return std::nullopt;
        const bool flag = peek() == '1';
        advance();
        return flag;
    }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The element takes its end point before the two control points, the reverse of the order in path
// data.
void cubicTo(ui::PathElements& path, ui::PathPoint c1, ui::PathPoint c2, ui::PathPoint to) {
    path.push_back({ui::PathElement::Kind::cubic, to, c1, c2});
}

struct ArcEnds {
    ui::PathPoint from;
    ui::PathPoint to;
};

// The elliptical arc as at most four cubics, each spanning no more than a quarter turn.
// Returns false when the arc's numbers are not finite; nothing is appended then.
bool appendArc(ui::PathElements& path, ArcEnds ends, double rx, double ry, double angle, bool largeArc,
               bool sweep) {
    const ui::PathPoint p1 = ends.from;
    const ui::PathPoint p2 = ends.to;
    // Equal ends do not fix an ellipse, so nothing is drawn, yet this counts as success and the
    // reading goes on.
    if (p1 == p2) return true;
    // A zero radius flattens the arc to a straight line; leaving here also keeps the divisions by
    // the radii below from dividing by zero.
    if (rx == 0 || ry == 0) {
        path.push_back({ui::PathElement::Kind::line, p2, {}, {}});
        return true;
    }
    rx = std::abs(rx);
    ry = std::abs(ry);
    const double phi = angle * std::numbers::pi / 180;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned back by the ellipse's rotation. In these axes the chord's midpoint is
    // the origin, the start is (x1p, y1p) and the end is its negative.
    const double dx = (p1.x - p2.x) / 2;
    const double dy = (p1.y - p2.y) / 2;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = cosPhi * dy - sinPhi * dx;

    // Above 1 the radii are too small to reach both ends, and scaling by the root makes them just
    // fit. Ends 20 apart with both radii 5 give 100 / 25 = 4, so both radii become 10.
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double d = rx2 * y1p * y1p + ry2 * x1p * x1p;
    // When the radii only just fit, rounding can make the quotient slightly negative; max keeps
    // the root real, and k = 0 puts the centre on the chord's midpoint.
    double k = d != 0 ? std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / d)) : 0;
    // Two ellipses of this size pass through both ends; the sign of k picks the centre that
    // matches the two flags.
    if (largeArc == sweep) k = -k;
    const double cxp = k * rx * y1p / ry;
    const double cyp = -k * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (p1.x + p2.x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (p1.y + p2.y) / 2;

    // u and v point from the centre to the start and the end, divided by the radii so that the
    // ellipse becomes a unit circle. Their cross and dot products give the signed turn between
    // them, from -pi to pi.
    const ui::PathPoint u{(x1p - cxp) / rx, (y1p - cyp) / ry};
    const ui::PathPoint v{(-x1p - cxp) / rx, (-y1p - cyp) / ry};
    const double theta1 = std::atan2(u.y, u.x);
    double delta = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
    // The sweep flag fixes the direction of travel: with it set, a turn of -90 degrees becomes
    // 270, the long way round. Without it, 90 becomes -270.
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    // Must come before the cast to int below, which is undefined for a value that is not finite.
    if (!std::isfinite(delta) || !std::isfinite(theta1) || !std::isfinite(cx) || !std::isfinite(cy))
        return false;

    // A finite sweep lies within one full turn, so this never exceeds four.
    const int segments =
        std::clamp(static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2))), 1, 4);
    // A turn of 200 degrees makes ceil(2.22) = 3 segments of about 66.7 degrees. step keeps the
    // sign of delta, so a backward arc gets a negative t as well.
    const double step = delta / segments;
    // Handle length, relative to the tangent, for a cubic that follows a circular arc of this
    // step; a quarter turn gives about 0.5523.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    const auto point = [&](double theta) {
        return ui::PathPoint{cx + rx * cosPhi * std::cos(theta) - ry * sinPhi * std::sin(theta),
                             cy + rx * sinPhi * std::cos(theta) + ry * cosPhi * std::sin(theta)};
    };
    const auto tangent = [&](double theta) {
        return ui::PathPoint{-rx * cosPhi * std::sin(theta) - ry * sinPhi * std::cos(theta),
                             -rx * sinPhi * std::sin(theta) + ry * cosPhi * std::cos(theta)};
    };
    // Gathered apart from path, so that a failure in a later segment leaves path as it was.
    ui::PathElements curves;
    for (int i = 0; i < segments; ++i) {
        const double theta = theta1 + i * step;
        const double next = theta + step;
        // The last segment ends on the given point itself, so rounding leaves no gap before the
        // next command.
        const ui::PathPoint end = i == segments - 1 ? p2 : point(next);
        const ui::PathPoint c1 = point(theta) + t * tangent(theta);
        const ui::PathPoint c2 = end - t * tangent(next);
        // Huge radii can overflow on the way even when every input is finite.
        if (!isFinite(c1) || !isFinite(c2) || !isFinite(end)) return false;
        cubicTo(curves, c1, c2, end);
    }
    path.insert(path.end(), curves.begin(), curves.end());
    return true;
}

// Matches either letter case; `upper` must be a capital.
bool isCommand(char command, char upper) {
    return command == upper || command == upper + ('a' - 'A');
}

} // namespace

// An odd count is returned as it is: "1,2 3" gives three numbers.
std::vector<double> parsePoints(std::string_view text) {
    PathScanner scanner(text);
    std::vector<double> numbers;
    while (const auto number = scanner.readNumber())
        numbers.push_back(*number);
    return numbers;
}

void addSVGPathData(std::string_view data, ui::PathElements& path) {
    PathScanner scanner(data);
    ui::PathPoint current;
    ui::PathPoint subpathStart;
    // Absolute control point of the curve just read, which S and T reflect. It means something
    // only while previousWasCurve is true.
    ui::PathPoint lastControl;
    bool previousWasCurve = false;
    char previous = ' ';

    // The fold over && reads the operands from left to right and stops at the first one missing,
    // so a false result means the command is incomplete and must not be drawn.
    const auto numbers = [&scanner](auto&... out) {
        return ([&] {
            const auto number = scanner.readNumber();
            if (number) out = *number;
            return number.has_value();
        }() && ...);
    };

    while (true) {
        scanner.skipSeparators();
        if (scanner.atEnd()) return;
        char command = scanner.peek();
        // An "e" belongs to numbers and is no command. It takes the repeat branch, where no
        // operand can be read and the reading ends.
        if (isAsciiLetter(command) && command != 'e' && command != 'E') {
            scanner.advance();
        } else {
            // A repeated close would read nothing and loop for ever: stop instead.
            if (isCommand(previous, 'Z')) return;
            // Operands without a letter repeat the last command, except that pairs after a move
            // draw lines: "M0 0 10 10" moves to (0, 0), then draws to (10, 10). Before the first
            // command `previous` is a blank, which the switch rejects.
            command = previous == 'M' ? 'L' : previous == 'm' ? 'l' : previous;
        }
        const bool relative = command >= 'a' && command <= 'z';
        const ui::PathPoint base = relative ? current : ui::PathPoint{};
        const char upper = relative ? static_cast<char>(command - ('a' - 'A')) : command;

        ui::PathPoint next;
        ui::PathPoint control;
        bool curve = false;
        switch (upper) {
        case 'M': {
            double x = 0, y = 0;
            if (!numbers(x, y)) return;
            next = base + ui::PathPoint{x, y};
            if (!isFinite(next)) return;
            path.push_back({ui::PathElement::Kind::move, next, {}, {}});
            subpathStart = next;
            break;
        }
        case 'L':
        case 'H':
        case 'V': {
            double x = 0, y = 0;
            if (upper == 'L' && !numbers(x, y)) return;
            if (upper == 'H' && !numbers(x)) return;
            if (upper == 'V' && !numbers(y)) return;
            // The axis that H or V leaves alone comes from current, not base, which is zero for
            // absolute commands. From (3, 4), "H10" goes to (10, 4) and "h10" to (13, 4).
            next = upper == 'L'   ? base + ui::PathPoint{x, y}
                   : upper == 'H' ? ui::PathPoint{x + base.x, current.y}
                                  : ui::PathPoint{current.x, y + base.y};
            if (!isFinite(next)) return;
            path.push_back({ui::PathElement::Kind::line, next, {}, {}});
            break;
        }
        case 'C':
        case 'S': {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
            if (upper == 'C' && !numbers(x1, y1, x2, y2, x, y)) return;
            if (upper == 'S' && !numbers(x2, y2, x, y)) return;
            // S mirrors the last control point only after another cubic command; otherwise its
            // first control point is the current point. At (10, 10) with the last control at (8,
            // 6), the mirrored point is (12, 14).
            const bool reflect = previousWasCurve && (isCommand(previous, 'C') || isCommand(previous, 'S'));
            const ui::PathPoint first = upper == 'C' ? base + ui::PathPoint{x1, y1}
                                        : reflect    ? 2 * current - lastControl
                                                     : current;
            control = base + ui::PathPoint{x2, y2};
            next = base + ui::PathPoint{x, y};
            if (!isFinite(first) || !isFinite(control) || !isFinite(next)) return;
            cubicTo(path, first, control, next);
            curve = true;
            break;
        }
        case 'Q':
        case 'T': {
            double x1 = 0, y1 = 0, x = 0, y = 0;
            if (upper == 'Q' && !numbers(x1, y1, x, y)) return;
            if (upper == 'T' && !numbers(x, y)) return;
            const bool reflect = previousWasCurve && (isCommand(previous, 'Q') || isCommand(previous, 'T'));
            // The quadratic's own control point is what gets remembered, not c1 or c2 below, so
            // that a following T mirrors the right point.
            control = upper == 'Q' ? base + ui::PathPoint{x1, y1}
                      : reflect    ? 2 * current - lastControl
                                   : current;
            next = base + ui::PathPoint{x, y};
            // The quadratic as the cubic that traces the same curve.
            const ui::PathPoint c1 = current + 2.0 / 3.0 * (control - current);
            // Each cubic control lies two thirds of the way from its end to the quadratic's
            // control. On one axis, from 0 to 6 with control 3, they are 2 and 4.
            const ui::PathPoint c2 = next + 2.0 / 3.0 * (control - next);
            if (!isFinite(control) || !isFinite(next) || !isFinite(c1) || !isFinite(c2)) return;
            cubicTo(path, c1, c2, next);
            curve = true;
            break;
        }
        case 'A': {
            double rx = 0, ry = 0, angle = 0, x = 0, y = 0;
            if (!numbers(rx, ry, angle)) return;
            const auto largeArc = scanner.readFlag();
            if (!largeArc) return;
            const auto sweep = scanner.readFlag();
            if (!sweep) return;
            if (!numbers(x, y)) return;
            next = base + ui::PathPoint{x, y};
            if (!isFinite(next)) return;
            // Finite operands can still fail here when huge radii overflow; nothing of the arc is
            // appended then.
            if (!appendArc(path, {current, next}, rx, ry, angle, *largeArc, *sweep)) return;
            break;
        }
        case 'Z':
            // Closing returns the current point to the subpath's start, so a relative command
            // after it counts from there.
            path.push_back({ui::PathElement::Kind::close, subpathStart, {}, {}});
            next = subpathStart;
            break;
        default:
            return;
        }
        // Reached only when the command was carried out in full. `previous` stores the command
        // after the move-to-line change, so further pairs go on as lines.
        current = next;
        lastControl = control;
        previousWasCurve = curve;
        previous = command;
    }
}

} // namespace quorin
