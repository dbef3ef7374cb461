// Arbitrary path data and points lists: the reader always ends, appends only finite points,
// at most four elements per character read, and keeps what the path held before.
#include "design/SvgPathData.hpp"
#include "design/WebIconPath.hpp"
#include "fuzz/FuzzCheck.hpp"

#include <cmath>
#include <string_view>

using namespace quorin;
using quorin::fuzz::check;

namespace {

bool finite(ui::PathPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void checkFinite(const ui::PathElements& path) {
    for (const auto& e : path)
        check(finite(e.to) && finite(e.control1) && finite(e.control2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const ui::PathElement first{ui::PathElement::Kind::move, {1, 2}, {}, {}};
    ui::PathElements path{first};
    addSVGPathData(text, path);
    check(path.front() == first);
    check(path.size() <= 1 + 4 * size);
    checkFinite(path);

    const auto numbers = parsePoints(text);
    check(numbers.size() <= size);
    for (const double n : numbers)
        check(std::isfinite(n));

    ui::PathElements polygon;
    addNode(WebIconNode::Polygon{text}, polygon);
    check(polygon.size() <= 2 + numbers.size() / 2);
    checkFinite(polygon);
    return 0;
}
