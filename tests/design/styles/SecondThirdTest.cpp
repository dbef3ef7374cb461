// The rows of fill steps 10 to 24 of the web style table: gate, input, menu, dialog, help,
// palette, review, note, note-tools and phone-width styles.
#include "design/styles/WebStyles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorin {
namespace {

using Keys = std::vector<std::string>;
using Fields = std::vector<std::string>;

// Turns a missing row into an exception that carries the key, so a misspelt or deleted key fails
// the test by name instead of through a null pointer. The light and dark helpers below both go
// through it, and callers hold on to the reference, so it must refer to the table's own row and
// not to a copy.
const WebStylePair& pair(std::string_view key) {
    const auto* found = WebStyles::find(key);
    if (found == nullptr) throw std::out_of_range("no style row " + std::string(key));
    return *found;
}

const WebComputedStyle& light(std::string_view key) {
    return pair(key).light;
}

const WebComputedStyle& dark(std::string_view key) {
    return pair(key).dark;
}

// This third's keys, in table order.
std::span<const std::string_view> thirdKeys() {
    // Both ends are found by binary search, so this works only while the table's keys are sorted
    // in string_view order. The upper bound lies one past the last key, which keeps that key in
    // the range: entries 226 to 600 give 600 - 226 + 1 = 375 keys.
    const auto all = WebStyles::keys();
    const auto first = std::lower_bound(all.begin(), all.end(), std::string_view("gates.ready.buttons"));
    const auto last =
        std::upper_bound(all.begin(), all.end(), std::string_view("phone.vault.health.section"));
    return {first, static_cast<std::size_t>(last - first)};
}

// Keeps the table order and copies each key into its own string. The match is on raw text, not on
// dotted parts: "phone.ai.source" also takes in "phone.ai.sources.title", while a prefix that ends
// in a dot leaves out the row named by the prefix itself. No match gives an empty list, so callers
// check the size before they loop.
Keys thirdKeysStartingWith(std::string_view prefix) {
    Keys found;
    for (const auto key : thirdKeys())
        if (key.starts_with(prefix)) found.emplace_back(key);
    return found;
}

// A layer counts as empty only when it equals a default-built one as a whole. Zero offsets and
// blur with a colour of its own are not enough.
bool isEmptyLayer(const ShadowLayer& layer) {
    return layer == ShadowLayer{};
}

// Counts only the unbroken run at the front, so an empty layer after the first real one is not
// included. A list without layers gives 0, and a list of nothing but empty layers gives its full
// size. The result is also the index of the first real layer, which is why many tests below read
// shadows[4].
std::size_t leadingEmptyLayers(std::span<const ShadowLayer> layers) {
    return static_cast<std::size_t>(std::ranges::find_if_not(layers, isEmptyLayer) - layers.begin());
}

// Chooses between a full comparison and one of shape alone. Light and dark halves are expected to
// differ in colour, so comparing them with each other needs ignore, while comparing two rows
// within the same half uses compare.
enum class Colours { compare, ignore };

// Lists of different length are unequal whatever the colour mode, so a light half with four layers
// and a dark half with three still differ under ignore. The inset flag counts as shape and is
// compared in both modes.
bool sameLayers(std::span<const ShadowLayer> a, std::span<const ShadowLayer> b, Colours colours) {
    return std::ranges::equal(a, b, [colours](const ShadowLayer& p, const ShadowLayer& q) {
        return p.x == q.x && p.y == q.y && p.blur == q.blur && p.spread == q.spread && p.inset == q.inset &&
               (colours == Colours::ignore || p.color == q.color);
    });
}

// Two absent gradients are the same, and one absent gradient is a difference. The early returns
// also guard the dereferences that follow. Under ignore only the angle and the number of stops
// count.
bool sameGradient(const std::optional<WebGradient>& a, const std::optional<WebGradient>& b, Colours colours) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (colours == Colours::compare) return *a == *b;
    return a->angle == b->angle && a->stops.size() == b->stops.size();
}

// The names of the fields in which two styles differ, in field order.
Fields differingFields(const WebComputedStyle& a, const WebComputedStyle& b,
                       Colours colours = Colours::compare) {
    // Names are added in the order of the checks below, and the tests compare whole lists, so an
    // expected list must follow the same order: "background" before "shadows", "borderColor"
    // before "color". A field added to the style needs a check here as well, or differences in it
    // go unnoticed.
    Fields out;
    const auto check = [&out](const char* name, bool same) {
        if (!same) out.emplace_back(name);
    };
    const bool withColours = colours == Colours::compare;
    check("x", a.x == b.x);
    check("y", a.y == b.y);
    check("width", a.width == b.width);
    check("height", a.height == b.height);
    check("padding", a.padding == b.padding);
    check("margin", a.margin == b.margin);
    check("radius", a.radius == b.radius);
    // The three plain colours pass unconditionally when colours are ignored, whereas gradient and
    // shadows are still compared for their shape.
    check("background", !withColours || a.background == b.background);
    check("gradient", sameGradient(a.gradient, b.gradient, colours));
    check("shadows", sameLayers(a.shadows, b.shadows, colours));
    check("borderWidth", a.borderWidth == b.borderWidth);
    check("borderColor", !withColours || a.borderColor == b.borderColor);
    check("color", !withColours || a.color == b.color);
    // Opacity is compared in both modes, although the alpha inside a colour is skipped together
    // with that colour under ignore.
    check("opacity", a.opacity == b.opacity);
    check("family", a.family == b.family);
    check("fontSize", a.fontSize == b.fontSize);
    check("fontWeight", a.fontWeight == b.fontWeight);
    check("lineHeight", a.lineHeight == b.lineHeight);
    check("letterSpacing", a.letterSpacing == b.letterSpacing);
    check("gap", a.gap == b.gap);
    check("backdropBlur", a.backdropBlur == b.backdropBlur);
    return out;
}

// Compares two rows once in the light half and once in the dark, and expects the same field names
// from both. One assertion on the returned light list therefore speaks for both halves. A mismatch
// is recorded with the two keys, and the test carries on with the light list.
Fields differingInBothHalves(std::string_view a, std::string_view b) {
    const auto lightFields = differingFields(light(a), light(b));
    EXPECT_EQ(lightFields, differingFields(dark(a), dark(b))) << a << " against " << b;
    return lightFields;
}

// The arguments follow the order of a CSS box-shadow: x offset, y offset, blur, spread. With inset
// left out the layer falls outside the box. For example, layer(0, 0, 0, 1, c) is a ring one pixel
// wide, because only the spread is not zero.
ShadowLayer layer(double x, double y, double blur, double spread, RGBA color, bool inset = false) {
    return {x, y, blur, spread, color, inset};
}

} // namespace

// Pins absolute positions in the whole table, so a row added or removed anywhere ahead of one of
// these keys shifts the numbers here, even if it belongs to another part of the table.
TEST(SecondThirdTable, EntriesSitAtTheirPlacesInTheWholeTable) {
    const auto all = WebStyles::keys();
    const auto entry = [&all](std::string_view key) {
        // Positions count from 1, hence the added one. The search needs sorted keys, and for an
        // absent key it would give the place where that key would be inserted.
        return static_cast<std::size_t>(std::ranges::lower_bound(all, key) - all.begin()) + 1;
    };
    EXPECT_EQ(entry("gates.ready.buttons"), 226u);
    EXPECT_EQ(entry("more.review.empty"), 321u);
    EXPECT_EQ(entry("notes.ask"), 336u);
    EXPECT_EQ(entry("notes.folder.age"), 369u);
    EXPECT_EQ(entry("notes.list"), 404u);
    EXPECT_EQ(entry("phone.catchup.icon"), 524u);
    EXPECT_EQ(entry("phone.vault.content"), 565u);
    EXPECT_EQ(entry("phone.vault.health.section"), 600u);
}

