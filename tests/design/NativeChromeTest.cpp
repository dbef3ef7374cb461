// The native chrome record in the view environment: absent means the web look.
#include "design/NativeChrome.hpp"
#include "design/WebTextView.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorin {
namespace {

// Pins how a NativeChrome record is carried in the view environment and what it does to sizes,
// text styles, fonts, ink and borderless buttons. The size tests feed the snapping functions
// alone; the text and font tests then check the conversions built on such sizes, with fixed sizes
// and under dynamic type. The view tests lay out, draw or drive real views and read the
// environment or the drawn fills back. The records are shared constants, so a test that needs a
// variant changes a copy.
const NativeChrome mac{22, 15, 13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.06}, false, false};

TEST(NativeChromeTest, EnvironmentComparesItByValue) {
    ui::Environment a;
    ui::Environment b;
    setNativeChrome(a, mac);
    setNativeChrome(b, mac);
    EXPECT_EQ(a, b);
    // One differing field must be enough to make two environments unequal; the copy keeps the
    // shared record as it was.
    NativeChrome smaller = mac;
    smaller.small = 12;
    setNativeChrome(b, smaller);
    EXPECT_NE(a, b);
    EXPECT_NE(a, ui::Environment{});
}

TEST(NativeChromeTest, ReadsBackWhatWasSetAndClears) {
    ui::Environment environment;
    EXPECT_EQ(nativeChrome(environment), nullptr);
    setNativeChrome(environment, mac);
    ASSERT_NE(nativeChrome(environment), nullptr);
    EXPECT_EQ(*nativeChrome(environment), mac);
    // Clearing has to leave no trace: the environment equals a fresh one again, not one that holds
    // an empty record.
    setNativeChrome(environment, std::nullopt);
    EXPECT_EQ(nativeChrome(environment), nullptr);
    EXPECT_EQ(environment, ui::Environment{});
}

} // namespace
} // namespace quorin

namespace quorin {
namespace {

// Fixed sizes from 22 down to 11, with both flags off: no dynamic type and no brand text.
const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.06},
                             false, false};
// Both flags are on here. Brand text wins over the native faces, so tests of the native path go
// through withDynamicType first.
const NativeChrome phoneChrome{28,   20,  17, 13, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 122, 255, 0.08},
                               true, true};

// Works on a copy and also clears brandText, since WebFont::interface would otherwise keep the web
// font and the native path would not be reached.
NativeChrome withDynamicType(NativeChrome chrome, bool on) {
    chrome.dynamicType = on;
    chrome.brandText = false;
    return chrome;
}

TEST(NativeChromeSizesTest, AppleSizeTakesTheNearestAndTiesGoUp) {
    // Ties show the rule: 25 is 3 away from both 22 and 28 and gives 28, and 14 between 13 and 15
    // gives 15. Sizes beyond the ends clamp to 11 and 34, and NaN lands on the largest.
    const std::pair<double, double> cases[] = {{25, 28},   {14, 15},  {24, 22},          {21, 22},
                                               {18.5, 20}, {100, 34}, {0, 11},           {16.4, 16},
                                               {12.5, 13}, {31, 34},  {std::nan(""), 34}};
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(NativeChrome::appleSize(size), expected) << size;
}

TEST(NativeChromeSizesTest, FourSizeBands) {
    // Bands start at 24, 18 and 16 with the lower edge included, so 23.9 already falls to 20.
    // Negative sizes and NaN reach no band and get the smallest size, 15, where appleSize gives
    // NaN the largest.
    const std::pair<double, double> cases[] = {{24, 28}, {23.9, 20}, {18, 20}, {17.9, 17},
                                               {16, 17}, {15.9, 15}, {-3, 15}, {std::nan(""), 15}};
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(NativeChrome::fourSize(size), expected) << size;
}

TEST(NativeChromeSizesTest, ChromeSizeForAWebSize) {
    // These are bands as well, not the nearest field: 21.4 gives 15 although 22 is closer. The
    // edges are 21.5, 16.5 and 12.5, and the results are the record's own four sizes.
    const std::pair<double, double> cases[] = {{21.5, 22}, {21.4, 15}, {16.5, 15}, {16.4, 13},
                                               {12.5, 13}, {12.4, 11}, {48, 22}};
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(macChrome.size(size), expected) << size;
}

