// Covers painted into their frames: every kind, in light and dark, as pixels and as goldens, and
// file covers that change to their picture by themselves once it arrives.
//
// Goldens live in tests/design/fixtures/cover-fill-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='CoverFillGolden*'
// and look at the new pictures before committing them.
#include "design/CoverFill.hpp"
#include "design/CoverArt.hpp"
#include "design/UiColors.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/Shape.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// Left half one colour, right half another, taller than wide.
ui::Image halves(std::uint8_t left, std::uint8_t right, int width = 8, int height = 32) {
    // Red differs by column and blue by row (40 in the upper half, 200 in the lower), so one pixel
    // tells both which side and which half of the picture is showing.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {x < width / 2 ? left : right, 60,
                                     y < height / 2 ? std::uint8_t(40) : std::uint8_t(200), 255});
    return ui::Image::fromRgba(width, height, rgba);
}

// Built-in art for one id only.
CoverArtProvider testArt() {
    return CoverArtProvider{[](const std::string& id) -> std::optional<ui::Image> {
        // Other ids get nothing here, which sends them on to the theme's gradient or the sunken
        // colour.
        if (id == "art-02") return halves(250, 120, 16, 16);
        return std::nullopt;
    }};
}

// Both the scheme and the built-in art reach the cover through the environment, so a layout with
// this one needs no further setup.
ui::Environment environmentFor(ColorScheme scheme) {
    ui::Environment environment;
    environment.colorScheme = scheme;
    environment.coverArt = testArt().asEnvironmentValue();
    return environment;
}

// A store that can't deliver: no loader is set, the fetcher drops its callback and the decoder
// finds no picture. The loop is declared first because the store is built from it.
struct NoFiles {
    ManualRunLoop loop;
    CoverFiles store{loop, [](const std::string&, std::function<void(std::optional<Bytes>)>) {},
                     [](ByteView) { return std::optional<ui::Image>(); },
                     [](std::function<void()> work) { work(); }};
};

// Runs a cover through layout, drawing and rendering at one pixel per point, so pixel (39, 39) is
// the last corner of the default frame. The clip matters because a picture that fills its frame
// may be larger than it.
ui::Picture painted(const NoteCover& cover, ColorScheme scheme, CoverFiles& files, ui::Size size = {40, 40}) {
    const ui::View view =
        CoverFill(cover, &files).body().frame(size.width, size.height).clipShape(ui::Rectangle());
    return ui::Picture::render(ui::draw(ui::layout(view, {size.width, size.height}, environmentFor(scheme))),
                               size);
}

// Colour channels run from 0 to 255 but alpha from 0 to 1, so only alpha is scaled. Channels are
// clamped before the cast, which would otherwise give a wrong byte for a value beyond the range.
// For example, 237.92 becomes 238.
ui::Pixel pixelOf(const RGBA& color) {
    const auto round = [](double c) { return std::uint8_t(std::lround(std::clamp(c, 0.0, 255.0))); };
    return {round(color.r), round(color.g), round(color.b), std::uint8_t(std::lround(color.a * 255))};
}

// One step of tolerance absorbs rounding between the computed colour and the rendered byte;
// gradient corners pass a wider one.
void expectNear(const ui::Pixel& got, const ui::Pixel& want, int tolerance = 1) {
    EXPECT_NEAR(got.red, want.red, tolerance);
    EXPECT_NEAR(got.green, want.green, tolerance);
    EXPECT_NEAR(got.blue, want.blue, tolerance);
    EXPECT_NEAR(got.alpha, want.alpha, tolerance);
}

TEST(CoverFillTest, TheNeutralFillBlendsCanvasAndHeading) {
    const RGBA light = CoverFill::neutral(ColorScheme::light);
    const RGBA dark = CoverFill::neutral(ColorScheme::dark);
    // The blend is checked before rounding, with its fractions. The painted check below sees only
    // whole bytes, such as 32 for 32.38.
    EXPECT_NEAR(light.r, 237.92, 1e-9);
    EXPECT_NEAR(light.b, 237.99, 1e-9);
    EXPECT_NEAR(dark.r, 32.38, 1e-9);
    EXPECT_NEAR(dark.b, 33.31, 1e-9);
    NoFiles files;
    expectNear(painted(NoteCover::plain(), ColorScheme::dark, files.store).pixel(20, 20), pixelOf(dark));
}