TEST(SecondThirdTable, EveryRowHasALineHeightAndMostCarryTheBaseText) {
    std::size_t base = 0;
    for (const auto key : thirdKeys()) {
        const auto& row = pair(key);
        // The line height is optional, so this asks whether a value is present in each half, not
        // what the value is.
        EXPECT_TRUE(row.light.lineHeight && row.dark.lineHeight) << key;
        // The base text is 16 pixels at weight 400. Its line height is 1.55 times that (24.8) and
        // its letter spacing -0.006 times (-0.096). The stored decimals are compared exactly, so a
        // value rounded differently would drop out of the count.
        const auto isBase = [](const WebComputedStyle& s) {
            return s.family == WebFontFamily::sans && s.fontSize == 16 && s.fontWeight == 400 &&
                   s.lineHeight == 24.8 && s.letterSpacing == -0.096;
        };
        // A row counts only if both halves carry the base text, so changing the font of a single
        // half lowers the total. The total is 164 of the 375 rows in this range.
        if (isBase(row.light) && isBase(row.dark)) ++base;
    }
    EXPECT_EQ(base, 164u);
}

// Colours are ignored here, so a row lands in the set only for a difference in frame, text
// metrics, opacity or the shape of its shadows or gradient. Both directions are covered: a new
// difference adds a key to the set, and one that disappears removes it.
TEST(SecondThirdTable, HalvesDifferBeyondColoursOnlyWhereMeasuredSo) {
    std::set<std::string> differing;
    for (const auto key : thirdKeys())
        if (!differingFields(light(key), dark(key), Colours::ignore).empty()) differing.emplace(key);
    const std::set<std::string> expected = {
        "more.help.card",    "more.help.card2",        "more.help.card3",          "more.help.table",
        "more.toast",        "notes.compact.link",     "notes.folder.age",         "notes.list",
        "phone.ai.composer", "phone.vault.files.card", "phone.vault.files.folder", "phone.vault.gate.card",
    };
    EXPECT_EQ(differing, expected);
    EXPECT_EQ(differingFields(light("notes.folder.age"), dark("notes.folder.age"), Colours::ignore),
              (Fields{"x", "width"}));
    // Apart from the folder age, the shadow list is the only thing that differs. In most of these
    // rows the light half has one layer more than the dark. In phone.ai.composer both halves have
    // six layers, and the ring's spread changes from 0.5 to 1.
    for (const auto& key : expected) {
        if (key == "notes.folder.age") continue;
        EXPECT_EQ(differingFields(light(key), dark(key), Colours::ignore), Fields{"shadows"}) << key;
    }
}

// Rows in one group share a light list and a dark list, but those two lists need not match each
// other. A change to one row's shadows therefore has to be made in its whole group.
TEST(SecondThirdTable, RecurringShadowListsAreTheSameInEveryNamedRow) {
    const Keys groups[] = {
        {"more.help.card", "more.help.card2", "more.help.card3", "more.help.table", "notes.list",
         "phone.vault.files.card", "phone.vault.files.folder", "phone.vault.gate.card"},
        {"gates.ready.open", "more.help.support.button", "more.prompt.submit", "notes.index.newFolder",
         "phone.vault.files.upload", "phone.vault.gate.unlock", "phone.vault.header.lock"},
        {"more.palette.filter", "notes.index.seg", "notes.toolbar.seg", "notetools.tabs",
         "phone.ai.answer.cite", "phone.vault.files.seg"},
        {"gates.signin.email", "gates.signin.google", "more.prompt.cancel", "phone.vault.files.button",
         "phone.vault.header.more"},
        {"more.prompt.input", "notes.index.search", "notes.toolbar.select", "notetools.find.field",
         "phone.vault.gate.input"},
        {"notes.index.seg.on", "notes.toolbar.seg.on", "notetools.tab.active", "phone.vault.files.seg.on"},
    };
    for (const auto& group : groups) {
        // The first key of each group serves as the reference for the others, so a failure under
        // every other key of a group points to the first row.
        const auto& first = pair(group.front());
        for (const auto& key : group) {
            EXPECT_TRUE(sameLayers(light(key).shadows, first.light.shadows, Colours::compare)) << key;
            EXPECT_TRUE(sameLayers(dark(key).shadows, first.dark.shadows, Colours::compare)) << key;
        }
    }
    // The light card has an inset highlight at the top edge, a one-pixel ring, a tight shadow with
    // blur 2 and a deep one pulled in by a spread of -14. The dark card leaves out the tight one,
    // so the deep shadow moves from index 3 to index 2.
    const ShadowLayer cardLight[] = {layer(0, 1, 0, 0, {255, 255, 255, 0.9}, true),
                                     layer(0, 0, 0, 1, {0, 0, 0, 0.06}), layer(0, 1, 2, 0, {0, 0, 0, 0.05}),
                                     layer(0, 14, 32, -14, {0, 0, 0, 0.18})};
    const ShadowLayer cardDark[] = {layer(0, 1, 0, 0, {255, 255, 255, 0.05}, true),
                                    layer(0, 0, 0, 1, {255, 255, 255, 0.07}),
                                    layer(0, 14, 32, -14, {0, 0, 0, 0.7})};
    EXPECT_TRUE(std::ranges::equal(light("more.help.card").shadows, cardLight));
    EXPECT_TRUE(std::ranges::equal(dark("more.help.card").shadows, cardDark));
    // One list is checked against both halves, because this raised button keeps its shadow when
    // the scheme changes. Together with the group check above it covers the other rows of that
    // group too.
    const ShadowLayer accent[] = {layer(0, 1, 0, 0, {255, 255, 255, 0.14}, true),
                                  layer(0, 1, 2, 0, {0, 0, 0, 0.12}), layer(0, 4, 12, -4, {0, 0, 0, 0.25})};
    EXPECT_TRUE(std::ranges::equal(light("gates.ready.open").shadows, accent));
    EXPECT_TRUE(std::ranges::equal(dark("gates.ready.open").shadows, accent));
}

// Each longer key begins with the text of another key. Finding a different width shows that the
// lookup matched the whole key and did not fall back to the shorter one.
TEST(GateStyles, ExtendedKeysAreEntriesOfTheirOwn) {
    const std::pair<const char*, const char*> extended[] = {
        {"gates.ready.card", "gates.ready.card.detail"},
        {"gates.ready.card", "gates.ready.card.tile"},
        {"gates.ready.card", "gates.ready.card.title"},
        {"gates.ready.switch", "gates.ready.switch.thumb"},
        {"gates.signin.apple", "gates.signin.apple.icon"},
        {"gates.signin.google", "gates.signin.google.icon"},
    };
    for (const auto& [base, longer] : extended) {
        const auto fields = differingInBothHalves(base, longer);
        EXPECT_NE(std::ranges::find(fields, "width"), fields.end()) << longer;
    }
}

