// The dialog box: its width rule, the title bar, body and footer bar of both looks.
#include "design/WebDialog.hpp"
#include "design/NativeChrome.hpp"
#include "design/NativeLook.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebTextView.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::drawFace;
using facetest::DrawnFace;
using facetest::faceEnvironment;
using ui::ColorScheme;
using ui::makeRect;

const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

ui::Environment nativeEnvironment(ColorScheme scheme = ColorScheme::light) {
    ui::Environment environment = faceEnvironment(scheme);
    setNativeChrome(environment, macChrome);
    return environment;
}

// Passing closable as false hands over an empty function, and the dialog then draws no close
// button. The content of 200 by 40 and the footer of 90 by 28 carry identifiers so that tests can
// find their frames.
WebDialog dialog(std::optional<double> width, bool closable = true,
                 std::optional<std::string> description = "Choose where the notes go.",
                 std::string title = "Move notes") {
    return WebDialog(std::move(title), std::move(description), width,
                     closable ? std::function<void()>([] {}) : nullptr,
                     ui::EmptyView().frame(200, 40).identifier("content"),
                     ui::EmptyView().frame(90, 28).identifier("footer"));
}

TEST(WebDialogTest, FiveTwelveIsDrawnAtFourEighty) {
    struct Case {
        std::optional<double> width;
        double expected;
    };
    // Only a request of exactly 512 is changed, to 480. Its neighbours 511 and 513 are kept as
    // they are, so the rule is neither a cap nor a range, and no request gives 440.
    const Case cases[] = {{512, 480}, {511, 511}, {513, 513}, {480, 480}, {std::nullopt, 440}};
    for (const Case& c : cases)
        for (const ui::Environment& environment :
             {faceEnvironment(), faceEnvironment(ColorScheme::dark), nativeEnvironment()}) {
            // The offer of 900 by 700 is wider than every case, so the dialog's own rule sets the
            // width and not a lack of room.
            const ui::Placed placed =
                ui::layout(dialog(c.width), ui::ProposedSize::of({900, 700}), environment);
            // A failure reported with -1 is the case without a width.
            EXPECT_EQ(placed.frame.width(), c.expected) << c.width.value_or(-1);
        }
}

TEST(WebDialogTest, WebLookPlacesTheBarsByTheMeasuredPaddings) {
    // No close button and no description, so the title alone sets the header's height.
    const DrawnFace face = drawFace(dialog(std::nullopt, false, std::nullopt));
    const WebComputedStyle& title = WebStyles::named("dialog.title").light;
    // The header's top padding, the title's line height and the header's bottom padding.
    const double bodyTop = 20 + *title.lineHeight + 8;
    // 20 + 27 + 8 = 55. Stopping here shows a changed title line height as itself and not as a row
    // of shifted frames.
    ASSERT_EQ(bodyTop, 55);
    const ui::Placed* content = face.placed.find("content");
    const ui::Placed* footer = face.placed.find("footer");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(footer, nullptr);
    // The body adds 16 on top, so the content starts at 55 + 16 = 71.
    EXPECT_EQ(content->frame, makeRect(24, bodyTop + 16, 200, 40));
    // The footer at the trailing end, centred in a bar of 14 above and below.
    const double footerTop = bodyTop + 16 + 40 + 16;
    // The footer bar starts at 71 + 40 + 16 = 127, which puts the footer at x 440 - 24 - 90 = 326
    // and y 127 + 14 = 141.
    EXPECT_EQ(footer->frame, makeRect(440 - 24 - 90, footerTop + 14, 90, 28));
    // The height comes to 127 + 14 + 28 + 14 = 183, with nothing left over below the footer bar.
    EXPECT_EQ(face.placed.frame, makeRect(0, 0, 440, footerTop + 14 + 28 + 14));
    const auto texts = face.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].origin, (ui::Point{24, 20}));
    EXPECT_EQ(texts[0].color, toUi(title.color));
}

