/*
 * Replays path elements into a real Cairo context and reads the path back, so the checks see what
 * Cairo stored. A helper unpacks Cairo's flat array into types with their coordinates, which the
 * tests compare with expected values. Each replay uses a fresh context, so no path carries over
 * from one to the next.
 */
#include "ui/CairoPath.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorin::ui {
namespace {

struct CairoFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// The path Cairo holds after the replay, flattened to (type, points) for comparison.
std::vector<std::pair<cairo_path_data_type_t, std::vector<double>>> replayed(const PathElements& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface));
    // The context holds its own reference, so the surface lives on until the context is destroyed.
    cairo_surface_destroy(surface);
    appendPath(cr.get(), path);
    cairo_path_t* copy = cairo_copy_path(cr.get());
    std::vector<std::pair<cairo_path_data_type_t, std::vector<double>>> result;
    // An element's length counts its header as well as its points: a curve has length 4, one
    // header and three points, and a close has length 1 and adds no coordinates.
    for (int i = 0; i < copy->num_data; i += copy->data[i].header.length) {
        const cairo_path_data_t& header = copy->data[i];
        std::vector<double> points;
        for (int p = 1; p < header.header.length; ++p) {
            points.push_back(copy->data[i + p].point.x);
            points.push_back(copy->data[i + p].point.y);
        }
        result.emplace_back(header.header.type, points);
    }
    cairo_path_destroy(copy);
    return result;
}

TEST(CairoPathTest, ReplaysEveryKindInOrder) {
    const PathElements path{
        {PathElement::Kind::move, {1, 2}, {}, {}},
        {PathElement::Kind::line, {3, 2}, {}, {}},
        {PathElement::Kind::cubic, {5, 6}, {3, 3}, {4, 5}},
        {PathElement::Kind::close, {1, 2}, {}, {}},
    };
    const auto cairoPath = replayed(path);
    // Cairo adds a move to the subpath's start after a close.
    ASSERT_EQ(cairoPath.size(), 5u);
    EXPECT_EQ(cairoPath[0], std::make_pair(CAIRO_PATH_MOVE_TO, std::vector<double>{1, 2}));
    EXPECT_EQ(cairoPath[1], std::make_pair(CAIRO_PATH_LINE_TO, std::vector<double>{3, 2}));
    // The element lists its end point before the two controls, while Cairo stores the end last, so
    // 5, 6 moves behind 3, 3 and 4, 5.
    EXPECT_EQ(cairoPath[2], std::make_pair(CAIRO_PATH_CURVE_TO, std::vector<double>{3, 3, 4, 5, 5, 6}));
    EXPECT_EQ(cairoPath[3].first, CAIRO_PATH_CLOSE_PATH);
    EXPECT_EQ(cairoPath[4], std::make_pair(CAIRO_PATH_MOVE_TO, std::vector<double>{1, 2}));
}

TEST(CairoPathTest, EmptyOutlineLeavesNoPath) {
    EXPECT_TRUE(replayed({}).empty());
}

} // namespace
} // namespace quorin::ui