TEST(GateStyles, SignInChoicesAndShadows) {
    // Only place and gap separate the two buttons, in both halves, so the shadow values read from
    // the google row below hold for the email row as well.
    EXPECT_EQ(differingInBothHalves("gates.signin.email", "gates.signin.google"), (Fields{"y", "gap"}));
    EXPECT_EQ(light("gates.signin.email").gap, 7.2);
    EXPECT_EQ(light("gates.signin.google").gap, 10);
    // The first two layers change only in strength between the halves, 0.6 to 0.08 and 0.06 to
    // 0.4, as far as their alpha is checked here. The third is the same layer in both.
    const auto& google = pair("gates.signin.google");
    EXPECT_EQ(google.light.shadows[0].color.a, 0.6);
    EXPECT_EQ(google.light.shadows[1].color.a, 0.06);
    EXPECT_EQ(google.dark.shadows[0].color.a, 0.08);
    EXPECT_EQ(google.dark.shadows[1].color.a, 0.4);
    EXPECT_EQ(google.light.shadows[2], google.dark.shadows[2]);

    // Fill and text swap black and white between the halves. The icon has a row of its own, so its
    // colour has to be switched along with the button's: black in the dark half, where the fill is
    // white.
    const auto& apple = WebStyles::named("gates.signin.apple");
    EXPECT_EQ(apple.light.background, (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(apple.light.color, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(apple.dark.background, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(apple.dark.color, (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(dark("gates.signin.apple.icon").color, (RGBA{0, 0, 0, 1}));

    // The sizes include four empty layers at the front, which leaves one real layer for the thumb
    // (5 - 4) and two for the card (6 - 4). Code that reads these lists by index must not strip
    // the empty ones.
    for (const auto& [key, size] :
         {std::pair{"gates.ready.switch.thumb", 5u}, std::pair{"gates.signin.card", 6u}}) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_EQ(half->shadows.size(), size) << key;
            EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u) << key;
        }
    }
    EXPECT_EQ(light("gates.ready.open").shadows.back().spread, -4);
    EXPECT_EQ(dark("gates.signin.card").shadows.back().spread, -24);
    // Index 4 is the first layer after the empty run.
    EXPECT_EQ(dark("gates.signin.card").shadows[4], layer(0, 1, 0, 0, {44, 44, 47, 1}));
}

TEST(MenuAndDialogStyles, ItemVariantsDifferOnlyWhereNamed) {
    // The variants sit on different lines of the menu, so y is expected in both lists. Anything
    // beyond the named fields, such as padding or font, must stay equal to the plain item.
    EXPECT_EQ(differingInBothHalves("menu.item", "menu.item.danger"), (Fields{"y", "borderColor", "color"}));
    EXPECT_EQ(differingInBothHalves("menu.item", "menu.item.highlighted"),
              (Fields{"y", "background", "borderColor", "color"}));
    EXPECT_EQ(dark("menu.item.danger").color, (RGBA{255, 138, 128, 1}));
    EXPECT_EQ(light("menu.item.highlighted").background, (RGBA{24, 24, 27, 0.09}));
    // Letter spacings are stored as absolute lengths, not as fractions of the font size. The
    // heading and the shortcut are spaced out, while the item keeps the slightly negative base
    // value.
    EXPECT_EQ(light("menu.heading").letterSpacing, 0.72);
    EXPECT_EQ(light("menu.item.shortcut").letterSpacing, 0.26);
    EXPECT_EQ(light("menu.item").letterSpacing, -0.096);
}

TEST(MenuAndDialogStyles, TranslucentPanelsAndTheirRings) {
    for (const auto* key : {"menu.panel", "more.dialog.sm"}) {
        // The panels combine a fill that is not fully opaque with a backdrop blur of 24. Both
        // values are needed for the effect: without the alpha the blur would be hidden behind the
        // fill.
        EXPECT_EQ(light(key).background, (RGBA{255, 255, 255, 0.82})) << key;
        EXPECT_EQ(dark(key).background, (RGBA{40, 40, 44, 0.86})) << key;
        EXPECT_EQ(light(key).backdropBlur, 24) << key;
        EXPECT_EQ(dark(key).backdropBlur, 24) << key;
        // The first layer is a half-pixel ring drawn inside the box and the rest fall outside it.
        // Order matters, since front and subspan(1) split the list there, and both need at least
        // one layer to be present.
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_TRUE(half->shadows.front().inset) << key;
            EXPECT_EQ(half->shadows.front().spread, 0.5) << key;
            EXPECT_TRUE(std::ranges::none_of(half->shadows.subspan(1), &ShadowLayer::inset)) << key;
        }
    }
    // The input is sunk and the key cap raised. Both conditions also hold for a list without
    // layers, so these lines settle the kind of layer and not the number.
    EXPECT_TRUE(std::ranges::all_of(light("input").shadows, &ShadowLayer::inset));
    EXPECT_TRUE(std::ranges::none_of(light("kbd").shadows, &ShadowLayer::inset));
    EXPECT_EQ(light("kbd").y, 1159.59);
    EXPECT_EQ(light("more.dialog.sm").margin, (WebInsets{56, 448, 574, 448}));
}

// Each comparison names the complete set of differences, so a style change made to one of the two
// rows and not to the other fails here. The third card may differ in height too, and the table's
// header and body cells in width.
TEST(HelpStyles, TwinsDifferOnlyInTheirPlace) {
    EXPECT_EQ(differingInBothHalves("more.help.row", "more.help.row.last"), Fields{"y"});
    EXPECT_EQ(differingInBothHalves("more.help.card", "more.help.card2"), Fields{"x"});
    EXPECT_EQ(differingInBothHalves("more.help.card", "more.help.card3"), (Fields{"y", "height"}));
    EXPECT_EQ(differingInBothHalves("more.help.th", "more.help.td"), (Fields{"x", "width"}));
}

TEST(HelpStyles, ShadowsBordersAndFractions) {
    // Four layers against three is what puts these keys into the set of rows whose halves differ
    // beyond colour.
    for (const auto* key : {"more.help.card", "more.help.card2", "more.help.card3", "more.help.table"}) {
        EXPECT_EQ(light(key).shadows.size(), 4u) << key;
        EXPECT_EQ(dark(key).shadows.size(), 3u) << key;
        EXPECT_EQ(light(key).shadows.back().spread, -14) << key;
    }
    // The border has no width in the light half, yet its colour is stored and is not simply the
    // text colour. Drawing code must go by the width, since a colour alone does not mean that
    // there is a line.
    for (const auto* key : {"more.help.row", "more.help.row.last"}) {
        EXPECT_EQ(light(key).borderWidth, 0) << key;
        EXPECT_EQ(light(key).borderColor, (RGBA{226, 226, 230, 1})) << key;
        EXPECT_EQ(dark(key).borderColor, (RGBA{44, 44, 47, 1})) << key;
        EXPECT_NE(light(key).borderColor, light(key).color) << key;
    }
    // The shadow stays the same while fill and text turn round: a near-black fill in the light
    // half, a near-white fill with near-black text in the dark.
    const auto& button = pair("more.help.support.button");
    EXPECT_TRUE(sameLayers(button.light.shadows, button.dark.shadows, Colours::compare));
    EXPECT_EQ(button.light.background, (RGBA{31, 31, 34, 1}));
    EXPECT_EQ(button.dark.background, (RGBA{242, 242, 243, 1}));
    EXPECT_EQ(button.dark.color, (RGBA{16, 16, 17, 1}));
    // Packing the frame into arrays compares its four numbers in one assertion. The fractions are
    // expected exactly, not rounded to whole pixels.
    const auto& link = light("more.help.link");
    EXPECT_EQ((std::array{link.x, link.y, link.width, link.height}),
              (std::array{569.54, 129.03, 114.29, 19.52}));
    EXPECT_EQ(light("more.help.kbd").padding.left, 4.8);
}

TEST(PaletteAndPromptStyles, ListsKeepTheirEmptyLayers) {
    // Four of the five layers are empty, so each of these rows draws a single line or edge, and it
    // sits at index 4.
    for (const auto* key : {"more.palette.bar", "more.palette.filters", "more.palette.option.on"}) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_EQ(half->shadows.size(), 5u) << key;
            EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u) << key;
        }
    }
    // An inset layer moved up by one pixel without blur shows as a hairline along the inside of
    // the bottom edge.
    EXPECT_EQ(light("more.palette.bar").shadows[4], layer(0, -1, 0, 0, {226, 226, 230, 1}, true));
}