TEST(WebDialogTest, TheCloseButtonSitsOutsideTheHeaderPadding) {
    const DrawnFace face = drawFace(dialog(std::nullopt, true, std::nullopt));
    const auto icons = face.all<ui::CairoCommand>();
    ASSERT_EQ(icons.size(), 1u);
    // A 32-point box moved 4 up and 6 toward the trailing side, the 16-point icon centred in it
    // (its drawing reaches 2 points further for the stroke).
    EXPECT_EQ(icons[0].first.bounds, makeRect(440 - 24 + 6 - 32 + 8, 20 - 4 + 8, 16, 16).outsetBy(2));
    // The button, 28 points below the header's top padding, is taller than the 27-point title.
    EXPECT_EQ(face.placed.find("content")->frame.minY(), 20 + 28 + 8 + 16);
}

TEST(WebDialogTest, WithoutCloseTheTitleTakesTheWholeBar) {
    // Far too long for the bar, so the title is cut in both cases and its width shows how much
    // room it was given.
    const std::string title(120, 'w');
    const auto lineOf = [&](bool closable) {
        const DrawnFace face = drawFace(dialog(std::nullopt, closable, std::nullopt, title));
        EXPECT_EQ(face.all<ui::CairoCommand>().size(), closable ? 1u : 0u);
        // The line is returned by value, because the drawn face it belongs to ends with the
        // lambda.
        return face.texts().at(0).layout->lines().at(0);
    };
    const ui::TextLine open = lineOf(false);
    const ui::TextLine closable = lineOf(true);
    // Truncated lines may pass their width by a tenth of a point: the text view's ellipsis fit.
    EXPECT_TRUE(open.truncated);
    // 392 is the default width of 440 less the padding of 24 on both sides.
    EXPECT_LE(open.width, 392 + 0.1);
    // The lower bound matters as well: a title cut much too early would meet the upper limit while
    // leaving the bar partly empty.
    EXPECT_GT(open.width, 392 - 20);
    // The close button and the bar's spacing take 32 - 6 + 12 points from the title.
    EXPECT_TRUE(closable.truncated);
    // With the button the title has 392 - 38 = 354 points.
    EXPECT_LE(closable.width, 392 - 38 + 0.1);
    EXPECT_GT(closable.width, 392 - 38 - 20);
}

TEST(WebDialogTest, ALongTitleIsShortenedInTheMiddleAndALongDescriptionWraps) {
    const std::string title =
        "Quarterly planning notes from the offsite in the mountains, with every action item";
    const std::string description =
        "Every note in this folder moves with it, and links to these notes keep working after the move.";
    for (const ui::Environment& environment : {faceEnvironment(), nativeEnvironment()}) {
        const DrawnFace face = drawFace(dialog(320, true, description, title), environment);
        const auto texts = face.texts();
        ASSERT_EQ(texts.size(), 2u);
        ASSERT_EQ(texts[0].layout->lines().size(), 1u);
        const ui::TextLine& line = texts[0].layout->lines()[0];
        EXPECT_TRUE(line.truncated);
        // The start and the end of the title both survive on a single truncated line, so the cut
        // lies between them.
        EXPECT_TRUE(line.text.starts_with("Quarterly")) << line.text;
        EXPECT_TRUE(line.text.ends_with("item")) << line.text;
        // The description is the second text drawn. It may take as many lines as it needs, but
        // none of them may be shortened.
        EXPECT_GE(texts[1].layout->lines().size(), 2u);
        for (const ui::TextLine& wrapped : texts[1].layout->lines())
            EXPECT_FALSE(wrapped.truncated);
    }
}