TEST(CoverFillTest, BuiltInArtWinsOverTheThemesGradient) {
    NoFiles files;
    const auto picture = painted(NoteCover::art("art-02"), ColorScheme::light, files.store);
    // The 16 × 16 art grows to 40 × 40, so its colour change falls at x = 20 and these two pixels
    // lie well to either side.
    EXPECT_EQ(picture.pixel(2, 2).red, 250);
    EXPECT_EQ(picture.pixel(37, 2).red, 120);
}

TEST(CoverFillTest, ThemesWithoutArtDrawTheirGradientAndUnknownIdsTheSunkenColour) {
    NoFiles files;
    const NoteTheme theme = *NoteTheme::named("art-07");
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto picture = painted(NoteCover::art("art-07"), scheme, files.store);
        const RGBA accent = theme.accentFor(scheme);
        // The gradient runs from the mixed paper colour at the top left to the plain accent at the
        // bottom right. The tolerance is 4 because a corner pixel's centre lies slightly inside
        // the gradient's ends.
        expectNear(picture.pixel(0, 0), pixelOf(theme.paperFor(scheme).mix(accent, 0.45)), 4);
        expectNear(picture.pixel(39, 39), pixelOf(accent), 4);
        const auto sunken = painted(NoteCover::art("sunset"), scheme, files.store).pixel(20, 20);
        // Black at 5 % in light, white at 7 % in dark.
        EXPECT_NEAR(sunken.alpha, scheme == ColorScheme::dark ? 17.85 : 12.75, 1);
        // Red reads as the full 255 although alpha is about 18, so these pixel values are not
        // premultiplied.
        EXPECT_EQ(sunken.red, scheme == ColorScheme::dark ? 255 : 0);
    }
}

TEST(CoverFillTest, ColoursAreTheSameInBothSchemes) {
    NoFiles files;
    const RGBA teal{20, 160, 150, 1};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        expectNear(painted(NoteCover::color(teal), scheme, files.store).pixel(20, 20), pixelOf(teal));
    // A second colour equal to the first is a gradient that looks flat.
    expectNear(painted(NoteCover::color(teal, teal), ColorScheme::light, files.store).pixel(5, 30),
               pixelOf(teal));
    const auto gradient =
        painted(NoteCover::color({255, 0, 0, 1}, RGBA{0, 0, 255, 1}), ColorScheme::light, files.store);
    EXPECT_GT(gradient.pixel(0, 0).red, 240);
    EXPECT_GT(gradient.pixel(39, 39).blue, 240);
}

TEST(CoverFillTest, ATallPictureInAWideFrameCoversItsWidthAndOverflows) {
    NoFiles files;
    // 8 × 32 in 80 × 40: scaled to 80 × 320, rows 14 to 18 of the picture show, across the
    // line between its upper and lower halves.
    const auto picture =
        painted(NoteCover::image({"tall", halves(255, 0)}), ColorScheme::light, files.store, {80, 40});
    EXPECT_EQ(picture.pixel(5, 2).red, 255);
    EXPECT_EQ(picture.pixel(75, 2).red, 0);
    // The picture is centred, so 140 of its 320 scaled rows lie above the frame. Frame row 2 is
    // (140 + 2) / 10, picture row 14 in the upper half; frame row 37 is row 17 in the lower half,
    // which starts at row 16.
    EXPECT_NEAR(picture.pixel(40, 2).blue, 40, 1);
    EXPECT_NEAR(picture.pixel(40, 37).blue, 200, 1);
}