TEST(PaletteAndPromptStyles, TranslucencyIsStoredInAlphaOrInOpacity) {
    // The two kinds of translucency are kept apart. Alpha in the background thins only the fill,
    // while opacity fades the whole element with its text and shadows. Folding one into the other
    // would change how the row looks.
    EXPECT_EQ(light("more.palette").background.a, 0.82);
    EXPECT_EQ(dark("more.palette").background.a, 0.86);
    EXPECT_EQ(light("more.palette").opacity, 1);
    EXPECT_EQ(light("more.prompt.cancel").background, (RGBA{255, 255, 255, 0.72}));
    EXPECT_EQ(dark("more.prompt.cancel").background, (RGBA{41, 41, 44, 0.72}));
    EXPECT_EQ(light("more.prompt.cancel").opacity, 1);
    // Here the text colour stays fully opaque and the fading is held in opacity alone, with the
    // same factor in both halves.
    for (const auto& [key, opacity] :
         {std::pair{"more.prompt.submit", 0.4}, std::pair{"more.palette.filter.chevron", 0.6}}) {
        EXPECT_EQ(light(key).opacity, opacity) << key;
        EXPECT_EQ(dark(key).opacity, opacity) << key;
        EXPECT_EQ(light(key).color.a, 1) << key;
    }
}

TEST(PaletteAndPromptStyles, NearTwinsOfTheHelpPage) {
    // Shared styles are pinned across two screens, so restyling the key cap on one of them has to
    // be repeated on the other.
    EXPECT_EQ(differingInBothHalves("more.palette.esc", "more.help.kbd"), (Fields{"x", "y", "width"}));
    // The prompt's button matches the help button in fill, text and shadows. Its opacity differs
    // because this row is stored at 0.4.
    EXPECT_EQ(differingInBothHalves("more.prompt.submit", "more.help.support.button"),
              (Fields{"x", "y", "width", "margin", "opacity"}));
    EXPECT_EQ(light("more.palette").margin, (WebInsets{98.391, 320, 361.609, 320}));
    EXPECT_EQ(light("more.palette.place").margin.left, 268.297);
    // The palette has two half-pixel rings, at index 0 and index 2, so looking for a ring by its
    // spread alone finds more than one layer.
    EXPECT_EQ(light("more.palette").shadows[0].spread, 0.5);
    EXPECT_EQ(light("more.palette").shadows[2].spread, 0.5);
}

TEST(ReviewAndToastStyles, ToastShadowAndTranslucency) {
    const auto& toast = pair("more.toast");
    // These stop the test on a wrong size, because the lines below index up to 7 in the light list
    // and 6 in the dark one, and reading past the end would be undefined.
    ASSERT_EQ(toast.light.shadows.size(), 8u);
    ASSERT_EQ(toast.dark.shadows.size(), 7u);
    EXPECT_EQ(leadingEmptyLayers(toast.light.shadows), 4u);
    EXPECT_EQ(leadingEmptyLayers(toast.dark.shadows), 4u);
    EXPECT_EQ(toast.light.shadows[4], layer(0, 1, 0, 0, {255, 255, 255, 0.9}, true));
    EXPECT_EQ(toast.dark.shadows[4], layer(0, 1, 0, 0, {255, 240, 230, 0.07}, true));
    EXPECT_EQ(toast.light.shadows[6].spread, -2);
    // The deep shadow is the last layer in each half, at index 7 in the light list and 6 in the
    // dark, since the dark half has one layer fewer (4 empty + 3 against 4 empty + 4). Its
    // offsets, blur and spread agree, and only the colour changes.
    EXPECT_EQ(toast.light.shadows[7], layer(0, 24, 48, -12, {74, 47, 44, 0.28}));
    EXPECT_EQ(toast.dark.shadows[6], layer(0, 24, 48, -12, {0, 0, 0, 0.7}));

    EXPECT_EQ(light("more.review.select.chevron").opacity, 0.6);
    EXPECT_EQ(light("more.toast.close").opacity, 0.7);
    // The close button is faded through opacity with an opaque colour. The empty tile below does
    // the reverse, with opacity 1 and a faint alpha in its fill.
    EXPECT_EQ(light("more.toast.close").color.a, 1);
    EXPECT_EQ(light("more.review.empty.tile").opacity, 1);
    EXPECT_EQ(light("more.review.empty.tile").background, (RGBA{0, 0, 0, 0.05}));
    EXPECT_EQ(dark("more.review.empty.tile").background, (RGBA{255, 255, 255, 0.06}));
    EXPECT_EQ(light("more.review.empty").height, 303);
}

TEST(NoteCardStyles, EntriesOnOneFrameKeepTheirOwnStyles) {
    // Several rows can describe one and the same frame on the page. Since x, y, width, height and
    // radius are missing from these lists, the rows must be moved and resized together.
    EXPECT_EQ(differingInBothHalves("notes.card.sheet", "notes.card.edge"),
              (Fields{"background", "shadows"}));
    EXPECT_EQ(differingInBothHalves("notes.card.menu", "notes.card.menu.button"),
              (Fields{"background", "shadows", "borderColor", "color"}));
    // This check is looser than the ones above. It rules out differences in frame and radius,
    // leaves any other field free, and looks at the light half only.
    for (const auto* key : {"notes.compact.edge", "notes.compact.link"}) {
        const auto fields = differingFields(light("notes.compact.card"), light(key));
        EXPECT_TRUE(std::ranges::none_of(fields, [](const std::string& f) {
            return f == "x" || f == "y" || f == "width" || f == "height" || f == "radius";
        })) << key;
    }
    // Whole rows are compared here, colours of both halves included, so the two empty screens must
    // share one icon style. Their titles and bodies may differ only in horizontal place and width.
    EXPECT_EQ(WebStyles::named("notes.empty.icon"), WebStyles::named("more.review.empty.tile"));
    EXPECT_EQ(differingInBothHalves("notes.empty.title", "more.review.empty.title"), (Fields{"x", "width"}));
    EXPECT_EQ(differingInBothHalves("notes.empty.body", "more.review.empty.body"), (Fields{"x", "width"}));
    // Equality of the complete halves means that this button ignores the scheme altogether,
    // colours included.
    EXPECT_EQ(light("notes.ask"), dark("notes.ask"));
    EXPECT_EQ(light("notes.ask.label"), dark("notes.ask.label"));
}