TEST(WebDialogTest, WebLookDrawsThePanelUnclippedBehindTheClippedStack) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const DrawnFace face = drawFace(dialog(std::nullopt), faceEnvironment(scheme));
        const WebComputedStyle& panel = resolve(WebStyles::named("dialog.panel"), scheme);
        const auto& top = face.list.commands();
        ASSERT_GE(top.size(), 2u);
        // The clipped stack is the last command at the top level. The panel's own drawing comes
        // before it and outside the clip, so the rounded outline does not cut it.
        const auto* clip = std::get_if<ui::ShapeClipCommand>(&top.back());
        ASSERT_NE(clip, nullptr);
        const auto* outline = std::get_if<ui::RoundedRectOutline>(&clip->outline);
        ASSERT_NE(outline, nullptr);
        // The clip covers the whole dialog and uses the panel's radius, so the bars inside follow
        // the panel's corners.
        EXPECT_EQ(outline->rect, face.placed.frame);
        EXPECT_EQ(outline->cornerSize, (ui::Size{panel.radius, panel.radius}));
        const auto fill = std::get<ui::FillCommand>(top[top.size() - 2 - 1]);
        EXPECT_EQ(fill, (ui::FillCommand{face.placed.frame, panel.radius, toUi(panel.background)}));
        const WebComputedStyle& footer = resolve(WebStyles::named("dialog.footer"), scheme);
        const auto fills = face.all<ui::FillCommand>();
        // The footer bar is found by its colour and its full width of 440, not by its place in the
        // list, so other fills may be drawn around it.
        EXPECT_TRUE(std::ranges::any_of(fills, [&](const auto& drawn) {
            return drawn.first.color == toUi(footer.background) && drawn.first.rect.width() == 440;
        }));
    }
}

TEST(WebDialogTest, NativeLookUsesItsOwnMetrics) {
    const DrawnFace face = drawFace(dialog(std::nullopt, true, "Choose where."), nativeEnvironment());
    const auto texts = face.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].origin, (ui::Point{24, 20}));
    // The title's height is taken from its own layout and not written as a number, so the sums
    // below depend on the paddings and not on the native font's metrics.
    const double titleHeight = texts[0].layout->size().height;
    // The description sits 3 points under the title.
    EXPECT_EQ(texts[1].origin, (ui::Point{24, 20 + titleHeight + 3}));
    EXPECT_EQ(texts[0].color, toUi(NativeLook::primary.light));
    EXPECT_EQ(texts[1].color, toUi(NativeLook::primary.light.opacity(0.62)));
    // The 16 at the end is the space between the description and the content, which then starts
    // right at this height.
    const double barHeight = 20 + titleHeight + 3 + texts[1].layout->size().height + 16;
    const ui::Placed* content = face.placed.find("content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->frame, makeRect(24, barHeight, 200, 40));
    // 20 points follow the content, then a divider of 1, then the footer with 14 above and below
    // it.
    const double dividerTop = barHeight + 40 + 20;
    EXPECT_EQ(face.placed.find("footer")->frame, makeRect(440 - 24 - 90, dividerTop + 1 + 14, 90, 28));
    EXPECT_EQ(face.placed.frame.height(), dividerTop + 1 + 14 + 28 + 14);
    // The close button moved 5 up and 8 toward the trailing side.
    EXPECT_EQ(face.all<ui::CairoCommand>().at(0).first.bounds,
              makeRect(440 - 24 + 8 - 32 + 8, 20 - 5 + 8, 16, 16).outsetBy(2));
}

TEST(WebDialogTest, NativeLookIgnoresTheMeasuredPanel) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const DrawnFace face = drawFace(dialog(std::nullopt), nativeEnvironment(scheme));
        // No shadow command may appear at all: the native look does not take over the measured
        // panel's shadow.
        EXPECT_TRUE(face.all<ui::ShadowCommand>().empty());
        const bool dark = scheme == ColorScheme::dark;
        // Channels run from 0 to 255 here, so the dark panel is 0.17 * 255 = 43.35 in each, left
        // unrounded.
        const ui::Color panel =
            dark ? ui::Color{0.17 * 255, 0.17 * 255, 0.17 * 255, 1} : ui::Color{255, 255, 255, 1};
        const auto fills = face.all<ui::FillCommand>();
        ASSERT_FALSE(fills.empty());
        // The first fill is the panel behind everything else. It covers the whole frame with a
        // corner radius of 0.
        EXPECT_EQ(fills[0].first, (ui::FillCommand{face.placed.frame, 0, panel}));
        const auto strokes = face.all<ui::ShapeStrokeCommand>();
        ASSERT_EQ(strokes.size(), 1u);
        const ui::Color primary = toUi(NativeLook::primary.resolve(scheme));
        // The hairline is the primary colour at 0.14 in the dark scheme and 0.1 in the light one.
        EXPECT_EQ(std::get<ui::Color>(strokes[0].first.paint), primary.opacity(dark ? 0.14 : 0.1));
        // A stroke placed inside keeps the border within the dialog's frame, so it adds nothing to
        // the size.
        EXPECT_EQ(strokes[0].first.placement, ui::StrokePlacement::inside);
        EXPECT_EQ(strokes[0].first.style.lineWidth, 1);
    }
}