TEST(CoverFillTest, AFileCoverShowsTheNeutralFillUntilItsPictureArrives) {
    ManualRunLoop loop;
    std::function<void(std::optional<Bytes>)> pending;
    CoverFiles store(
        loop,
        [&](const std::string&, std::function<void(std::optional<Bytes>)> done) {
            pending = std::move(done);
        },
        [](ByteView) -> std::optional<ui::Image> { return halves(255, 255); },
        [](std::function<void()> work) { work(); });
    // Answers inside the call itself and without colours, so the only thing that can change the
    // cover later is its picture.
    store.setLoader([](std::vector<std::string> keys, CoverFiles::Reply reply) {
        reply(CoverFiles::Answer{{keys[0], {"https://covers.example/1", std::nullopt, std::nullopt}}});
    });
    ui::ViewDriver driver([&] { return CoverFill(NoteCover::file("cover-1"), &store).body(); }, {40, 40});
    // Building the view has looked the key up, but the loop hasn't turned yet, so this is the
    // cover before any request has gone out.
    const auto first = ui::Picture::render(driver.host().draw(), {40, 40});
    expectNear(first.pixel(20, 20), pixelOf(CoverFill::neutral(ColorScheme::light)));
    // This turn sends the request, takes the loader's immediate answer and starts the download,
    // which leaves its callback in `pending`.
    loop.runUntilIdle();
    ASSERT_TRUE(pending);
    pending(Bytes{1});
    loop.runUntilIdle();
    // Nobody touched the view: the store's signal alone must mark the host as out of date. The
    // update then rebuilds the view before it is drawn again.
    EXPECT_TRUE(driver.host().needsUpdate());
    driver.host().update();
    // The neutral fill has a red of about 238 in light, so 255 can only come from the picture.
    EXPECT_EQ(ui::Picture::render(driver.host().draw(), {40, 40}).pixel(20, 20).red, 255);
}

TEST(CoverFillTest, WithoutALoaderAFileCoverStaysNeutral) {
    NoFiles files;
    const auto picture = painted(NoteCover::file("k"), ColorScheme::light, files.store);
    expectNear(picture.pixel(20, 20), pixelOf(CoverFill::neutral(ColorScheme::light)));
    // The lookup made while painting queued nothing, so the cover isn't waiting for an answer.
    EXPECT_EQ(files.loop.runUntilIdle(), 0u);
}

TEST(CoverFillGoldenTest, EveryKindInBothSchemes) {
    // The position in this list is the tile's place in the golden, so adding or moving an entry
    // changes both pictures.
    const std::vector<NoteCover> covers{
        NoteCover::plain(),
        NoteCover::art("art-02"),
        NoteCover::art("art-07"),
        NoteCover::art("art-33"),
        NoteCover::art("sunset"),
        NoteCover::color({232, 118, 82, 1}),
        NoteCover::color({124, 111, 239, 1}, RGBA{255, 85, 94, 1}),
        NoteCover::image({"tall", halves(230, 40)}),
        NoteCover::file("not-loaded"),
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        NoFiles files;
        ui::DisplayList page;
        const ui::Size tile{64, 48};
        // Each of the nine tiles takes 64 points plus a gap of 8, with one more gap at the start:
        // 9 × 72 + 8 = 656 wide and 48 + 16 = 64 high.
        const ui::Size size{covers.size() * (tile.width + 8) + 8, tile.height + 16};
        // The page is painted first so that the translucent sunken colour has a ground to blend
        // with.
        page.fill({{}, size},
                  scheme == ColorScheme::dark ? ui::Color{40, 40, 44, 1} : ui::Color{250, 250, 250, 1});
        for (std::size_t i = 0; i < covers.size(); ++i) {
            const ui::View view = CoverFill(covers[i], &files.store)
                                      .body()
                                      .frame(tile.width, tile.height)
                                      .clipShape(ui::RoundedRectangle(6));
            ui::DisplayList drawn =
                ui::draw(ui::layout(view, {tile.width, tile.height}, environmentFor(scheme)));
            // Tile i starts at 8 + 72i, so the last one ends at 648, one gap before the edge. The
            // command shares ownership of the tile's list, which therefore outlives this turn of
            // the loop.
            page.add(ui::TransformCommand{{8 + i * (tile.width + 8), 8},
                                          0,
                                          1,
                                          1,
                                          {},
                                          std::make_shared<const ui::DisplayList>(std::move(drawn))});
        }
        EXPECT_TRUE(ui::testing::matchesGolden(ui::Picture::render(page, size, 2),
                                               std::string("cover-fill-") +
                                                   (scheme == ColorScheme::dark ? "dark" : "light")));
    }
}

} // namespace
} // namespace quorin