TEST(NoteCardStyles, FramesAndShadowsAreKeptAsMeasured) {
    EXPECT_EQ(light("notes.card.star").x, 1641.5);
    EXPECT_EQ(light("notes.browser.content").height, 1555.13);
    EXPECT_EQ(light("notes.carousel").margin, (WebInsets{0, -24, -20, -24}));
    // An opacity of 0 hides the arrow without emptying its row: fill and shadows are still stored,
    // so raising the opacity is enough to show it.
    const auto& arrow = pair("notes.carousel.arrow");
    for (const auto* half : {&arrow.light, &arrow.dark}) {
        EXPECT_EQ(half->opacity, 0);
        EXPECT_EQ(half->shadows.size(), 6u);
        EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u);
    }
    EXPECT_EQ(arrow.light.background, (RGBA{255, 255, 255, 1}));
    // The run of four empty layers is not a rule for the whole table. These two rows start with a
    // real layer, so an index from another row cannot be carried over.
    for (const auto* key : {"notes.card.menu", "notes.docmenu"}) {
        EXPECT_EQ(light(key).shadows.size(), 3u) << key;
        EXPECT_EQ(leadingEmptyLayers(light(key).shadows), 0u) << key;
    }
    EXPECT_EQ(light("notes.docmenu").shadows[2].spread, 0.5);
    // Only the dark half is looked at here, because the loop is about the empty run and not about
    // list length or colours.
    for (const auto* key : {"notes.ask", "notes.card.edge", "notes.card.link", "notes.card.spine",
                            "notes.catchup.button", "notes.compact.edge", "notes.compact.link"})
        EXPECT_EQ(leadingEmptyLayers(dark(key).shadows), 4u) << key;
    // With four empty layers at the front, that leaves four real ones in the dark row's light
    // counterpart and three in the dark half.
    EXPECT_EQ(light("notes.compact.link").shadows.size(), 8u);
    EXPECT_EQ(dark("notes.compact.link").shadows.size(), 7u);
    EXPECT_EQ(light("notes.card.link").shadows[4], layer(-3, 10, 14, -8, {20, 20, 30, 0.08}));
    EXPECT_EQ(light("notes.card.spine").shadows[4], layer(-1, 0, 0, 0, {0, 0, 0, 0.06}, true));
}

// The right edge stays put while the width changes: 448.31 + 44.86 and 442.86 + 50.31 both come to
// 493.17. The x value must therefore move with the width, or the text would no longer line up on
// the right.
TEST(FolderStyles, TheAgeIsTheOneFrameThatChangesWithTheScheme) {
    const auto& age = WebStyles::named("notes.folder.age");
    EXPECT_EQ(age.light.x, 448.31);
    EXPECT_EQ(age.light.width, 44.86);
    EXPECT_EQ(age.dark.x, 442.86);
    EXPECT_EQ(age.dark.width, 50.31);
    EXPECT_EQ(age.light.y, age.dark.y);
    EXPECT_EQ(age.light.height, 15.39);
    EXPECT_EQ(age.dark.height, 15.39);
}

TEST(FolderStyles, FrontPaneMenuAndSort) {
    const auto& front = pair("notes.folder.front");
    const RGBA stops[] = {{194, 133, 209, 0.62}, {194, 133, 209, 0.86}};
    // The gradient is optional, so its presence is asserted before it is read. The angle of 180
    // runs from top to bottom in CSS, and the two stops share one colour whose alpha rises from
    // 0.62 to 0.86.
    for (const auto* half : {&front.light, &front.dark}) {
        ASSERT_TRUE(half->gradient.has_value());
        EXPECT_EQ(half->gradient->angle, 180);
        EXPECT_TRUE(std::ranges::equal(half->gradient->stops, stops));
        // The plain background is fully transparent, which leaves the gradient as the only fill.
        // Seven layers with four empty ones at the front leave three real ones.
        EXPECT_EQ(half->background, (RGBA{0, 0, 0, 0}));
        EXPECT_EQ(half->shadows.size(), 7u);
        EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u);
        EXPECT_EQ(half->backdropBlur, 9);
    }
    // Menu and button share frame and radius but carry different parts of the look. The menu holds
    // the fill and shadows at opacity 0, and the button is opaque with neither, holding the text
    // colour. Taking one row for the other would show an empty box or nothing at all.
    const auto& menu = light("notes.folder.menu");
    const auto& button = light("notes.folder.menu.button");
    EXPECT_EQ((std::array{menu.x, menu.y, menu.width, menu.height, menu.radius}),
              (std::array{button.x, button.y, button.width, button.height, button.radius}));
    EXPECT_EQ(menu.opacity, 0);
    EXPECT_EQ(menu.background, (RGBA{255, 255, 255, 0.9}));
    EXPECT_FALSE(menu.shadows.empty());
    EXPECT_EQ(button.opacity, 1);
    EXPECT_EQ(button.background, (RGBA{0, 0, 0, 0}));
    EXPECT_TRUE(button.shadows.empty());
    EXPECT_EQ(button.color, (RGBA{23, 23, 27, 0.749}));
    // The negative margins outweigh the one-pixel width (1 - 1 - 1 = -1), so the box claims no
    // room of its own across the line.
    EXPECT_EQ(light("notes.index.sort").margin, (WebInsets{-1, -1, -1, -1}));
    EXPECT_EQ(light("notes.index.sort").width, 1);
}

TEST(FolderStyles, CardColoursHoldInBothSchemes) {
    for (const auto* key : {"notes.folder.age", "notes.folder.count", "notes.folder.menu",
                            "notes.folder.name", "notes.folder.note.excerpt", "notes.folder.note.title",
                            "notes.folderpage.age", "notes.folderpage.count", "notes.folderpage.name"}) {
        // The two names bind to the row's members in the order of their declaration. The
        // comparisons below read the same either way round, so they do not depend on that order.
        const auto& [lightHalf, darkHalf] = pair(key);
        EXPECT_EQ(lightHalf.background, darkHalf.background) << key;
        EXPECT_EQ(lightHalf.color, darkHalf.color) << key;
        EXPECT_TRUE(sameLayers(lightHalf.shadows, darkHalf.shadows, Colours::compare)) << key;
    }
    EXPECT_EQ(dark("notes.folder.count").background, (RGBA{172, 141, 188, 1}));
    EXPECT_EQ(dark("notes.folder.count").color, (RGBA{17, 17, 20, 1}));
    // Unlike the rows above, these keep their background in both schemes but take a different text
    // colour in each, so text and fill cannot be handled as one fixed set.
    for (const auto* key :
         {"notes.folder.back", "notes.folder.tab", "notes.folder.front", "notes.folder.note"}) {
        EXPECT_EQ(light(key).color, (RGBA{24, 24, 27, 1})) << key;
        EXPECT_EQ(dark(key).color, (RGBA{242, 242, 243, 1})) << key;
        EXPECT_EQ(light(key).background, dark(key).background) << key;
    }
    // The tint keeps its colour and only gains strength in the dark half, from an alpha of 0.1 to
    // 0.16.
    EXPECT_EQ(light("notes.folderpage.tint").background, (RGBA{125, 131, 217, 0.1}));
    EXPECT_EQ(dark("notes.folderpage.tint").background, (RGBA{125, 131, 217, 0.16}));
    // The selected and unselected segments share y, width, height and text metrics, so switching
    // between them must not shift the layout.
    EXPECT_EQ(differingInBothHalves("notes.index.seg.on", "notes.index.seg.off"),
              (Fields{"x", "background", "shadows", "borderColor", "color"}));
}

