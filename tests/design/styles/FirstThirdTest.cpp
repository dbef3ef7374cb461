// The rows of fill steps 1 to 9: account menu, assistant, buttons, cards, dialogs, window
// frame and the first gate screens.
#include "StyleTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing_styles;

namespace {

// Rows of the built style table, from the account menu to the first gate screens, are held to
// their measured values. The opening tests sweep the keys given by firstThirdKeys and check rules
// with listed exceptions; the later ones look up single rows by name and check the values that are
// easy to get wrong. Where two rows should be alike but for a few fields, a test copies one,
// overwrites those fields with the other's and compares the whole, so that a difference elsewhere
// fails.
const RGBA clear{0, 0, 0, 0};
const RGBA ink{24, 24, 27, 1};
const RGBA inkDark{242, 242, 243, 1};

// Picks by byte order between two keys, both included, so a new row that sorts between them joins
// the sweeps by itself. "gates.locked.page" is in, as l comes before p; a key such as "gates.pin"
// would be out, as i comes after a.
std::vector<std::string_view> firstThirdKeys() {
    const auto all = WebStyles::keys();
    std::vector<std::string_view> keys;
    for (auto key : all)
        if (key.compare("acct.caps") >= 0 && key.compare("gates.page") <= 0) keys.push_back(key);
    return keys;
}

// Only the shadow lists of three looks change shape with the appearance; in every other row the
// halves differ in colours alone.
TEST(FirstThird, HalvesDifferOnlyInColoursSaveThreeShadowStacks) {
    // Four keys for three looks, because the danger button has two sizes.
    const std::set<std::string_view> reshaped{"button.danger.md", "button.danger.sm", "frame.content",
                                              "frame.topbar"};
    for (auto key : firstThirdKeys()) {
        const auto& row = rowOf(key);
        // Holds for the reshaped rows too, although the danger button has four shadow layers in
        // light and three in dark; the layers are compared on the next line.
        EXPECT_EQ(withoutColours(row.light), withoutColours(row.dark)) << key;
        // Works both ways: an unlisted row must keep its shadow shape, and a listed one must
        // really change it. A stale entry in the set therefore fails.
        EXPECT_EQ(sameShadowGeometry(row.light, row.dark), !reshaped.contains(key)) << key;
    }
}

TEST(FirstThird, BordersFollowTheTextColourUnlessTheyHaveTheirOwn) {
    // Rows whose border colour is set apart from the text colour. The check below compares two
    // truths, so a row listed here must differ in both halves and an unlisted one in neither.
    const std::set<std::string_view> ownBorder{"ai.aside",
                                               "ai.panel.dock",
                                               "ai.panel.header",
                                               "ai.sources",
                                               "gates.card",
                                               "gates.choice",
                                               "gates.choice.emphasis",
                                               "gates.lib.place",
                                               "gates.lib.place.device",
                                               "gates.lib.place.folder"};
    for (auto key : firstThirdKeys()) {
        const auto& row = rowOf(key);
        for (const auto* half : {&row.light, &row.dark})
            EXPECT_EQ(half->borderColor == half->color, !ownBorder.contains(key)) << key;
    }
}

TEST(FirstThird, EveryRowHasALineHeightAndAKnownWeight) {
    for (auto key : firstThirdKeys()) {
        const auto& row = rowOf(key);
        EXPECT_TRUE(row.light.lineHeight.has_value()) << key;
        EXPECT_TRUE(row.dark.lineHeight.has_value()) << key;
        // Weight and family are read from the light half alone, as the first sweep already
        // compares the halves with their colours taken out.
        EXPECT_TRUE(std::set<double>({400, 500, 550, 600, 700}).contains(row.light.fontWeight)) << key;
        EXPECT_NE(row.light.family, WebFontFamily::system) << key;
    }
}

TEST(FirstThird, DisplayFamilyOnlyInTheTitles) {
    // Collected first and compared as a whole set, so both a title that lost the family and
    // another row that gained it show up.
    std::set<std::string_view> display;
    for (auto key : firstThirdKeys())
        if (rowOf(key).light.family == WebFontFamily::display) display.insert(key);
    EXPECT_EQ(display,
              (std::set<std::string_view>{"ai.intro.title", "card.title", "dialog.title", "gates.card.title",
                                          "gates.lib.title", "gates.locked.title"}));
}

// Account menu and answer block.

TEST(AccountAndAnswer, MenuBlursAndHasThreeLayersWithoutEmptyOnes) {
    const auto& menu = WebStyles::named("acct.menu");
    EXPECT_EQ(menu.light.backdropBlur, 24);
    // Stops the test before the layers are indexed.
    ASSERT_EQ(menu.light.shadows.size(), 3u);
    EXPECT_TRUE(menu.light.shadows[0].inset);
    EXPECT_EQ(menu.light.shadows[0].color, (RGBA{0, 0, 0, 0.12}));
    EXPECT_EQ(menu.dark.shadows[0].color, (RGBA{255, 255, 255, 0.1}));
    // No offset, no blur and a spread of 0.5 make a thin ring around the box; the later layers in
    // a list are often such rings or the wide drop shadow.
    EXPECT_EQ(menu.dark.shadows[2], (ShadowLayer{0, 0, 0, 0.5, {0, 0, 0, 0.6}, false}));
    EXPECT_EQ(menu.light.background, (RGBA{255, 255, 255, 0.82}));
    EXPECT_EQ(menu.dark.background, (RGBA{40, 40, 44, 0.86}));
}

// Empty layers are part of the stored list and hold their places. If they were filtered out, the
// ring at index 4 would move to index 0, and the size check would fail first.
TEST(AccountAndAnswer, AnswerKeepsItsFourEmptyLayersFirst) {
    const auto& answer = WebStyles::named("ai.answer");
    for (const auto* half : {&answer.light, &answer.dark}) {
        ASSERT_EQ(half->shadows.size(), 6u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(isEmptyLayer(half->shadows[i]));
        EXPECT_TRUE(half->shadows[4].inset);
        EXPECT_EQ(half->shadows[4].spread, 1);
    }
    EXPECT_EQ(answer.light.background, (RGBA{255, 255, 255, 0.85}));
    EXPECT_EQ(answer.dark.shadows[5].color, (RGBA{0, 0, 0, 0.4}));
}

TEST(AccountAndAnswer, OddMeasures) {
    const auto& actions = WebStyles::named("ai.answer.actions");
    // Margins may be negative, so code that reads them must not clamp them at 0.
    EXPECT_EQ(actions.light.margin, (WebInsets{8, 0, -4, 0}));
    const auto& cite = WebStyles::named("ai.answer.cite");
    EXPECT_EQ(cite.light.fontSize, 9.52);
    // The line height is optional; one without a value is unequal to a number, so this also checks
    // that it is there.
    EXPECT_EQ(cite.light.lineHeight, 9.52);
    // Three tenths of the font size: 9.52 × 0.3 = 2.856.
    EXPECT_EQ(cite.light.padding, (WebInsets{0, 2.856, 0, 2.856}));
    EXPECT_EQ(cite.light.letterSpacing, 0);
    EXPECT_EQ(WebStyles::named("acct.item.label").light.width, 205.42);
    EXPECT_EQ(WebStyles::named("acct.caps").light.letterSpacing, 0.72);
    EXPECT_EQ(WebStyles::named("acct.place.tile").dark.background, (RGBA{242, 242, 243, 0.07}));
}

TEST(AccountAndAnswer, SecondParagraphDiffersOnlyInY) {
    // A copy, because the test changes it below.
    auto p2 = WebStyles::named("ai.answer.p2");
    const auto& p = WebStyles::named("ai.answer.p");
    // Checked before y is overwritten, as the comparison at the end can no longer see whether the
    // two paragraphs were in different places.
    EXPECT_NE(p2.light.y, p.light.y);
    p2.light.y = p.light.y;
    p2.dark.y = p.dark.y;
    EXPECT_EQ(p2, p);
    EXPECT_EQ(WebStyles::named("ai.answer.strong").light.fontWeight, 700);
}

// Assistant page, dock and launcher.

TEST(AssistantPage, LauncherLooksTheSameInBothAppearances) {
    const auto& fab = WebStyles::named("ai.fab");
    // With the halves equal, the checks that follow need just the light one.
    EXPECT_EQ(fab.light, fab.dark);
    EXPECT_EQ(fab.light.background, (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(fab.light.color, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(fab.light.shadows.size(), 7u);
    // Pins the bottom edge as a sum, so y and height may change together as long as the edge
    // stays.
    EXPECT_EQ(fab.light.y + fab.light.height, 784);
}

TEST(AssistantPage, ComposerInputMeasuredTwiceIsEqual) {
    // Compares whole rows, place included; a change to the data of one key has to be made to the
    // other as well.
    EXPECT_EQ(WebStyles::named("ai.composer.input"), WebStyles::named("ai.chat.composer.input"));
}

TEST(AssistantPage, SendButtonIsTheOnlyTranslucentOne) {
    EXPECT_EQ(WebStyles::named("ai.composer.send").light.opacity, 0.3);
    const auto& composer = WebStyles::named("ai.composer");
    ASSERT_EQ(composer.light.shadows.size(), 5u);
    // An inset layer without offset or blur and with a spread of 1.5 is a ring inside the edge.
    // The dark half keeps its shape, which the first sweep checks, so the next line looks at its
    // colour alone.
    EXPECT_EQ(composer.light.shadows[4], (ShadowLayer{0, 0, 0, 1.5, {11, 11, 12, 0.22}, true}));
    EXPECT_EQ(composer.dark.shadows[4].color, (RGBA{250, 250, 250, 0.22}));
    const auto& intro = WebStyles::named("ai.intro");
    EXPECT_EQ(intro.light.padding.top, 65.6);
    EXPECT_EQ(intro.light.margin, (WebInsets{0, 4, 20, 4}));
    EXPECT_EQ(WebStyles::named("ai.aside").light.borderColor, (RGBA{226, 226, 230, 0.7}));
}

TEST(AssistantPage, IntroTitleAndSuggestions) {
    const auto& title = WebStyles::named("ai.intro.title");
    EXPECT_EQ(title.light.family, WebFontFamily::display);
    EXPECT_EQ(title.light.letterSpacing, -0.288);
    for (const auto* key : {"ai.intro.suggestion", "ai.intro.suggestion2"}) {
        const auto& row = rowOf(key);
        ASSERT_EQ(row.light.shadows.size(), 5u) << key;
        // The white ring is the fifth layer in both rows and belongs to the dark half.
        EXPECT_EQ(row.dark.shadows[4], (ShadowLayer{0, 0, 0, 1, {255, 255, 255, 0.1}, true})) << key;
    }
}

TEST(ConversationList, RingsOfTheActiveRowAndTheNewButton) {
    const auto& active = WebStyles::named("ai.row.active");
    ASSERT_EQ(active.light.shadows.size(), 6u);
    // Two kinds of layer side by side: index 4 is drawn inside the box and index 5 outside, so the
    // flag has to be kept layer by layer.
    EXPECT_TRUE(active.light.shadows[4].inset);
    EXPECT_FALSE(active.light.shadows[5].inset);
    const auto& fresh = WebStyles::named("ai.list.new");
    ASSERT_EQ(fresh.light.shadows.size(), 3u);
    // The last layer keeps its colour in dark while the first changes, so the dark list cannot be
    // made by recolouring the light one evenly.
    EXPECT_EQ(fresh.light.shadows[2].color, fresh.dark.shadows[2].color);
    EXPECT_NE(fresh.light.shadows[0].color, fresh.dark.shadows[0].color);
    EXPECT_EQ(fresh.light.background, (RGBA{255, 255, 255, 0.72}));
    EXPECT_EQ(fresh.dark.background, (RGBA{41, 41, 44, 0.72}));
    // The icon row carries the same text weight and spacing as the button that holds it.
    for (const auto* key : {"ai.list.new", "ai.list.new.icon"}) {
        EXPECT_EQ(rowOf(key).light.fontWeight, 550) << key;
        EXPECT_EQ(rowOf(key).light.letterSpacing, -0.065) << key;
    }
    EXPECT_EQ(WebStyles::named("ai.list.search").light.shadows.size(), 1u);
}

TEST(FloatingPanel, PanelAndItsLines) {
    const auto& panel = WebStyles::named("ai.panel");
    // Blur 24 and the dark layer colours 0.1 white, 0.5 and 0.6 black; the first and last of these
    // are also those of the account menu.
    EXPECT_EQ(panel.light.backdropBlur, 24);
    ASSERT_EQ(panel.dark.shadows.size(), 3u);
    EXPECT_EQ(panel.dark.shadows[0].color, (RGBA{255, 255, 255, 0.1}));
    EXPECT_EQ(panel.dark.shadows[1].color, (RGBA{0, 0, 0, 0.5}));
    EXPECT_EQ(panel.dark.shadows[2].color, (RGBA{0, 0, 0, 0.6}));
    const auto& header = WebStyles::named("ai.panel.header");
    const auto& dock = WebStyles::named("ai.panel.dock");
    // The header stores a border colour although its width is 0, so whether a line is drawn must
    // be decided by the width and not by the colour.
    EXPECT_EQ(header.light.borderWidth, 0);
    EXPECT_EQ(dock.light.borderWidth, 1);
    EXPECT_EQ(header.dark.borderColor, (RGBA{44, 44, 47, 0.7}));
    EXPECT_EQ(dock.dark.borderColor, header.dark.borderColor);
    EXPECT_EQ(dock.light.color, ink);
    EXPECT_EQ(WebStyles::named("ai.panel.suggestion").light.shadows.size(), 5u);
}

TEST(MessageParts, SourcesAndButtons) {
    const auto& sources = WebStyles::named("ai.sources");
    EXPECT_EQ(sources.light.color, ink);
    // Differs from the text colour above, which is why this key is in the list of rows with their
    // own border.
    EXPECT_EQ(sources.light.borderColor, (RGBA{226, 226, 230, 0.7}));
    EXPECT_EQ(sources.light.borderWidth, 1);
    const auto& title = WebStyles::named("ai.sources.title");
    // Six hundredths of the font size on the next line: 11 × 0.06 = 0.66.
    EXPECT_EQ(title.light.letterSpacing, 0.66);
    EXPECT_EQ(title.light.fontSize, 11);
    const auto& number = WebStyles::named("ai.source.n");
    EXPECT_EQ(number.light.fontWeight, 600);
    EXPECT_EQ(number.light.color, (RGBA{86, 86, 94, 1}));
    EXPECT_EQ(number.light.width, 4.94);
}

// Buttons.

struct ButtonCase {
    std::string variant;
    std::string size;
};

class ButtonKeys : public testing::TestWithParam<ButtonCase> {};

// Text style and height are the same for the ten buttons, so they are written once here. Width
// depends on the size alone, and the icon row exists just for the small size.
TEST_P(ButtonKeys, EveryVariantAndSizeHasItsRow) {
    const auto key = "button." + GetParam().variant + "." + GetParam().size;
    const auto* row = WebStyles::find(key);
    // Has to stop the test, because the loop takes addresses through the pointer.
    ASSERT_NE(row, nullptr) << key;
    for (const auto* half : {&row->light, &row->dark}) {
        EXPECT_EQ(half->borderWidth, 0) << key;
        EXPECT_EQ(half->borderColor, half->color) << key;
        EXPECT_EQ(half->fontSize, 13) << key;
        EXPECT_EQ(half->fontWeight, 550) << key;
        EXPECT_EQ(half->lineHeight, 18) << key;
        // The font size times -0.005: 13 × -0.005 = -0.065.
        EXPECT_EQ(half->letterSpacing, -0.065) << key;
        EXPECT_EQ(half->height, 28) << key;
        // The variant has no say in the width; the medium size is 3.61 wider than the small one.
        EXPECT_EQ(half->width, GetParam().size == "md" ? 106.72 : 103.11) << key;
    }
    const auto* icon = WebStyles::find(key + ".icon");
    if (GetParam().size == "sm") {
        ASSERT_NE(icon, nullptr) << key;
        // The icon takes weight and colour from its button but none of its box: padding, radius,
        // gap, fill and shadows are empty.
        EXPECT_EQ(icon->light.padding, WebInsets{});
        EXPECT_EQ(icon->light.radius, 0);
        EXPECT_EQ(icon->light.gap, 0);
        EXPECT_EQ(icon->light.fontWeight, 550);
        EXPECT_EQ(icon->light.color, row->light.color);
        EXPECT_EQ(icon->dark.color, row->dark.color);
        EXPECT_EQ(icon->light.background, clear);
        EXPECT_TRUE(icon->light.shadows.empty());
    } else {
        // A medium icon row must not exist, so adding one to the data means changing this branch.
        EXPECT_EQ(icon, nullptr) << key;
    }
}

// Five variants in two sizes, listed by hand; a new variant is not tested until it is added here.
// The generated names, such as primary_md, use an underscore because GoogleTest does not allow a
// dot.
INSTANTIATE_TEST_SUITE_P(VariantsAndSizes, ButtonKeys,
                         testing::Values(ButtonCase{"primary", "md"}, ButtonCase{"primary", "sm"},
                                         ButtonCase{"secondary", "md"}, ButtonCase{"secondary", "sm"},
                                         ButtonCase{"ghost", "md"}, ButtonCase{"ghost", "sm"},
                                         ButtonCase{"quiet", "md"}, ButtonCase{"quiet", "sm"},
                                         ButtonCase{"danger", "md"}, ButtonCase{"danger", "sm"}),
                         [](const auto& info) { return info.param.variant + "_" + info.param.size; });

TEST(Buttons, DangerFillsWithItsGradientAndLosesALayerInDark) {
    const auto& danger = WebStyles::named("button.danger.md");
    // The fill comes from the gradient, so the background colour is fully transparent; drawing the
    // background alone would leave the button without a fill.
    EXPECT_EQ(danger.light.background, clear);
    EXPECT_EQ(danger.dark.background, clear);
    ASSERT_TRUE(danger.light.gradient.has_value());
    ASSERT_TRUE(danger.dark.gradient.has_value());
    // As in CSS, 180 degrees runs from top to bottom, so the first stop is the upper edge.
    EXPECT_EQ(danger.light.gradient->angle, 180);
    EXPECT_TRUE(std::ranges::equal(danger.light.gradient->stops,
                                   std::vector<RGBA>{{183, 62, 53, 1}, {179, 52, 44, 1}}));
    EXPECT_TRUE(std::ranges::equal(danger.dark.gradient->stops,
                                   std::vector<RGBA>{{255, 143, 133, 1}, {255, 138, 128, 1}}));
    // Four layers against three is what puts the danger keys in the list of reshaped rows at the
    // top.
    EXPECT_EQ(danger.light.shadows.size(), 4u);
    EXPECT_EQ(danger.dark.shadows.size(), 3u);
    EXPECT_EQ(danger.dark.shadows[2], (ShadowLayer{0, 3, 7, -3, {0, 0, 0, 0.21}, false}));
    EXPECT_EQ(danger.dark.color, (RGBA{42, 23, 20, 1}));
}

TEST(Buttons, PrimaryHighlightIsTheSameInBothAppearances) {
    const auto& primary = WebStyles::named("button.primary.md");
    // Layer 0 must be equal in light and dark and layer 1 must not, which rules out treating the
    // stack as one unit.
    EXPECT_EQ(primary.light.shadows[0], primary.dark.shadows[0]);
    // Inset, one point down and without blur, this shows as a light line along the inner top edge.
    EXPECT_EQ(primary.light.shadows[0], (ShadowLayer{0, 1, 0, 0, {255, 255, 255, 0.14}, true}));
    EXPECT_NE(primary.light.shadows[1], primary.dark.shadows[1]);
    EXPECT_EQ(WebStyles::named("button.secondary.sm").dark.shadows[0].color, (RGBA{44, 44, 47, 1}));
}

TEST(Buttons, PressedQuietIconDiffersOnlyInPlaceAndColours) {
    // Copied so that its fields can be overwritten; the resting row is a const reference, so the
    // loop cannot write to the table.
    auto pressed = WebStyles::named("button.quiet.icon.pressed");
    const auto& rest = WebStyles::named("button.quiet.icon");
    // The fill and text colour are pinned here because the loop below erases them from the
    // comparison.
    EXPECT_EQ(pressed.light.background, (RGBA{0, 0, 0, 0.05}));
    EXPECT_EQ(pressed.dark.color, (RGBA{250, 250, 250, 1}));
    for (auto [half, base] : {std::pair{&pressed.light, &rest.light}, std::pair{&pressed.dark, &rest.dark}}) {
        half->y = base->y;
        half->background = base->background;
        half->color = base->color;
        // Reset along with the text colour, since the border colour follows it in this row.
        half->borderColor = base->borderColor;
    }
    EXPECT_EQ(pressed, rest);
}

// Card, chip, dialog and user bubble.

TEST(CardsAndDialogs, EdgeCases) {
    const auto& footer = WebStyles::named("dialog.footer");
    ASSERT_EQ(footer.dark.shadows.size(), 5u);
    EXPECT_TRUE(isEmptyLayer(footer.dark.shadows[3]));
    // The empty layer before it still counts, so the line along the top edge is at index 4.
    EXPECT_EQ(footer.dark.shadows[4], (ShadowLayer{0, 1, 0, 0, {44, 44, 47, 1}, true}));
    // An opacity of 0 is a stored value, not a missing one; the row still has its other measures.
    EXPECT_EQ(WebStyles::named("ai.user.edit").dark.opacity, 0);
    const auto& chip = WebStyles::named("chip");
    EXPECT_EQ(chip.light.height, 25.59);
    EXPECT_EQ(chip.light.padding.left, 10.4);
    EXPECT_EQ(chip.light.lineHeight, 20.15);
    const auto& panel = WebStyles::named("dialog.panel");
    // Blur and background alphas, 24, 0.82 and 0.86, match those of the account menu.
    EXPECT_EQ(panel.light.backdropBlur, 24);
    EXPECT_EQ(panel.light.background.a, 0.82);
    EXPECT_EQ(panel.dark.background.a, 0.86);
    const auto& bubble = WebStyles::named("ai.user.bubble");
    EXPECT_EQ(bubble.dark.background, (RGBA{250, 250, 250, 1}));
    EXPECT_EQ(bubble.dark.color, (RGBA{16, 16, 17, 1}));
    EXPECT_EQ(WebStyles::named("card").dark.shadows[2], (ShadowLayer{0, 4, 12, -6, {0, 0, 0, 0.36}, false}));
}

// Window frame.

TEST(WindowFrame, PageRowsSpanTheReferencePage) {
    // These five rows start at the origin and fill the 1280 by 820 page. The locked page is left
    // out, as it is 402 wide and starts at y -34.
    for (const auto* key :
         {"frame.html", "frame.window", "gates.card.page", "gates.page", "gates.lib.page"}) {
        const auto& row = rowOf(key);
        EXPECT_EQ(row.light.x, 0) << key;
        EXPECT_EQ(row.light.y, 0) << key;
        EXPECT_EQ(row.light.width, 1280) << key;
        EXPECT_EQ(row.light.height, 820) << key;
    }
    const auto& html = WebStyles::named("frame.html");
    EXPECT_EQ(html.light.lineHeight, 24);
    EXPECT_EQ(html.light.letterSpacing, 0);
}

TEST(WindowFrame, TwinsAreEqual) {
    // Two keys, one look: an edit to one of a pair must be repeated in the other.
    EXPECT_EQ(WebStyles::named("frame.sidebar"), WebStyles::named("frame.sidebar.column"));
    EXPECT_EQ(WebStyles::named("frame.tab.off"), WebStyles::named("frame.tab"));
    EXPECT_EQ(WebStyles::named("frame.tab.home.off"), WebStyles::named("frame.tab.home"));
    // Shows that the comparison can tell rows apart, so the equalities above are not empty.
    EXPECT_NE(WebStyles::named("frame.tabs"), WebStyles::named("frame.tab"));
}

TEST(WindowFrame, ContentAndTopBarCastOtherShadowsInDark) {
    for (const auto* key : {"frame.content", "frame.topbar"}) {
        const auto& row = rowOf(key);
        ASSERT_EQ(row.light.shadows.size(), 4u) << key;
        ASSERT_EQ(row.dark.shadows.size(), 4u) << key;
        // Both halves have four layers; the change is in the last one, whose offset, blur and
        // spread go from 12, 32, -12 to 16, 40, -14. A count alone would miss it.
        EXPECT_EQ(row.light.shadows[3], (ShadowLayer{0, 12, 32, -12, {20, 20, 40, 0.14}, false})) << key;
        EXPECT_EQ(row.dark.shadows[3], (ShadowLayer{0, 16, 40, -14, {0, 0, 0, 0.6}, false})) << key;
        EXPECT_EQ(row.light.backdropBlur, 30) << key;
    }
    const auto& content = WebStyles::named("frame.content");
    const auto& main = WebStyles::named("frame.main");
    EXPECT_EQ(main.light.padding.top, 56);
    // The blur of 30 belongs to the content and top bar rows, and the main row has none.
    EXPECT_EQ(main.light.backdropBlur, 0);
    EXPECT_EQ(content.light.radius, 18);
    EXPECT_EQ(WebStyles::named("frame.topbar.divider").dark.background, (RGBA{0, 0, 0, 0.1}));
}

TEST(WindowFrame, ActiveItemDiffersOnlyInPlaceWeightAndColours) {
    // A copy, made equal to the plain item step by step below.
    auto active = WebStyles::named("frame.sidebar.item.active");
    const auto& item = WebStyles::named("frame.sidebar.item");
    // The ink colour at an alpha of 0.9: the fade is in the colour, not in the row's opacity.
    EXPECT_EQ(item.light.color, (RGBA{24, 24, 27, 0.9}));
    EXPECT_EQ(item.dark.color, (RGBA{242, 242, 243, 0.9}));
    EXPECT_EQ(WebStyles::named("frame.sidebar.starred.item").dark.color, (RGBA{242, 242, 243, 0.9}));
    for (auto [half, base] : {std::pair{&active.light, &item.light}, std::pair{&active.dark, &item.dark}}) {
        // Checked before the loop overwrites it; after that the final comparison says nothing
        // about the weight.
        EXPECT_EQ(half->fontWeight, 600);
        half->y = base->y;
        half->fontWeight = base->fontWeight;
        half->color = base->color;
        half->borderColor = base->borderColor;
        half->background = base->background;
    }
    EXPECT_EQ(active, item);
}

TEST(WindowFrame, OpacitiesAndTheKeyCap) {
    // Opacity applies to the whole element and is separate from colour alpha, so 0 hides the row
    // while its measures stay usable.
    EXPECT_EQ(WebStyles::named("frame.tab.close").light.opacity, 0);
    EXPECT_EQ(WebStyles::named("frame.topbar.forward").light.opacity, 0.3);
    for (const auto* key : {"frame.tab.icon", "frame.tab.home.icon", "frame.topbar.new.icon"})
        EXPECT_EQ(rowOf(key).dark.opacity, 0.7) << key;
    const auto& kbd = WebStyles::named("frame.sidebar.search.kbd");
    EXPECT_EQ(kbd.light.lineHeight, 12);
    // Together with the width on the next line the right edge falls on a whole number: 210.97 +
    // 29.03 = 240.
    EXPECT_EQ(kbd.light.x, 210.97);
    EXPECT_EQ(kbd.light.width, 29.03);
    EXPECT_EQ(kbd.dark.shadows[1], (ShadowLayer{0, 1, 0, 0, {62, 62, 67, 1}, false}));
}

// Gates.

TEST(Gates, EveryKeyAChoiceFormsIsPresent) {
    // Keys are joined from a base and a suffix, giving 2 × 4 = 8 lookups; the empty suffix stands
    // for the row itself. Renaming a suffix in the data breaks such joined keys without an error
    // from the compiler.
    for (std::string base : {"gates.choice", "gates.choice.emphasis"})
        for (const auto* suffix : {"", ".tile", ".chevron", ".title"})
            EXPECT_NE(WebStyles::find(base + suffix), nullptr) << base << suffix;
    EXPECT_NE(WebStyles::find("gates.choice.emphasis.detail"), nullptr);
    EXPECT_NE(WebStyles::find("gates.lib.place.detail"), nullptr);
}

TEST(Gates, CardsAndChoices) {
    const auto& card = WebStyles::named("gates.card");
    ASSERT_EQ(card.light.shadows.size(), 6u);
    // The list begins with an empty layer, so the drop shadow checked next is at index 5 of six.
    EXPECT_TRUE(isEmptyLayer(card.light.shadows[0]));
    EXPECT_EQ(card.dark.shadows[5], (ShadowLayer{0, 12, 40, -24, {24, 32, 28, 0.35}, false}));
    const auto& emphasis = WebStyles::named("gates.choice.emphasis");
    // The border is one point wide but transparent, so it takes up room without being seen;
    // dropping it would change the layout of the box.
    EXPECT_EQ(emphasis.light.borderWidth, 1);
    EXPECT_EQ(emphasis.light.borderColor, clear);
    EXPECT_EQ(emphasis.dark.borderColor, clear);
    EXPECT_EQ(WebStyles::named("gates.choice").dark.borderColor, (RGBA{44, 44, 47, 1}));
    // The detail text fades to 0.8 in the emphasised choice and stays at 1 in the plain one, while
    // the chevrons below have 0.6 in both.
    EXPECT_EQ(WebStyles::named("gates.choice.emphasis.detail").light.opacity, 0.8);
    EXPECT_EQ(WebStyles::named("gates.choice.detail").light.opacity, 1);
    EXPECT_EQ(WebStyles::named("gates.choice.chevron").light.opacity, 0.6);
    EXPECT_EQ(WebStyles::named("gates.choice.emphasis.chevron").dark.opacity, 0.6);
    EXPECT_EQ(WebStyles::named("gates.choice.emphasis.tile").dark.background, (RGBA{16, 16, 17, 0.14}));
    EXPECT_EQ(WebStyles::named("gates.choice.tile").light.background, (RGBA{24, 24, 27, 0.06}));
}

TEST(Gates, LibraryPlacesDifferOnlyInY) {
    EXPECT_EQ(WebStyles::named("gates.lib.places"), WebStyles::named("gates.lib.group"));
    const auto& top = WebStyles::named("gates.lib.place");
    for (const auto* key : {"gates.lib.place.folder", "gates.lib.place.device"}) {
        // A copy, so that y can be set to that of the first place without touching the table.
        auto place = rowOf(key);
        // Both rows must lie below the first; their order among themselves is not checked.
        EXPECT_GT(place.light.y, top.light.y) << key;
        place.light.y = top.light.y;
        place.dark.y = top.dark.y;
        EXPECT_EQ(place, top) << key;
    }
}

TEST(Gates, LockedPage) {
    const auto& page = WebStyles::named("gates.locked.page");
    // The row starts above the origin, so a negative y must be accepted.
    EXPECT_EQ(page.light.y, -34);
    EXPECT_EQ(page.light.width, 402);
    EXPECT_EQ(page.light.height, 606.88);
    const auto& input = WebStyles::named("gates.locked.input");
    ASSERT_EQ(input.light.shadows.size(), 2u);
    // The same 1.5 ring as on the composer, but outside the edge and with a lower alpha, 0.165
    // against 0.22.
    EXPECT_EQ(input.light.shadows[1], (ShadowLayer{0, 0, 0, 1.5, {11, 11, 12, 0.165}, false}));
    EXPECT_EQ(input.dark.shadows[1].color, (RGBA{250, 250, 250, 0.165}));
    const auto& unlock = WebStyles::named("gates.locked.unlock");
    ASSERT_EQ(unlock.light.shadows.size(), 3u);
    EXPECT_TRUE(unlock.light.shadows[0].inset);
    // Compares length and layers, so this button needs one shadow list for both appearances.
    EXPECT_TRUE(std::ranges::equal(unlock.light.shadows, unlock.dark.shadows));
    EXPECT_EQ(WebStyles::named("gates.locked.where").light.fontWeight, 500);
    // Radii differ by tile: 14 on the locked page and 8 in the library list, so neither can stand
    // in for the other.
    EXPECT_EQ(WebStyles::named("gates.locked.tile").light.radius, 14);
    EXPECT_EQ(WebStyles::named("gates.locked.tile").dark.background, (RGBA{242, 242, 243, 0.06}));
    EXPECT_EQ(WebStyles::named("gates.lib.place.tile").light.radius, 8);
}

} // namespace
