#pragma once
// A vector outline as plain data: moves, straight lines, cubic curves and closes, in the
// units of whatever box it was read in. The drawing layer replays it with its own renderer.
#include <vector>

namespace quorin::ui {

struct PathPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PathPoint&) const = default;
};

struct PathElement {
    enum class Kind { move, line, cubic, close };
    Kind kind = Kind::move;
    // The end point; for close, the start of the subpath it returns to.
    PathPoint to;
    // Controls of a cubic; zero otherwise.
    PathPoint control1;
    PathPoint control2;
    bool operator==(const PathElement&) const = default;
};

using PathElements = std::vector<PathElement>;

} // namespace quorin::ui