TEST(NotesListStyles, ListRowsAndBadges) {
    EXPECT_EQ(light("notes.list").shadows.size(), 4u);
    EXPECT_EQ(dark("notes.list").shadows.size(), 3u);
    // An element without size still has a full text style. A frame of 0 by 0 must not be taken for
    // a missing row.
    const auto& tags = light("notes.list.tags");
    EXPECT_EQ(tags.width, 0);
    EXPECT_EQ(tags.height, 0);
    EXPECT_EQ(tags.fontSize, 12);
    EXPECT_EQ(tags.lineHeight, 16);
    EXPECT_EQ(tags.color, (RGBA{86, 86, 94, 1}));
    // Hidden by opacity, yet with a text colour stored for each scheme, so the handle can be shown
    // without looking up another row.
    EXPECT_EQ(light("notes.list.handle").opacity, 0);
    EXPECT_EQ(light("notes.list.handle").color, (RGBA{103, 103, 111, 1}));
    EXPECT_EQ(dark("notes.list.handle").color, (RGBA{147, 147, 155, 1}));
    // Rows of the list repeat at a different height and are otherwise identical. One row's style
    // therefore serves them all, as long as y is taken from elsewhere.
    EXPECT_EQ(differingInBothHalves("notes.list.row", "notes.list.row.second"), Fields{"y"});
    EXPECT_EQ(light("notes.list.row").borderWidth, 0);
    EXPECT_EQ(dark("notes.list.row").borderColor, (RGBA{44, 44, 47, 1}));
    // The badge goes from dark green on pale green to pale green on dark green, so fill and text
    // have to be changed as a pair.
    EXPECT_EQ(light("notes.list.badge.folder").background, (RGBA{226, 244, 232, 1}));
    EXPECT_EQ(dark("notes.list.badge.folder").background, (RGBA{27, 46, 34, 1}));
    EXPECT_EQ(light("notes.list.badge.folder").color, (RGBA{35, 104, 63, 1}));
    EXPECT_EQ(dark("notes.list.badge.folder").color, (RGBA{159, 224, 184, 1}));
}

// Each row has a margin in a single slot: second for the status, fourth for the count, first for
// the section, third for the header and the toolbar. Swapped slots in the table would show up
// here, which a margin equal on each side could not reveal.
TEST(NotesListStyles, MarginsArePerSide) {
    EXPECT_EQ(light("notes.toolbar.status").margin, (WebInsets{0, 615.75, 0, 0}));
    EXPECT_EQ(light("notes.section.count").margin, (WebInsets{0, 0, 0, 8}));
    EXPECT_EQ(light("notes.section").margin, (WebInsets{36, 0, 0, 0}));
    EXPECT_EQ(light("notes.section.header").margin, (WebInsets{0, 0, 16, 0}));
    EXPECT_EQ(light("notes.toolbar").margin, (WebInsets{0, 0, 20, 0}));
}

TEST(NotesListStyles, ToolbarControlsMatchTheIndexControls) {
    // Shadows, colours and text must agree between the two controls. The outer control may differ
    // in width, but its segments may differ only in place.
    EXPECT_EQ(differingInBothHalves("notes.toolbar.seg", "notes.index.seg"), (Fields{"x", "y", "width"}));
    EXPECT_EQ(differingInBothHalves("notes.toolbar.seg.on", "notes.index.seg.on"), (Fields{"x", "y"}));
    EXPECT_EQ(differingInBothHalves("notes.toolbar.seg.off", "notes.index.seg.off"), (Fields{"x", "y"}));
    // A select box and a search field share fill, shadow and text, while their inner spacing
    // (padding and gap) belongs to each one.
    EXPECT_EQ(differingInBothHalves("notes.toolbar.select", "notes.index.search"),
              (Fields{"x", "y", "width", "padding", "gap"}));
}

TEST(NoteToolsStyles, EveryEntryIsPlainSansWithColourOnlyHalves) {
    const auto keys = thirdKeysStartingWith("notetools.");
    // The size check comes first because a prefix without matches would give an empty list, and
    // the loop below would then pass without testing anything.
    ASSERT_EQ(keys.size(), 40u);
    for (const auto& key : keys) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_EQ(half->family, WebFontFamily::sans) << key;
            EXPECT_EQ(half->borderWidth, 0) << key;
            // In CSS a border with no colour of its own takes the text colour. With a width of 0
            // it is not drawn, but the stored colour must still follow the text in each half.
            EXPECT_EQ(half->borderColor, half->color) << key;
            EXPECT_EQ(half->opacity, 1) << key;
            EXPECT_EQ(half->backdropBlur, 0) << key;
            EXPECT_FALSE(half->gradient.has_value()) << key;
            // The stepper is the one exception in this group, with -0.065 in place of the base
            // value.
            EXPECT_EQ(half->letterSpacing, key == "notetools.find.step" ? -0.065 : -0.096) << key;
        }
        // Frame, text metrics and the shape of the shadows have to agree between the halves, so a
        // scheme change here may touch colours only.
        EXPECT_EQ(differingFields(light(key), dark(key), Colours::ignore), Fields{}) << key;
    }
}

TEST(NoteToolsStyles, CardTabsAndCrumbs) {
    // Five layers with four empty ones leave a single real one, which in the dark half is the
    // inset ring at index 4.
    EXPECT_EQ(light("notetools.card").shadows.size(), 5u);
    EXPECT_EQ(leadingEmptyLayers(dark("notetools.card").shadows), 4u);
    EXPECT_EQ(dark("notetools.card").shadows[4], layer(0, 0, 0, 1, {255, 255, 255, 0.1}, true));
    EXPECT_EQ(differingInBothHalves("notetools.crumb.link", "notetools.crumb.link2"), (Fields{"x", "width"}));
    EXPECT_EQ(light("notetools.crumb.link2").x, 97.11);
    EXPECT_EQ(light("notetools.crumb.link2").width, 40.16);
    const auto& active = pair("notetools.tab.active");
    // The shadow below the active tab is the same in both schemes. The two layers before it change
    // in strength, so those are the ones that have to be swapped.
    EXPECT_EQ(active.light.shadows[2], active.dark.shadows[2]);
    EXPECT_EQ(active.light.shadows[2], layer(0, 1, 3, 0, {0, 0, 0, 0.08}));
    EXPECT_NE(active.light.shadows[0].color.a, active.dark.shadows[0].color.a);
    EXPECT_NE(active.light.shadows[1].color.a, active.dark.shadows[1].color.a);
    EXPECT_EQ(active.dark.background, (RGBA{255, 255, 255, 0.12}));
}