TEST(NativeChromeTextTest, TokenStylesUnderDynamicTypeTakeTheFourBands) {
    const NativeChrome chrome = withDynamicType(macChrome, true);
    const std::pair<TextStyle, double> sizes[] = {
        {TextStyle::largeTitle, 28}, {TextStyle::title, 28},    {TextStyle::title2, 20},
        {TextStyle::title3, 17},     {TextStyle::headline, 17}, {TextStyle::body, 17},
        {TextStyle::bodyStrong, 17}, {TextStyle::callout, 15},  {TextStyle::button, 15},
        {TextStyle::footnote, 15},   {TextStyle::caption, 15},  {TextStyle::caps, 15},
        {TextStyle::mono, 15}};
    for (const auto& [style, size] : sizes) {
        const WebTextStyle text = chrome.text(style);
        EXPECT_EQ(text.size, size) << spec(style).rawValue;
        // Leading is a quarter more than the size, rounded: 17 gives 21.25 and so 21, 15 gives
        // 18.75 and so 19.
        EXPECT_EQ(text.leading, std::round(1.25 * size)) << spec(style).rawValue;
        EXPECT_EQ(text.family, WebFontFamily::system);
        EXPECT_EQ(text.letterSpacing, 0);
    }
    EXPECT_EQ(chrome.text(TextStyle::title3).weight, 500);
}

TEST(NativeChromeTextTest, TokenStylesWithFixedSizesTakeTheChromeFields) {
    // The style's fields are family, size, leading, weight and letter spacing. The leading follows
    // the same rule with fixed sizes: 1.25 times 22 is 27.5, which std::round takes away from zero
    // to 28.
    EXPECT_EQ(macChrome.text(TextStyle::title), (WebTextStyle{WebFontFamily::system, 22, 28, 600, 0}));
    EXPECT_EQ(macChrome.text(TextStyle::title3), (WebTextStyle{WebFontFamily::system, 15, 19, 500, 0}));
    // The mono token loses its monospaced family here, unlike a web style that is already mono,
    // which passes unchanged.
    EXPECT_EQ(macChrome.text(TextStyle::mono), (WebTextStyle{WebFontFamily::system, 13, 16, 400, 0}));
    EXPECT_EQ(macChrome.text(TextStyle::caps), (WebTextStyle{WebFontFamily::system, 11, 14, 600, 0}));
    // A body size that equals the title size is raised to the title weight.
    NativeChrome flat = macChrome;
    flat.body = flat.title;
    EXPECT_EQ(flat.text(TextStyle::body).weight, 600);
}

TEST(NativeChromeTextTest, WebStylesUnderDynamicType) {
    const NativeChrome chrome = withDynamicType(macChrome, true);
    // Two steps give the size: 24 snaps to the nearest platform size, 22, and 22 falls in the band
    // of 20. Banding 24 directly would give 28. The letter spacing is dropped.
    EXPECT_EQ(chrome.text(WebTextStyle{WebFontFamily::sans, 24, 30, 600, -0.096}),
              (WebTextStyle{WebFontFamily::system, 20, 25, 600, 0}));
    // 32 snaps to 34 and lands in the top band, 28. The weight is raised from 500 to 600 at this
    // size.
    EXPECT_EQ(chrome.text(WebTextStyle{WebFontFamily::display, 32, 38, 500, -0.5}),
              (WebTextStyle{WebFontFamily::system, 28, 35, 600, 0}));
    // 600 is a floor for large text, not a fixed value, so a heavier 700 stays.
    EXPECT_EQ(chrome.text(WebTextStyle{WebFontFamily::sans, 32, 38, 700, 0}).weight, 700);
    // 14 ties between 13 and 15 and goes up to 15, whose leading is 19; the regular weight is kept
    // at this size.
    EXPECT_EQ(chrome.text(WebTextStyle{WebFontFamily::sans, 14, 20, 400, -0.096}),
              (WebTextStyle{WebFontFamily::system, 15, 19, 400, 0}));
}