TEST(WebDialogTest, NativeDescriptionWrapsAndTheBarGrows) {
    const std::string description(40, 'x');
    // Returns the top of the content and the number of description lines, so the two calls show
    // whether more lines push the content down. The description is the second text, after the
    // title.
    const auto barHeightFor = [](const std::string& text) {
        const DrawnFace face = drawFace(dialog(240, false, text), nativeEnvironment());
        const auto texts = face.texts();
        for (const ui::TextLine& line : texts.at(1).layout->lines())
            EXPECT_FALSE(line.truncated);
        return std::make_pair(face.placed.find("content")->frame.minY(), texts.at(1).layout->lines().size());
    };
    const auto [shortTop, shortLines] = barHeightFor("One line.");
    const auto [longTop, longLines] = barHeightFor(
        "A description long enough to need several lines in a narrow dialog of the native look.");
    EXPECT_EQ(shortLines, 1u);
    EXPECT_GE(longLines, 3u);
    // Nothing but the description differs between the two dialogs, so its extra lines must be what
    // moves the content.
    EXPECT_GT(longTop, shortTop);
}

TEST(WebDialogTest, TheCloseButtonIsLiveInBothLooks) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "web");
        // Declared before the driver, since the close action refers to it.
        int closed = 0;
        ui::ViewDriver driver(
            [&closed] {
                return ui::View(WebDialog(
                    "Move notes", std::nullopt, 320, [&closed] { ++closed; }, ui::EmptyView().frame(200, 40),
                    ui::EmptyView().frame(90, 28)));
            },
            {400, 300});
        // The view closure is the same for both looks, and only this environment decides which one
        // is drawn.
        driver.host().setEnvironment(native ? nativeEnvironment() : faceEnvironment());
        const ui::Rect close = driver.frameOf("Close");
        // The frame is the full 32 point box, not the 16 point icon, so the whole box can be aimed
        // at.
        EXPECT_EQ(close.size, (ui::Size{32, 32}));
        // Under the pointer it shows the icon button's glass fill.
        const auto tintsNow = [&driver] {
            // The collected entries point into the display list, so the list has to live in this
            // lambda until the count is done.
            std::vector<facetest::Drawn> commands;
            const ui::DisplayList list = driver.host().draw();
            facetest::collect(list, 1, commands);
            return std::ranges::count_if(commands, [&](const facetest::Drawn& drawn) {
                const auto* fill = std::get_if<ui::ShapeFillCommand>(drawn.command);
                // The tint is recognised by its bounds alone: a shape fill that covers exactly the
                // button's frame.
                return fill && ui::boundsOf(fill->outline) == driver.frameOf("Close");
            });
        };
        EXPECT_EQ(tintsNow(), 0);
        driver.hover("Close");
        // One tint while hovered against none before shows that the fill comes from the pointer
        // and is not drawn all the time.
        EXPECT_EQ(tintsNow(), 1);
        driver.click("Close");
        EXPECT_EQ(closed, 1);
        // A press that ends outside the button does not close.
        driver.pressAt(close.center());
        // The release lands near the lower left corner of the 400 by 300 host, far from the
        // button, so the count stays at the 1 from the click before.
        driver.releaseAt({5, 290});
        EXPECT_EQ(closed, 1);
    }
}

} // namespace
} // namespace quorin