TEST(PhoneAssistantStyles, AnswerComposerAndIntro) {
    // The intro starts above its origin, and its top padding takes back 69.92 of the 79.92, which
    // leaves -10. The two numbers belong together, and changing one alone would move the content.
    EXPECT_EQ(light("phone.ai.intro").y, -79.92);
    EXPECT_EQ(dark("phone.ai.intro").y, -79.92);
    EXPECT_EQ(light("phone.ai.intro").padding.top, 69.92);
    for (const auto& [key, size] :
         {std::pair{"phone.ai.chip", 5u}, std::pair{"phone.ai.intro.suggestion", 5u},
          std::pair{"phone.ai.composer", 6u}, std::pair{"phone.ai.answer.cite", 1u}}) {
        EXPECT_EQ(light(key).shadows.size(), size) << key;
        EXPECT_EQ(dark(key).shadows.size(), size) << key;
    }
    // The cite mark has only one layer and no empty run before it, so its ring is at index 0 and
    // not at index 4.
    EXPECT_EQ(light("phone.ai.answer.cite").shadows[0], layer(0, 0, 0, 1, {0, 0, 0, 0.07}, true));
    const auto& composer = pair("phone.ai.composer");
    // The ring is half a pixel wide in the light half and a full pixel in the dark. That
    // difference in spread, not in the number of layers, makes this row one of those whose halves
    // differ beyond colour.
    EXPECT_EQ(composer.light.shadows[4], layer(0, 0, 0, 0.5, {0, 0, 0, 0.1}));
    EXPECT_EQ(composer.dark.shadows[4], layer(0, 0, 0, 1, {255, 255, 255, 0.09}));
    EXPECT_EQ(composer.light.shadows[5], layer(0, 8, 24, -10, {0, 0, 0, 0.25}));
    EXPECT_EQ(composer.dark.shadows[5], layer(0, 8, 24, -10, {0, 0, 0, 0.6}));
    EXPECT_EQ(light("phone.ai.answer.actions").margin, (WebInsets{8, 0, -4, 0}));
    EXPECT_EQ(differingInBothHalves("phone.ai.answer", "phone.ai.answer.group"),
              (Fields{"padding", "margin"}));
    // These rows reset the spacing to 0, while the block checked after them keeps the base -0.096.
    // The spacing must therefore be read from each row and not taken over from the surrounding
    // one.
    for (const auto* key : {"phone.ai.answer.p", "phone.ai.answer.strong", "phone.ai.answer.cite"})
        EXPECT_EQ(light(key).letterSpacing, 0) << key;
    EXPECT_EQ(light("phone.ai.answer.md").letterSpacing, -0.096);
    // The cite mark is set with a line height of exactly its font size. Since the line height is
    // optional, an absent one would compare unequal and fail.
    EXPECT_EQ(light("phone.ai.answer.cite").lineHeight, light("phone.ai.answer.cite").fontSize);
    EXPECT_EQ(light("phone.ai.answer.cite").fontSize, 11.56);
}

TEST(PhoneAssistantStyles, PageSourcesAndThread) {
    Keys keys;
    // The prefixes must not overlap, or a key would be collected twice and the count of 28 would
    // no longer fit. "phone.ai.page." and "phone.ai.sheet." end in a dot and so take only rows
    // below those names.
    for (const auto* prefix : {"phone.ai.page.", "phone.ai.rowbtn", "phone.ai.send", "phone.ai.sheet.",
                               "phone.ai.source", "phone.ai.suggest", "phone.ai.thread", "phone.ai.user"})
        for (auto& key : thirdKeysStartingWith(prefix))
            keys.push_back(std::move(key));
    ASSERT_EQ(keys.size(), 28u);
    for (const auto& key : keys) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_TRUE(half->shadows.empty()) << key;
            EXPECT_FALSE(half->gradient.has_value()) << key;
            // Two rows are exceptions in an otherwise uniform group: the sources box has a
            // one-pixel border, and its title is spaced out by 0.52.
            EXPECT_EQ(half->borderWidth, key == "phone.ai.sources" ? 1 : 0) << key;
            EXPECT_EQ(half->letterSpacing, key == "phone.ai.sources.title" ? 0.52 : -0.096) << key;
        }
    }
    // The disc is dimmed to 0.3 in both halves through opacity, while its fill and text colour
    // stay opaque and trade light for dark.
    const auto& disc = pair("phone.ai.send.disc");
    EXPECT_EQ(disc.light.opacity, 0.3);
    EXPECT_EQ(disc.dark.opacity, 0.3);
    EXPECT_EQ(disc.light.background, (RGBA{11, 11, 12, 1}));
    EXPECT_EQ(disc.light.color, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(disc.dark.background, (RGBA{250, 250, 250, 1}));
    EXPECT_EQ(disc.dark.color, (RGBA{16, 16, 17, 1}));
    EXPECT_EQ(light("phone.ai.send").margin, (WebInsets{-5, -5, -5, -5}));
    EXPECT_EQ(light("phone.ai.sources").borderColor, (RGBA{226, 226, 230, 0.7}));
    EXPECT_EQ(dark("phone.ai.sources").borderColor, (RGBA{44, 44, 47, 0.7}));
    // The bubble's fill is tied to its own text colour at a strength of 0.07, so a new text colour
    // in either half must be carried over to the fill.
    EXPECT_EQ(light("phone.ai.user.bubble").background, light("phone.ai.user.bubble").color.opacity(0.07));
    EXPECT_EQ(dark("phone.ai.user.bubble").background, dark("phone.ai.user.bubble").color.opacity(0.07));
}

TEST(PhoneListStyles, SearchGlyphAndOddLengths) {
    // Both rows are equal as a whole, so the fill checks on the next two lines hold for the search
    // field's box as well.
    EXPECT_EQ(WebStyles::named("phone.search.box"), WebStyles::named("phone.searchfield.box"));
    EXPECT_EQ(light("phone.search.box").background, (RGBA{24, 24, 27, 0.065}));
    EXPECT_EQ(dark("phone.search.box").background, (RGBA{242, 242, 243, 0.065}));
    const auto& glyph = pair("phone.list.glyph");
    // Both halves end in the same soft shadow at index 5. Only the ring at index 4 changes its
    // colour with the scheme.
    for (const auto* half : {&glyph.light, &glyph.dark}) {
        EXPECT_EQ(half->shadows.size(), 6u);
        EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u);
        EXPECT_EQ(half->shadows[5], layer(0, 1, 2, 0, {0, 0, 0, 0.06}));
    }
    EXPECT_EQ(glyph.light.shadows[4], layer(0, 0, 0, 1, {226, 226, 230, 1}, true));
    EXPECT_EQ(glyph.dark.shadows[4], layer(0, 0, 0, 1, {44, 44, 47, 1}, true));
    EXPECT_EQ(light("phone.row.chevron").margin.right, -4);
    for (const auto* key : {"phone.list.line1", "phone.list.line2", "phone.section.more"})
        EXPECT_EQ(light(key).radius, 999) << key;
    EXPECT_EQ(light("phone.list.line1").height, 1.5);
}

TEST(PhoneListStyles, OnlyTheSectionTitleIsSetInDisplay) {
    Keys keys;
    // "phone.search" also matches the "phone.searchfield" rows, and they are part of the 41. A new
    // row under any of these prefixes changes the count and must meet the checks below.
    for (const auto* prefix :
         {"phone.catchup.", "phone.empty", "phone.folders", "phone.grid", "phone.list", "phone.more",
          "phone.recents", "phone.row", "phone.search", "phone.section", "phone.title."})
        for (auto& key : thirdKeysStartingWith(prefix))
            keys.push_back(std::move(key));
    ASSERT_EQ(keys.size(), 41u);
    for (const auto& key : keys) {
        // A single row leaves the sans family and has its own letter spacing of -0.22. The rest
        // must keep the base spacing, whatever their font size.
        const bool title = key == "phone.section.title";
        EXPECT_EQ(light(key).family, title ? WebFontFamily::display : WebFontFamily::sans) << key;
        EXPECT_EQ(light(key).letterSpacing, title ? -0.22 : -0.096) << key;
        EXPECT_EQ(light(key).borderWidth, 0) << key;
        EXPECT_EQ(differingFields(light(key), dark(key), Colours::ignore), Fields{}) << key;
    }
}