TEST(NativeChromeTextTest, WebStylesWithTheMacValues) {
    // 24 is past the 21.5 edge and takes the title size 22, and with it the title weight 600 in
    // place of 500.
    EXPECT_EQ(macChrome.text(WebTextStyle{WebFontFamily::sans, 24, 30, 500, -0.096}),
              (WebTextStyle{WebFontFamily::system, 22, 28, 600, 0}));
    EXPECT_EQ(macChrome.text(WebTextStyle{WebFontFamily::sans, 13, 18, 400, -0.096}),
              (WebTextStyle{WebFontFamily::system, 13, 16, 400, 0}));
    EXPECT_EQ(macChrome.text(WebTextStyle{WebFontFamily::sans, 11, 14, 400, 0}),
              (WebTextStyle{WebFontFamily::system, 11, 14, 400, 0}));
    // 12.5 sits exactly on the edge of its band and goes up to 13.
    EXPECT_EQ(macChrome.text(WebTextStyle{WebFontFamily::display, 12.5, 18, 400, 0}).size, 13);
}

TEST(NativeChromeTextTest, MonoAndSystemStylesPassUnchanged) {
    // Converted styles come out in the system family, so this rule also means that converting a
    // style twice changes nothing more. The odd weight 450 and the spacing would show a partial
    // conversion.
    for (const NativeChrome& chrome : {macChrome, withDynamicType(macChrome, true)})
        for (const WebFontFamily family : {WebFontFamily::mono, WebFontFamily::system}) {
            const WebTextStyle style{family, 24, 30, 450, -0.2};
            EXPECT_EQ(chrome.text(style), style);
        }
}

// Builds the expected font from the fields a native face sets and leaves the others at their
// defaults.
ui::Font fontOf(std::string_view family, double size, double weight, bool italic = false) {
    ui::Font font;
    font.family = std::string(family);
    font.size = size;
    font.weight = weight;
    font.italic = italic;
    return font;
}

TEST(NativeChromeFontTest, SystemFaceAtTheStyleSizeAndBucketedWeight) {
    // Weights fall into four buckets with lower edges at 450, 550 and 650: 449 gives 400 and 450
    // gives 500. Lighter and heavier values end at 400 and 700.
    const std::pair<double, double> weights[] = {{300, 400}, {449, 400}, {450, 500}, {549, 500},
                                                 {550, 600}, {649, 600}, {650, 700}, {900, 700}};
    // font() does not rescale: 13 stays 13 under dynamic type too. It also gives mono the system
    // sans face, where WebFont::interface keeps the monospaced one.
    for (const NativeChrome& chrome : {macChrome, withDynamicType(macChrome, true)})
        for (const auto& [weight, face] : weights)
            for (const WebFontFamily family :
                 {WebFontFamily::system, WebFontFamily::sans, WebFontFamily::mono})
                EXPECT_EQ(chrome.font({family, 13, 16, weight, -0.1}), fontOf(systemSansFamily, 13, face))
                    << weight;
}

TEST(NativeChromeFontTest, InterfaceKeepsTheWebFontWithoutChromeOrUnderBrandText) {
    // The cast gives both list elements one type; a bare nullptr next to a pointer would not let
    // the list's type be deduced.
    for (const NativeChrome* chrome : {static_cast<const NativeChrome*>(nullptr), &phoneChrome}) {
        EXPECT_EQ(WebFont::interface(chrome, WebFontFamily::sans, 14, 550, false),
                  WebFont::font(WebFontFamily::sans, 14, 550, false));
        EXPECT_EQ(WebFont::interface(chrome, WebFontFamily::display, 25, 600, true),
                  WebFont::font(WebFontFamily::display, 25, 600, true));
    }
    // The web sans keeps its own features; the native faces take none.
    EXPECT_FALSE(WebFont::interface(nullptr, WebFontFamily::sans, 14, 400, false).features.empty());
    // forText gives nothing for a record with brand text and the record itself otherwise.
    EXPECT_EQ(phoneChrome.forText(), std::nullopt);
    EXPECT_EQ(macChrome.forText(), macChrome);
}

