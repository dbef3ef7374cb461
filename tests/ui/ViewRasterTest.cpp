// Views drawn into bitmaps at the display scale with their reads, views built from their size,
// and frames reported in the host's coordinates.
#include "ui/ViewRaster.hpp"
#include "ui/GeometryReader.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

namespace quorin::ui {
namespace {

// Premultiplied ARGB of one pixel of the image.
std::uint32_t argbAt(const Image& image, int x, int y) {
    // Cairo may still hold drawing it has not written to memory, so the surface is flushed before
    // its pixels are read directly.
    cairo_surface_flush(image.surface());
    const auto* rows = cairo_image_surface_get_data(image.surface());
    const int stride = cairo_image_surface_get_stride(image.surface());
    // The stride counts bytes and may include padding, so the row offset is added to the byte
    // pointer before the cast. After the cast, x counts whole 32-bit pixels.
    return reinterpret_cast<const std::uint32_t*>(rows + y * stride)[x];
}

TEST(ViewRasterTest, ABitmapHasTheSizeTimesTheScaleAndTheViewAtItsTopLeft) {
    // The red 10 by 5 block sits in the top left of a 20 by 10 frame. At scale 2 it covers pixels
    // 0 to 19 across and 0 to 9 down, so (19, 9) is its last pixel, while (21, 1) and (1, 11) fall
    // outside it and stay fully transparent.
    const View view = ColorView({255, 0, 0, 1}).frame(10, 5).frame(20, 10, Alignment::topLeading());
    const RasterizedView raster = rasterize([&] { return view; }, {20, 10}, 2, {});
    ASSERT_TRUE(raster.image);
    EXPECT_EQ(raster.image->width(), 40);
    EXPECT_EQ(raster.image->height(), 20);
    EXPECT_EQ(argbAt(*raster.image, 1, 1), 0xffff0000u);
    EXPECT_EQ(argbAt(*raster.image, 19, 9), 0xffff0000u);
    EXPECT_EQ(argbAt(*raster.image, 21, 1), 0u);
    EXPECT_EQ(argbAt(*raster.image, 1, 11), 0u);
}

TEST(ViewRasterTest, FractionalSizesRoundUpToWholePixels) {
    // 10.25 * 1.5 is 15.375 and becomes 16 pixels; 3.5 * 1.5 is 5.25 and becomes 6.
    const RasterizedView raster = rasterize([] { return ColorView({0, 0, 255, 1}); }, {10.25, 3.5}, 1.5, {});
    ASSERT_TRUE(raster.image);
    EXPECT_EQ(raster.image->width(), 16);
    EXPECT_EQ(raster.image->height(), 6);
}

TEST(ViewRasterTest, TheObservablesTheDrawingReadsAreRecordedAndNotNotedOutside) {
    Observable<int> width(7);
    // This tracker is open around the whole rasterize call, so a read that escaped the call's own
    // recording would turn up here.
    ReadTracker outer;
    Observable<int> height(4);
    const auto build = [&] {
        // height is read as soon as build runs, but width only when layout calls the reader's
        // closure with a size. That fixes the order of the two recorded reads.
        const double tall = height.get();
        return GeometryReader([&, tall](Size) {
            return ColorView({0, 0, 0, 1}).frame(double(width.get()), tall);
        });
    };
    const RasterizedView raster = rasterize(build, {10, 4}, 1, {});
    ASSERT_EQ(raster.reads.size(), 2u) << "one read while building, one while laying out";
    EXPECT_EQ(raster.reads[0].lock(), height.changes());
    EXPECT_EQ(raster.reads[1].lock(), width.changes());
    EXPECT_TRUE(outer.takeReads().empty());
}

TEST(ViewRasterTest, NoPixelsOrTooManyGiveNoBitmap) {
    const View view = ColorView({0, 0, 0, 1});
    // The cases are no width, no height, a zero scale, and a width of 9000 * 2 = 18000 pixels.
    const struct {
        Size size;
        double scale;
    } cases[] = {{{0, 10}, 1}, {{10, 0}, 2}, {{10, 10}, 0}, {{9000, 10}, 2}};
    for (const auto& c : cases) {
        const RasterizedView raster = rasterize([&] { return view; }, c.size, c.scale, {});
        EXPECT_FALSE(raster.image) << c.size << " at " << c.scale;
    }
}

TEST(ViewRasterTest, AGeometryReaderTakesTheOfferAndBuildsItsContentAtThatSize) {
    std::vector<Size> asked;
    const View reader = GeometryReader([&](Size size) {
        asked.push_back(size);
        return ColorView({0, 0, 0, 1}).frame(size.width / 2, size.height / 2).identifier("half");
    });
    const Placed placed = layout(VStack({reader.frame(80, 60)}), ProposedSize::of({200, 200}));
    ASSERT_FALSE(asked.empty());
    // How often layout calls the closure is left open; only the last size it was given has to be
    // the framed 80 by 60.
    EXPECT_EQ(asked.back(), (Size{80, 60}));
    const Placed* half = placed.find("half");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->frame.size, (Size{40, 30}));
    EXPECT_EQ(half->frame.origin, placed.children[0].frame.origin);
    // An ideal proposal offers no size to take, so the reader comes out empty.
    EXPECT_EQ(layout(reader, ProposedSize::ideal()).frame.size, (Size{0, 0}));
}

TEST(ViewRasterTest, FramesAreReportedAfterTheLayoutPassOnlyWhenTheyMove) {
    Observable<double> top(10);
    Observable<int> unrelated(0);
    std::vector<Rect> reports;
    ViewDriver driver(
        [&] {
            // The value is dropped on purpose: the read alone makes the view depend on unrelated,
            // so setting it later calls for an update that moves nothing.
            unrelated.get();
            // The spacer is top high and the stack spacing is 0, so the block's y equals top:
            // first 10, then 25.5.
            return VStack({Spacer(top.get()).frame(1, top.get()),
                           ColorView({0, 0, 0, 1}).frame(30, 20).onFrameChange([&](Rect frame) {
                               reports.push_back(frame);
                           })},
                          HorizontalAlignment::leading, 0)
                .frame(100, 100, Alignment::topLeading());
        },
        {100, 100});
    driver.advance(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Rect{{0, 10}, {30, 20}}));
    unrelated.set(1);
    driver.advance(0);
    EXPECT_EQ(reports.size(), 1u);
    top.set(25.5);
    driver.advance(0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].origin.y, 25.5);
}

} // namespace
} // namespace quorin::ui