TEST(PhoneVaultStyles, HeadersCardsAndRaisedSurfaces) {
    // The open header differs in height alone, so going from one state to the other must not touch
    // padding, text or colours.
    EXPECT_EQ(differingInBothHalves("phone.vault.header", "phone.vault.header.open"), Fields{"height"});
    // These two keys are one letter apart. The card is raised and the container of the cards is
    // flat, so mixing them up would put the shadow on the wrong element.
    EXPECT_FALSE(light("phone.vault.files.card").shadows.empty());
    EXPECT_TRUE(light("phone.vault.files.cards").shadows.empty());
    for (const auto* key : {"phone.vault.gate.card", "phone.vault.files.folder", "phone.vault.files.card"}) {
        const auto& row = pair(key);
        // The sizes are asserted before index 2 is read, and a wrong size ends the test at that
        // row.
        ASSERT_EQ(row.light.shadows.size(), 4u) << key;
        ASSERT_EQ(row.dark.shadows.size(), 3u) << key;
        EXPECT_EQ(row.light.shadows[2], layer(0, 1, 2, 0, {0, 0, 0, 0.05})) << key;
        // The tight shadow with blur 2 exists in the light half only. The deep shadow thus has a
        // different index in each half, and it is reached through back.
        EXPECT_TRUE(std::ranges::none_of(row.dark.shadows, [](const ShadowLayer& l) { return l.blur == 2; }))
            << key;
        EXPECT_EQ(row.dark.shadows.back().spread, -14) << key;
    }
    EXPECT_EQ(light("phone.vault.files.button").background, (RGBA{255, 255, 255, 0.72}));
    EXPECT_EQ(dark("phone.vault.header.more").background, (RGBA{41, 41, 44, 0.72}));
    EXPECT_EQ(light("phone.vault.files.seg.on").background, (RGBA{255, 255, 255, 0.85}));
    EXPECT_EQ(dark("phone.vault.files.seg.on").background, (RGBA{255, 255, 255, 0.12}));
    EXPECT_EQ(light("phone.vault.files.seg").background, (RGBA{0, 0, 0, 0.05}));
    EXPECT_EQ(dark("phone.vault.files.seg").background, (RGBA{255, 255, 255, 0.07}));
    EXPECT_EQ(light("phone.vault.header.lock").shadows.back().spread, -4);
    EXPECT_EQ(light("phone.vault.files.title").margin.right, 75.609);
    EXPECT_EQ(light("phone.vault.header.subtitle").margin.right, 305.922);
    const auto& count = light("phone.vault.health.count");
    // The line height is larger than the recorded frame, so the height of this row cannot be
    // worked out from its line height. A missing line height would count as 0 and fail the
    // comparison.
    EXPECT_GT(count.lineHeight.value_or(0), count.height);
    EXPECT_EQ(count.y, 423.58);
    EXPECT_EQ(light("phone.vault.health.heading").color, (RGBA{138, 74, 7, 1}));
}

TEST(SecondThirdKeys, SegmentedControlKeysResolveForBothPrefixes) {
    // The keys are put together at run time from a prefix and an ending, as in "notes." +
    // "toolbar" + ".seg.on". Renaming a row for one prefix has to be matched for the other, or one
    // of the six combinations stops resolving.
    for (const std::string prefix : {"index", "toolbar"})
        for (const auto* ending : {".seg", ".seg.on", ".seg.off"})
            EXPECT_NE(WebStyles::find("notes." + prefix + ending), nullptr) << prefix << ending;
    // The negative case: an unknown key gives a null pointer, not an exception or a near match, so
    // callers of find have to check the result.
    EXPECT_EQ(WebStyles::find("notes.tags.seg"), nullptr);
}

TEST(SecondThirdKeys, HelpScreenElementsResolve) {
    // Each name is appended to "more.help.", so dotted names such as "support.button" reach nested
    // rows through the same plain joining of text.
    for (const auto* element :
         {"card",           "dd",           "dt",      "footnote", "grid",     "h2",           "h3",
          "intro",          "kbd",          "link",    "row",      "row.last", "shortcuts.h3", "support",
          "support.button", "support.text", "sync.h3", "table",    "td",       "th",           "title"})
        EXPECT_NE(WebStyles::find(std::string("more.help.") + element), nullptr) << element;
}

TEST(SecondThirdKeys, NoteToolsSuffixesResolve) {
    // These 37 suffixes are a part of the 40 rows counted above. "crumb.link2", for example, is a
    // row but not in this list. Renaming one of the listed rows breaks the lookup even though the
    // count would stay at 40.
    for (const auto* suffix : {"attachments.empty",
                               "attachments.title",
                               "card",
                               "card.title",
                               "card.wrap",
                               "comments.empty",
                               "comments.empty.body",
                               "comments.empty.icon",
                               "comments.empty.title",
                               "comments.title",
                               "contents.empty",
                               "contents.top",
                               "crumb.chevron",
                               "crumb.in",
                               "crumb.link",
                               "crumbs",
                               "find.bar",
                               "find.count",
                               "find.field",
                               "find.icon",
                               "find.mark",
                               "find.match.current",
                               "find.step",
                               "find.title",
                               "links.empty",
                               "links.title.row",
                               "panel",
                               "panel.title",
                               "panel.title.row",
                               "tab",
                               "tab.active",
                               "tab.active.icon",
                               "tab.icon",
                               "tabs",
                               "tabs.wrap",
                               "tasks.empty",
                               "tasks.title"})
        EXPECT_NE(WebStyles::find(std::string("notetools.") + suffix), nullptr) << suffix;
}

TEST(SecondThirdKeys, GateStyleIdsResolve) {
    for (const auto* id : {"gates.ready.card.title", "gates.ready.card.detail", "gates.title"})
        EXPECT_NE(WebStyles::find(id), nullptr) << id;
}

// Each of these names exists twice, bare and with "phone." in front. The bare keys sort before
// "gates.ready.buttons", so they lie outside the range that the other tests walk through.
TEST(SecondThirdKeys, AssistantNamesResolveWithAndWithoutThePhonePrefix) {
    for (const auto* name :
         {"ai.answer", "ai.answer.actions", "ai.answer.cite", "ai.answer.p", "ai.intro.suggestion",
          "ai.rowbtn", "ai.source", "ai.source.n", "ai.sources", "ai.sources.list", "ai.sources.title",
          "ai.user", "ai.user.bubble", "ai.user.edit"}) {
        const auto* phone = WebStyles::find(std::string("phone.") + name);
        const auto* bare = WebStyles::find(name);
        ASSERT_NE(phone, nullptr) << name;
        ASSERT_NE(bare, nullptr) << name;
        // Comparing addresses shows that these are two separate rows and not one row found under
        // two names. Their contents may still be equal, so a change to one does not reach the
        // other.
        EXPECT_NE(phone, bare) << name;
    }
}

} // namespace quorin