TEST(NativeChromeFontTest, InterfaceUnderANativeChrome) {
    const NativeChrome dynamic = withDynamicType(phoneChrome, true);
    // Dynamic type: the four bands of the nearest platform size (24 is nearest 22: 20).
    EXPECT_EQ(WebFont::interface(&dynamic, WebFontFamily::sans, 24, 600, true),
              fontOf(systemSansFamily, 20, 600, true));
    // 13 is below the lowest band edge, so it is enlarged to 15.
    EXPECT_EQ(WebFont::interface(&dynamic, WebFontFamily::display, 13, 400, false),
              fontOf(systemSansFamily, 15, 400));
    // Mono never takes the dynamic-type path and keeps the monospaced face.
    EXPECT_EQ(WebFont::interface(&dynamic, WebFontFamily::mono, 13, 450, false),
              fontOf(faceFamilyName(WebFontFamily::mono), 13, 500));
    // With fixed sizes only face and weight change: 24 stays 24, where text() would give 22, and
    // weight 560 falls in the bucket of 600.
    EXPECT_EQ(WebFont::interface(&macChrome, WebFontFamily::display, 24, 560, true),
              fontOf(systemSansFamily, 24, 600, true));
    EXPECT_EQ(WebFont::interface(&macChrome, WebFontFamily::mono, 12, 700, true),
              fontOf(faceFamilyName(WebFontFamily::mono), 12, 700, true));
}

TEST(NativeChromeTextTest, CardInterface) {
    const WebTextStyle style{WebFontFamily::sans, 14, 20, 550, -0.096};
    // The card variant swaps the family and drops the letter spacing; size, leading and the
    // unbucketed weight 550 stay.
    EXPECT_EQ(cardInterface(style, false), style);
    EXPECT_EQ(cardInterface(style, true), (WebTextStyle{WebFontFamily::system, 14, 20, 550, 0}));
}

TEST(NativeChromeViewTest, NoteContentRestoresTheWebLook) {
    ui::Environment native;
    setNativeChrome(native, macChrome);
    const ui::Placed root = ui::layout(noteContent(ui::EmptyView()), ui::ProposedSize::ideal(), native);
    // The record is cleared for the wrapped content alone, so the outer node still sees it while
    // its child does not.
    EXPECT_NE(nativeChrome(root.environment), nullptr);
    EXPECT_EQ(nativeChrome(root.children[0].environment), nullptr);
}

TEST(NativeChromeViewTest, AccentInkOnlyWhileTheWindowIsActive) {
    const ui::View view = nativeAccentInk(ui::EmptyView(), macChrome);
    ui::Environment active;
    // A default environment counts as active, so the ink is the record's white; the inactive one
    // keeps the foreground it came with.
    EXPECT_EQ(ui::layout(view, ui::ProposedSize::ideal(), active).children[0].environment.foreground,
              (ui::Color{255, 255, 255, 1}));
    ui::Environment inactive;
    inactive.controlActive = false;
    EXPECT_EQ(ui::layout(view, ui::ProposedSize::ideal(), inactive).children[0].environment.foreground,
              inactive.foreground);
}

// Calls the style's body directly, so hover and press are plain arguments here and no pointer is
// involved. The label has a fixed size, which lets the expected rectangles be worked out by hand.
ui::DisplayList borderless(bool hovered, bool pressed, bool enabled) {
    const NativeBorderlessStyle style{macChrome, 6};
    ui::Environment environment;
    environment.isEnabled = enabled;
    const ui::View label = ui::ColorView({10, 20, 30, 1}).frame(40, 10);
    return ui::draw(ui::layout(style.body(label, hovered, pressed), ui::ProposedSize::ideal(), environment));
}

TEST(NativeChromeViewTest, BorderlessButtonFace) {
    // 8 points either side, at least 24 high: a 56 x 24 capsule behind the label.
    const ui::Rect capsule = ui::makeRect(0, 0, 56, 24);
    // The label sits 8 from the left and, 10 high in 24, (24 - 10) / 2 = 7 from the top.
    const ui::Rect label = ui::makeRect(8, 7, 40, 10);
    const ui::Color hover{0, 0, 0, 0.06};
    const ui::Color ink{10, 20, 30, 1};
    // One state and the fills it draws, from back to front, each with rectangle, corner radius and
    // colour.
    struct Case {
        bool hovered, pressed, enabled;
        std::vector<ui::FillCommand> fills;
    };
    // Hover alone tints at 0.6 of the record's hover colour; a press shows it in full with or
    // without hover. The radius 12 is half the height. A disabled button draws no capsule and
    // fades its label to 0.4.
    const Case cases[] = {
        {false, false, true, {{label, 0, ink}}},
        {true, false, true, {{capsule, 12, hover.opacity(0.6)}, {label, 0, ink}}},
        {true, true, true, {{capsule, 12, hover}, {label, 0, ink}}},
        {false, true, true, {{capsule, 12, hover}, {label, 0, ink}}},
        {true, true, false, {{label, 0, ink.opacity(0.4)}}},
    };
    for (const Case& test : cases) {
        std::vector<ui::FillCommand> fills;
        const ui::DisplayList list = borderless(test.hovered, test.pressed, test.enabled);
        for (const ui::DrawCommand& command : list.commands()) {
            // A disabled button draws inside an opacity group. Multiplying the group's opacity
            // into its fills lets both forms be compared as one flat list.
            if (const auto* faded = std::get_if<ui::OpacityCommand>(&command)) {
                for (const ui::DrawCommand& inner : faded->content->commands()) {
                    ui::FillCommand fill = std::get<ui::FillCommand>(inner);
                    fill.color = fill.color.opacity(faded->opacity);
                    fills.push_back(fill);
                }
                continue;
            }
            // std::get throws for another kind of command, so unexpected drawing fails the test
            // instead of being skipped.
            fills.push_back(std::get<ui::FillCommand>(command));
        }
        EXPECT_EQ(fills, test.fills) << test.hovered << test.pressed << test.enabled;
    }
}

// The capsule fills a live borderless button draws, as their alphas.
std::vector<double> capsuleAlphas(const ui::DisplayList& list, const ui::Rect& capsule) {
    std::vector<double> alphas;
    for (const ui::DrawCommand& command : list.commands()) {
        // Matching the exact rectangle leaves out the label's own fill.
        if (const auto* fill = std::get_if<ui::FillCommand>(&command); fill && fill->rect == capsule)
            alphas.push_back(fill->color.alpha);
        std::visit(
            [&](const auto& item) {
                // Commands that carry a nested list are searched as well, whatever their type. The
                // alphas come back as stored, without the opacity of a surrounding group.
                if constexpr (requires { item.content; })
                    for (const double alpha : capsuleAlphas(*item.content, capsule))
                        alphas.push_back(alpha);
            },
            command);
    }
    return alphas;
}

TEST(NativeChromeViewTest, BorderlessButtonTracksItsOwnPointerAndPress) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // Declared before the driver, whose closures refer to it, so it outlives them.
        int clicks = 0;
        ui::ViewDriver driver(
            [&clicks, enabled] {
                const auto button = [&clicks](std::string name) {
                    return ui::Button(
                               name, ui::ColorView({10, 20, 30, 1}).frame(40, 10), [&clicks] { ++clicks; },
                               NativeBorderlessStyle{macChrome, 6})
                        .identifier(name);
                };
                return ui::HStack({button("one"), button("two")}, ui::VerticalAlignment::center, 10)
                    .disabled(!enabled);
            },
            {200, 40});
        const ui::Rect one = driver.frameOf("one");
        const ui::Rect two = driver.frameOf("two");
        EXPECT_EQ(one.size, (ui::Size{56, 24}));
        EXPECT_TRUE(capsuleAlphas(driver.host().draw(), one).empty());
        driver.hover("one");
        // The product is written out because the comparison is exact and 0.036 might round to
        // another double.
        EXPECT_EQ(capsuleAlphas(driver.host().draw(), one),
                  enabled ? std::vector<double>{0.06 * 0.6} : std::vector<double>{});
        // Hover belongs to one button: its neighbour, built from the same style, stays bare.
        EXPECT_TRUE(capsuleAlphas(driver.host().draw(), two).empty());
        driver.pressAt(one.center());
        EXPECT_EQ(capsuleAlphas(driver.host().draw(), one),
                  enabled ? std::vector<double>{0.06} : std::vector<double>{});
        // Press and release inside the same button make one click; a disabled button makes none.
        driver.releaseAt(one.center());
        EXPECT_EQ(clicks, enabled ? 1 : 0);
        // Moving on must clear the first button's tint as well as tint the second.
        driver.hover("two");
        EXPECT_TRUE(capsuleAlphas(driver.host().draw(), one).empty());
        EXPECT_EQ(capsuleAlphas(driver.host().draw(), two).size(), enabled ? 1u : 0u);
    }
}

} // namespace
} // namespace quorin
