// The rows of fill steps 10 to 24 of the web style table: gate, input, menu, dialog, help,
// palette, review, note, note-tools and phone-width styles.
#include "design/styles/WebStyles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorin {
namespace {

using Keys = std::vector<std::string>;
using Fields = std::vector<std::string>;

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
    const auto all = WebStyles::keys();
    const auto first = std::lower_bound(all.begin(), all.end(), std::string_view("gates.ready.buttons"));
    const auto last =
        std::upper_bound(all.begin(), all.end(), std::string_view("phone.vault.health.section"));
    return {first, static_cast<std::size_t>(last - first)};
}

Keys thirdKeysStartingWith(std::string_view prefix) {
    Keys found;
    for (const auto key : thirdKeys())
        if (key.starts_with(prefix)) found.emplace_back(key);
    return found;
}

bool isEmptyLayer(const ShadowLayer& layer) {
    return layer == ShadowLayer{};
}

std::size_t leadingEmptyLayers(std::span<const ShadowLayer> layers) {
    return static_cast<std::size_t>(std::ranges::find_if_not(layers, isEmptyLayer) - layers.begin());
}

enum class Colours { compare, ignore };

bool sameLayers(std::span<const ShadowLayer> a, std::span<const ShadowLayer> b, Colours colours) {
    return std::ranges::equal(a, b, [colours](const ShadowLayer& p, const ShadowLayer& q) {
        return p.x == q.x && p.y == q.y && p.blur == q.blur && p.spread == q.spread && p.inset == q.inset &&
               (colours == Colours::ignore || p.color == q.color);
    });
}

bool sameGradient(const std::optional<WebGradient>& a, const std::optional<WebGradient>& b, Colours colours) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (colours == Colours::compare) return *a == *b;
    return a->angle == b->angle && a->stops.size() == b->stops.size();
}

// The names of the fields in which two styles differ, in field order.
Fields differingFields(const WebComputedStyle& a, const WebComputedStyle& b,
                       Colours colours = Colours::compare) {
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
    check("background", !withColours || a.background == b.background);
    check("gradient", sameGradient(a.gradient, b.gradient, colours));
    check("shadows", sameLayers(a.shadows, b.shadows, colours));
    check("borderWidth", a.borderWidth == b.borderWidth);
    check("borderColor", !withColours || a.borderColor == b.borderColor);
    check("color", !withColours || a.color == b.color);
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

Fields differingInBothHalves(std::string_view a, std::string_view b) {
    const auto lightFields = differingFields(light(a), light(b));
    EXPECT_EQ(lightFields, differingFields(dark(a), dark(b))) << a << " against " << b;
    return lightFields;
}

ShadowLayer layer(double x, double y, double blur, double spread, RGBA color, bool inset = false) {
    return {x, y, blur, spread, color, inset};
}

// Short readers for the box sums; all read the light half unless named dark.
double x(std::string_view key) {
    return light(key).x;
}
double y(std::string_view key) {
    return light(key).y;
}
double w(std::string_view key) {
    return light(key).width;
}
double h(std::string_view key) {
    return light(key).height;
}
double dx(std::string_view key) {
    return dark(key).x;
}
double dw(std::string_view key) {
    return dark(key).width;
}
double pt(std::string_view key) {
    return light(key).padding.top;
}
double pr(std::string_view key) {
    return light(key).padding.right;
}
double pb(std::string_view key) {
    return light(key).padding.bottom;
}
double pl(std::string_view key) {
    return light(key).padding.left;
}
double mt(std::string_view key) {
    return light(key).margin.top;
}
double mr(std::string_view key) {
    return light(key).margin.right;
}
double mb(std::string_view key) {
    return light(key).margin.bottom;
}
double ml(std::string_view key) {
    return light(key).margin.left;
}
double gap(std::string_view key) {
    return light(key).gap;
}
double bw(std::string_view key) {
    return light(key).borderWidth;
}
double fs(std::string_view key) {
    return light(key).fontSize;
}
double lh(std::string_view key) {
    return light(key).lineHeight.value_or(0);
}
double ls(std::string_view key) {
    return light(key).letterSpacing;
}

struct BoxSum {
    const char* what;
    double left;
    double right;
    double tolerance = 0.01;
};

// The measured boxes add up within rounding; the slack absorbs binary representation, so
// that a decimal difference of exactly 0.01 passes.
constexpr double kSlack = 1e-9;

} // namespace

TEST(SecondThirdTable, HoldsItsRowsInFillStepOrder) {
    const struct {
        int step;
        std::string_view first;
        std::string_view last;
    } steps[] = {
        {10, "gates.ready.buttons", "gates.title"},
        {11, "input", "more.help.dt"},
        {12, "more.help.footnote", "more.palette.esc"},
        {13, "more.palette.filter", "more.review.empty.title"},
        {14, "more.review.header", "notes.card.spine"},
        {15, "notes.card.star", "notes.folder.name"},
        {16, "notes.folder.note", "notes.index.seg.off"},
        {17, "notes.index.seg.on", "notes.toolbar.seg.off"},
        {18, "notes.toolbar.seg.on", "notetools.find.clear"},
        {19, "notetools.find.count", "phone.ai.answer.group"},
        {20, "phone.ai.answer.md", "phone.ai.page.thread"},
        {21, "phone.ai.page.title", "phone.empty"},
        {22, "phone.empty.body", "phone.row.icon.svg"},
        {23, "phone.row.label", "phone.vault.files.folders"},
        {24, "phone.vault.files.seg", "phone.vault.health.section"},
    };
    const auto keys = thirdKeys();
    ASSERT_EQ(keys.size(), 375u);
    for (const auto& step : steps) {
        const auto start = static_cast<std::size_t>(step.step - 10) * 25;
        EXPECT_EQ(keys[start], step.first) << "step " << step.step;
        EXPECT_EQ(keys[start + 24], step.last) << "step " << step.step;
    }
    EXPECT_TRUE(std::ranges::is_sorted(keys));
    EXPECT_EQ(std::ranges::adjacent_find(keys), keys.end());
}

TEST(SecondThirdTable, EntriesSitAtTheirPlacesInTheWholeTable) {
    const auto all = WebStyles::keys();
    const auto entry = [&all](std::string_view key) {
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
        EXPECT_TRUE(row.light.lineHeight && row.dark.lineHeight) << key;
        const auto isBase = [](const WebComputedStyle& s) {
            return s.family == WebFontFamily::sans && s.fontSize == 16 && s.fontWeight == 400 &&
                   s.lineHeight == 24.8 && s.letterSpacing == -0.096;
        };
        if (isBase(row.light) && isBase(row.dark)) ++base;
    }
    EXPECT_EQ(base, 164u);
}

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
    for (const auto& key : expected) {
        if (key == "notes.folder.age") continue;
        EXPECT_EQ(differingFields(light(key), dark(key), Colours::ignore), Fields{"shadows"}) << key;
    }
}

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
        const auto& first = pair(group.front());
        for (const auto& key : group) {
            EXPECT_TRUE(sameLayers(light(key).shadows, first.light.shadows, Colours::compare)) << key;
            EXPECT_TRUE(sameLayers(dark(key).shadows, first.dark.shadows, Colours::compare)) << key;
        }
    }
    const ShadowLayer cardLight[] = {layer(0, 1, 0, 0, {255, 255, 255, 0.9}, true),
                                     layer(0, 0, 0, 1, {0, 0, 0, 0.06}), layer(0, 1, 2, 0, {0, 0, 0, 0.05}),
                                     layer(0, 14, 32, -14, {0, 0, 0, 0.18})};
    const ShadowLayer cardDark[] = {layer(0, 1, 0, 0, {255, 255, 255, 0.05}, true),
                                    layer(0, 0, 0, 1, {255, 255, 255, 0.07}),
                                    layer(0, 14, 32, -14, {0, 0, 0, 0.7})};
    EXPECT_TRUE(std::ranges::equal(light("more.help.card").shadows, cardLight));
    EXPECT_TRUE(std::ranges::equal(dark("more.help.card").shadows, cardDark));
    const ShadowLayer accent[] = {layer(0, 1, 0, 0, {255, 255, 255, 0.14}, true),
                                  layer(0, 1, 2, 0, {0, 0, 0, 0.12}), layer(0, 4, 12, -4, {0, 0, 0, 0.25})};
    EXPECT_TRUE(std::ranges::equal(light("gates.ready.open").shadows, accent));
    EXPECT_TRUE(std::ranges::equal(dark("gates.ready.open").shadows, accent));
}

TEST(SecondThirdTable, BoxesFitTogether) {
    const std::vector<BoxSum> sums = {
        // Gate ready and sign-in.
        {"ready buttons stack open over elsewhere 8 apart",
         y("gates.ready.open") + h("gates.ready.open") + gap("gates.ready.buttons"),
         y("gates.ready.elsewhere")},
        {"ready buttons group holds both buttons",
         h("gates.ready.open") + gap("gates.ready.buttons") + h("gates.ready.elsewhere"),
         h("gates.ready.buttons")},
        {"switch thumb inset by 2 (x)", x("gates.ready.switch") + 2, x("gates.ready.switch.thumb")},
        {"switch thumb inset by 2 (y)", y("gates.ready.switch") + 2, y("gates.ready.switch.thumb")},
        {"switch thumb fills the track less 2 each side", h("gates.ready.switch.thumb") + 4,
         h("gates.ready.switch")},
        {"ready card border and padding place the tile",
         x("gates.ready.card") + bw("gates.ready.card") + pl("gates.ready.card"), x("gates.ready.card.tile")},
        {"ready form stacks card and buttons 20 apart",
         y("gates.ready.form") + h("gates.ready.card") + gap("gates.ready.form") + h("gates.ready.buttons"),
         y("gates.ready.form") + h("gates.ready.form")},
        // Input, menu, small dialog and empty state.
        {"small dialog margins fill the page height",
         mt("more.dialog.sm") + h("more.dialog.sm") + mb("more.dialog.sm"), 820},
        {"small dialog margins fill the page width",
         ml("more.dialog.sm") + w("more.dialog.sm") + mr("more.dialog.sm"), 1280},
        {"small dialog stacks header over body", h("more.dialog.header") + h("more.dialog.body"),
         h("more.dialog.sm")},
        {"menu rows sit inside the panel padding", x("menu.panel") + pl("menu.panel"), x("menu.item")},
        {"menu rows are the panel less its padding", w("menu.panel") - pl("menu.panel") - pr("menu.panel"),
         w("menu.item")},
        {"menu separator margin 6 10 inside a row", x("menu.item") + ml("menu.separator"),
         x("menu.separator")},
        {"menu separator width is the row less its margins",
         w("menu.item") - ml("menu.separator") - mr("menu.separator"), w("menu.separator")},
        {"empty state tile under the top padding", y("more.empty") + pt("more.empty"), y("more.empty.tile")},
        {"empty state tile then title", y("more.empty.tile") + h("more.empty.tile") + mb("more.empty.tile"),
         y("more.empty.title")},
        {"empty state title then body", y("more.empty.title") + h("more.empty.title") + mt("more.empty.body"),
         y("more.empty.body")},
        {"empty state body spans the inner width",
         x("more.empty") + pl("more.empty") + w("more.empty.body") + pr("more.empty"),
         x("more.empty") + w("more.empty")},
        // Help page.
        {"help column starts under the pane padding", y("more.help.main") + pt("more.help.main"),
         y("more.help.title")},
        {"help column margins fill the pane",
         ml("more.help.title") + w("more.help.title") + mr("more.help.title"), w("more.help.main")},
        {"help column content is 704 wide from x 416", x("more.help.title") + pl("more.help.title"),
         x("more.help.h2")},
        {"help column content width", w("more.help.title") - pl("more.help.title") - pr("more.help.title"),
         w("more.help.h2")},
        {"help card2 sits right of card", x("more.help.card") + w("more.help.card") + gap("more.help.grid"),
         x("more.help.card2")},
        {"help card3 sits below card", y("more.help.card") + h("more.help.card") + gap("more.help.grid"),
         y("more.help.card3")},
        {"help card holds term and description",
         pt("more.help.card") + h("more.help.dt") + h("more.help.dd") + pb("more.help.card"),
         h("more.help.card")},
        {"help header and data cells split a row", w("more.help.th") + w("more.help.td"), w("more.help.row")},
        {"help data cell follows the header cell", x("more.help.th") + w("more.help.th"), x("more.help.td")},
        {"help support text under its heading",
         y("more.help.h3") + h("more.help.h3") + mt("more.help.support.text"), y("more.help.support.text")},
        {"help support button under its text",
         y("more.help.support.text") + h("more.help.support.text") + mt("more.help.support.button"),
         y("more.help.support.button")},
        {"help support section height",
         h("more.help.h3") + mt("more.help.support.text") + h("more.help.support.text") +
             mt("more.help.support.button") + h("more.help.support.button"),
         h("more.help.support")},
        {"help shortcuts follow support",
         y("more.help.support") + h("more.help.support") + mb("more.help.support"), y("more.help.shortcuts")},
        {"help table under the shortcuts heading",
         y("more.help.shortcuts.h3") + h("more.help.shortcuts.h3") + mb("more.help.shortcuts.h3"),
         y("more.help.table")},
        {"help last row ends the table", y("more.help.row.last") + h("more.help.row.last"),
         y("more.help.table") + h("more.help.table")},
        {"help footnote under the table",
         y("more.help.table") + h("more.help.table") + mt("more.help.footnote"), y("more.help.footnote")},
        {"help shortcuts section ends with the footnote", y("more.help.footnote") + h("more.help.footnote"),
         y("more.help.shortcuts") + h("more.help.shortcuts")},
        {"help sync follows shortcuts",
         y("more.help.shortcuts") + h("more.help.shortcuts") + mb("more.help.shortcuts"),
         y("more.help.sync")},
        {"help grid under the sync heading",
         y("more.help.sync.h3") + h("more.help.sync.h3") + mb("more.help.sync.h3"), y("more.help.grid")},
        {"help sync section height", h("more.help.sync.h3") + mb("more.help.sync.h3") + h("more.help.grid"),
         h("more.help.sync")},
        // Command palette and prompt.
        {"palette margins fill the page height", mt("more.palette") + h("more.palette") + mb("more.palette"),
         820},
        {"palette margins fill the page width", ml("more.palette") + w("more.palette") + mr("more.palette"),
         1280},
        {"palette stacks bar, filters and list",
         h("more.palette.bar") + h("more.palette.filters") + h("more.palette.list"), h("more.palette")},
        {"palette filters under the bar", y("more.palette.bar") + h("more.palette.bar"),
         y("more.palette.filters")},
        {"palette list under the filters", y("more.palette.filters") + h("more.palette.filters"),
         y("more.palette.list")},
        {"palette input after icon and gap",
         x("more.palette.icon") + w("more.palette.icon") + gap("more.palette.bar"), x("more.palette.input")},
        {"palette esc after input and gap",
         x("more.palette.input") + w("more.palette.input") + gap("more.palette.bar"), x("more.palette.esc")},
        {"palette esc ends at the bar padding",
         x("more.palette.esc") + w("more.palette.esc") + pr("more.palette.bar"),
         x("more.palette.bar") + w("more.palette.bar")},
        {"palette filter chip holds label, gap and chevron",
         pl("more.palette.filter") + w("more.palette.filter.label") + gap("more.palette.filter") +
             w("more.palette.filter.chevron") + pr("more.palette.filter"),
         w("more.palette.filter")},
        {"palette place ends at the filters padding",
         x("more.palette.place") + w("more.palette.place") + pr("more.palette.filters"),
         x("more.palette.filters") + w("more.palette.filters")},
        {"palette caps under the list padding", y("more.palette.list") + pt("more.palette.list"),
         y("more.palette.caps")},
        {"palette heading after caps", y("more.palette.caps") + h("more.palette.caps"),
         y("more.palette.heading")},
        {"palette selected option after heading", y("more.palette.heading") + h("more.palette.heading"),
         y("more.palette.option.on")},
        {"palette option after the selected one", y("more.palette.option.on") + h("more.palette.option.on"),
         y("more.palette.option")},
        {"prompt field under its label",
         y("more.prompt.label") + h("more.prompt.label") + mt("more.prompt.input"), y("more.prompt.input")},
        {"prompt actions under the field",
         y("more.prompt.input") + h("more.prompt.input") + mt("more.prompt.actions"),
         y("more.prompt.actions")},
        {"prompt submit at the right end", x("more.prompt.submit") + w("more.prompt.submit"),
         x("more.prompt.actions") + w("more.prompt.actions")},
        {"prompt cancel then submit 8 apart",
         x("more.prompt.cancel") + w("more.prompt.cancel") + gap("more.prompt.actions"),
         x("more.prompt.submit")},
        // Review and toast.
        {"review select ends 20 inside the header",
         x("more.review.select") + w("more.review.select") + pr("more.review.header"),
         x("more.review.header") + w("more.review.header")},
        {"review select label, gap and chevron fill it",
         w("more.review.select.label") + gap("more.review.select") + w("more.review.select.chevron"),
         w("more.review.select")},
        {"review header with margins spans the column",
         ml("more.review.header") + w("more.review.header") + mr("more.review.header"), 1008},
        {"review region with margins spans the column",
         ml("more.review.region") + w("more.review.region") + mr("more.review.region"), 1008},
        {"review header starts at the column", x("more.review.header") - ml("more.review.header"), 264},
        {"review region starts at the column", x("more.review.region") - ml("more.review.region"), 264},
        {"review empty margins fill the region inner width",
         ml("more.review.empty") + w("more.review.empty") + mr("more.review.empty"),
         w("more.review.region") - pl("more.review.region") - pr("more.review.region")},
        {"review region under the header", y("more.review.header") + h("more.review.header"),
         y("more.review.region")},
        {"review tile then title",
         y("more.review.empty.tile") + h("more.review.empty.tile") + mb("more.review.empty.tile"),
         y("more.review.empty.title")},
        {"review title then body",
         y("more.review.empty.title") + h("more.review.empty.title") + mt("more.review.empty.body"),
         y("more.review.empty.body")},
        {"review body then hint",
         y("more.review.empty.body") + h("more.review.empty.body") + mt("more.review.empty.hint"),
         y("more.review.empty.hint")},
        {"review hint ends at the bottom padding",
         y("more.review.empty.hint") + h("more.review.empty.hint") + pb("more.review.empty"),
         y("more.review.empty") + h("more.review.empty")},
        {"review tile centred on 768", x("more.review.empty.tile") + w("more.review.empty.tile") / 2, 768},
        {"review title centred on 768", x("more.review.empty.title") + w("more.review.empty.title") / 2, 768},
        {"review body centred on 768", x("more.review.empty.body") + w("more.review.empty.body") / 2, 768},
        {"review hint centred on 768", x("more.review.empty.hint") + w("more.review.empty.hint") / 2, 768},
        {"toast strip 16 above the page bottom", y("more.toast.region") + h("more.toast.region") + 16, 820},
        {"toast centred on 640", x("more.toast") + w("more.toast") / 2, 640},
        {"toast text after the left padding", x("more.toast") + pl("more.toast"), x("more.toast.text")},
        {"toast close 12 after the text", x("more.toast.text") + w("more.toast.text") + gap("more.toast"),
         x("more.toast.close")},
        {"toast close ends at the right padding",
         x("more.toast.close") + w("more.toast.close") + pr("more.toast"), x("more.toast") + w("more.toast")},
        // Note cards.
        {"content column inner left edge", x("notes.browser.content") + pl("notes.browser.content"), 296},
        {"content column inner right edge",
         x("notes.browser.content") + w("notes.browser.content") - pr("notes.browser.content"), 1240},
        {"catch-up hint 12 right of the button", x("notes.catchup.button") + w("notes.catchup.button") + 12,
         x("notes.catchup.hint")},
        {"catch-up hint centred on the button", y("notes.catchup.hint") + h("notes.catchup.hint") / 2,
         y("notes.catchup.button") + h("notes.catchup.button") / 2},
        {"carousel content starts at 296", x("notes.carousel") + pl("notes.carousel"), 296},
        {"carousel negative margins reach the column", x("notes.carousel") - ml("notes.carousel"), 296},
        {"carousel right edge 24 beyond the column",
         x("notes.carousel") + w("notes.carousel") + mr("notes.carousel"), 1240},
        {"carousel arrow ends at the right padding edge",
         x("notes.carousel.arrow") + w("notes.carousel.arrow"),
         x("notes.carousel") + w("notes.carousel") - pr("notes.carousel")},
        {"card under the carousel top padding", y("notes.carousel") + pt("notes.carousel"),
         y("notes.card.link")},
        {"card page reaches the card bottom", y("notes.card.page") + h("notes.card.page"),
         y("notes.card.link") + h("notes.card.link")},
        {"card page 3.77 below the top", y("notes.card.link") + 3.77, y("notes.card.page")},
        {"card page shows 2.5 right of the sheet", w("notes.card.sheet") + 2.5, w("notes.card.page")},
        {"card page shows 2.5 below the sheet", y("notes.card.sheet") + h("notes.card.sheet") + 2.5,
         y("notes.card.page") + h("notes.card.page")},
        {"card spine and face fill the sheet", w("notes.card.spine") + w("notes.card.face"),
         w("notes.card.sheet")},
        {"card face follows the spine", x("notes.card.spine") + w("notes.card.spine"), x("notes.card.face")},
        {"card title at the face padding (x)", x("notes.card.face") + pl("notes.card.face"),
         x("notes.card.title")},
        {"card title at the face padding (y)", y("notes.card.face") + pt("notes.card.face"),
         y("notes.card.title")},
        {"card title spans the face inner width",
         w("notes.card.face") - pl("notes.card.face") - pr("notes.card.face"), w("notes.card.title")},
        {"card created under the title",
         y("notes.card.title") + h("notes.card.title") + mt("notes.card.created"), y("notes.card.created")},
        {"card footer at the face bottom padding",
         y("notes.card.footer") + h("notes.card.footer") + pb("notes.card.face"),
         y("notes.card.face") + h("notes.card.face")},
        {"card chip ends at the face inner right edge", x("notes.card.chip") + w("notes.card.chip"),
         x("notes.card.face") + w("notes.card.face") - pr("notes.card.face")},
        {"card menu 8 in from the right", x("notes.card.menu") + w("notes.card.menu") + 8,
         x("notes.card.link") + w("notes.card.link")},
        {"card menu 8 in from the top", y("notes.card.link") + 8, y("notes.card.menu")},
        // The grid box itself is 944 wide.
        {"compact grid holds five cards", 5 * w("notes.compact.card") + 4 * gap("notes.compact.grid"),
         943.95},
        {"compact title 14 in (x)", x("notes.compact.card") + 14, x("notes.compact.title")},
        {"compact title 14 in (y)", y("notes.compact.card") + 14, y("notes.compact.title")},
        {"compact footer 16 in on the left", x("notes.compact.card") + 16, x("notes.compact.footer")},
        {"compact footer 16 in on the right", x("notes.compact.footer") + w("notes.compact.footer") + 16,
         x("notes.compact.card") + w("notes.compact.card")},
        {"compact footer 14 above the bottom", y("notes.compact.footer") + h("notes.compact.footer") + 14,
         y("notes.compact.card") + h("notes.compact.card")},
        {"ask button 36 above the page bottom", y("notes.ask") + h("notes.ask") + 36, 820},
        {"ask button 35.99 inside the right edge", x("notes.ask") + w("notes.ask") + 35.99, 1280},
        {"notes empty state spans the column (left)", x("notes.empty") - ml("notes.empty"), 296},
        {"notes empty state spans the column (right)",
         x("notes.empty") + w("notes.empty") + mr("notes.empty"), 1240},
        {"notes empty icon under the top padding", y("notes.empty") + pt("notes.empty"),
         y("notes.empty.icon")},
        {"notes empty icon then title",
         y("notes.empty.icon") + h("notes.empty.icon") + mb("notes.empty.icon"), y("notes.empty.title")},
        {"notes empty title then body",
         y("notes.empty.title") + h("notes.empty.title") + mt("notes.empty.body"), y("notes.empty.body")},
        {"notes empty body ends at the bottom padding",
         y("notes.empty.body") + h("notes.empty.body") + pb("notes.empty"),
         y("notes.empty") + h("notes.empty")},
        {"notes empty icon centred on 768", x("notes.empty.icon") + w("notes.empty.icon") / 2, 768},
        {"notes empty title centred on 768", x("notes.empty.title") + w("notes.empty.title") / 2, 768},
        {"notes empty body centred on 768", x("notes.empty.body") + w("notes.empty.body") / 2, 768},
        // Folder cards and the notes index.
        {"folder plate 11.78 below the tab", y("notes.folder.tab") + 11.78, y("notes.folder.back")},
        {"folder sheet 25.47 from the left", x("notes.folder.back") + 25.47, x("notes.folder.note")},
        {"folder sheet 7.58 below the plate top", y("notes.folder.back") + 7.58, y("notes.folder.note")},
        {"folder pane bottom on the plate bottom", y("notes.folder.front") + h("notes.folder.front"),
         y("notes.folder.back") + h("notes.folder.back")},
        {"folder count 14.83 from the pane left", x("notes.folder.front") + 14.83, x("notes.folder.count")},
        {"folder count 11.78 from the pane top", y("notes.folder.front") + 11.78, y("notes.folder.count")},
        {"folder age right edge 14.83 in (light)", x("notes.folder.age") + w("notes.folder.age") + 14.83,
         x("notes.folder.front") + w("notes.folder.front")},
        {"folder age right edge 14.83 in (dark)", dx("notes.folder.age") + dw("notes.folder.age") + 14.83,
         x("notes.folder.front") + w("notes.folder.front")},
        {"folder name 14.83 from the left", x("notes.folder.front") + 14.83, x("notes.folder.name")},
        {"folder name 14.83 from the right", x("notes.folder.name") + w("notes.folder.name") + 14.83,
         x("notes.folder.front") + w("notes.folder.front")},
        {"folder name 14.61 above the bottom", y("notes.folder.name") + h("notes.folder.name") + 14.61,
         y("notes.folder.front") + h("notes.folder.front")},
        {"folder menu centred across the card", x("notes.folder.menu") + w("notes.folder.menu") / 2,
         x("notes.folder.back") + w("notes.folder.back") / 2},
        {"folder menu 40.6 below the pane top", y("notes.folder.front") + 40.6, y("notes.folder.menu")},
        {"folders grid first card at its corner (x)", x("notes.folders.grid"), x("notes.folder.tab")},
        {"folders grid first card at its corner (y)", y("notes.folders.grid"), y("notes.folder.tab")},
        {"home content inner left edge", x("notes.home.content") + pl("notes.home.content"),
         x("notes.folders.grid")},
        {"home content inner width",
         w("notes.home.content") - pl("notes.home.content") - pr("notes.home.content"),
         w("notes.folders.grid")},
        {"note grid holds three cards", 3 * w("notes.grid.card") + 2 * gap("notes.grid"), w("notes.grid")},
        // Folder card type scales with the card width.
        {"folder name size 0.094 of 212", 0.094 * 212, fs("notes.folder.name")},
        {"folder age size 0.056 of 212", 0.056 * 212, fs("notes.folder.age")},
        {"folder note title size 0.054 of 212", 0.054 * 212, fs("notes.folder.note.title")},
        {"folder excerpt size 0.032 of 212", 0.032 * 212, fs("notes.folder.note.excerpt")},
        {"sub-folder name size 0.094 of 234", 0.094 * 234, fs("notes.folderpage.name")},
        {"sub-folder age size 0.056 of 234", 0.056 * 234, fs("notes.folderpage.age")},
        {"sub-folder count size 0.054 of 234", 0.054 * 234, fs("notes.folderpage.count")},
        {"sub-folder note title size 0.054 of 152", 0.054 * 152, fs("notes.folderpage.note.title")},
        {"sub-folder excerpt size 0.032 of 152", 0.032 * 152, fs("notes.folderpage.note.excerpt")},
        {"folder name line 1.12 of its size", 1.12 * fs("notes.folder.name"), lh("notes.folder.name")},
        {"sub-folder name line 1.12 of its size", 1.12 * fs("notes.folderpage.name"),
         lh("notes.folderpage.name")},
        {"folder age line 1.2 of its size", 1.2 * fs("notes.folder.age"), lh("notes.folder.age")},
        {"sub-folder age line 1.2 of its size", 1.2 * fs("notes.folderpage.age"), lh("notes.folderpage.age")},
        {"folder note title line 1.2 of its size", 1.2 * fs("notes.folder.note.title"),
         lh("notes.folder.note.title")},
        {"sub-folder note title line 1.2 of its size", 1.2 * fs("notes.folderpage.note.title"),
         lh("notes.folderpage.note.title")},
        {"folder count line equals its size", fs("notes.folder.count"), lh("notes.folder.count")},
        {"sub-folder count line equals its size", fs("notes.folderpage.count"), lh("notes.folderpage.count")},
        {"folder excerpt line 1.45 of its size", 1.45 * fs("notes.folder.note.excerpt"),
         lh("notes.folder.note.excerpt")},
        {"sub-folder excerpt line 1.45 of its size", 1.45 * fs("notes.folderpage.note.excerpt"),
         lh("notes.folderpage.note.excerpt")},
        {"grid title line 1.22 of its size", 1.22 * fs("notes.grid.title"), lh("notes.grid.title")},
        {"folder name tracks at -0.01 of its size", -0.01 * fs("notes.folder.name"), ls("notes.folder.name")},
        {"sub-folder name tracks at -0.01 of its size", -0.01 * fs("notes.folderpage.name"),
         ls("notes.folderpage.name")},
        {"grid title tracks at 0.005 of its size", 0.005 * fs("notes.grid.title"), ls("notes.grid.title")},
        // Folders index.
        {"index control row under the column padding", y("notes.index.content") + pt("notes.index.content"),
         y("notes.index.search")},
        {"index status 12 right of the search field", x("notes.index.search") + w("notes.index.search") + 12,
         x("notes.index.status")},
        {"index status centred on the field", y("notes.index.status") + h("notes.index.status") / 2,
         y("notes.index.search") + h("notes.index.search") / 2},
        {"index sort one point left of the row", x("notes.index.search") - 1, x("notes.index.sort")},
        {"index sort one point above the row", y("notes.index.search") - 1, y("notes.index.sort")},
        // Measured 0.02 past the column edge, with its options.
        {"index switch right edge at 1240", x("notes.index.seg") + w("notes.index.seg"), 1240, 0.02},
        {"index switch holds two options",
         pl("notes.index.seg") + 2 * w("notes.index.seg.on") + gap("notes.index.seg") + pr("notes.index.seg"),
         w("notes.index.seg")},
        {"index switch height", pt("notes.index.seg") + h("notes.index.seg.on") + pb("notes.index.seg"),
         h("notes.index.seg")},
        {"index selected option at the track padding", x("notes.index.seg") + pl("notes.index.seg"),
         x("notes.index.seg.on")},
        {"index other option 2 after the selected",
         x("notes.index.seg.on") + w("notes.index.seg.on") + gap("notes.index.seg"),
         x("notes.index.seg.off")},
        {"index grid 24 below the row",
         y("notes.index.search") + h("notes.index.search") + mt("notes.index.grid"), y("notes.index.grid")},
        {"index card from tab top to plate bottom", 11.78 + h("notes.folder.back"), h("notes.index.card")},
        {"index grid holds four cards", 4 * w("notes.index.card") + 3 * gap("notes.index.grid"),
         w("notes.index.grid")},
        {"index new-folder right edge at 1240", x("notes.index.newFolder") + w("notes.index.newFolder"),
         1240},
        // Notes list, sections and toolbar.
        {"toolbar items fill its width",
         w("notes.toolbar.status") + mr("notes.toolbar.status") + gap("notes.toolbar") +
             w("notes.toolbar.sort") + gap("notes.toolbar") + w("notes.toolbar.seg"),
         w("notes.toolbar")},
        {"toolbar sort after status and its margin",
         x("notes.toolbar.status") + w("notes.toolbar.status") + mr("notes.toolbar.status") +
             gap("notes.toolbar"),
         x("notes.toolbar.sort")},
        {"sort control holds label, gap and select",
         w("notes.toolbar.sort.label") + gap("notes.toolbar.sort") + w("notes.toolbar.select"),
         w("notes.toolbar.sort")},
        {"select after the sort label",
         x("notes.toolbar.sort.label") + w("notes.toolbar.sort.label") + gap("notes.toolbar.sort"),
         x("notes.toolbar.select")},
        {"select label 12 inside the select", x("notes.toolbar.select") + pl("notes.toolbar.select"),
         x("notes.toolbar.select.label")},
        {"toolbar switch right edge at 1240", x("notes.toolbar.seg") + w("notes.toolbar.seg"), 1240},
        {"toolbar switch holds three options",
         pl("notes.toolbar.seg") + 3 * w("notes.toolbar.seg.on") + 2 * gap("notes.toolbar.seg") +
             pr("notes.toolbar.seg"),
         w("notes.toolbar.seg")},
        {"toolbar selected option at the track padding", x("notes.toolbar.seg") + pl("notes.toolbar.seg"),
         x("notes.toolbar.seg.on")},
        {"toolbar other option 2 after the selected",
         x("notes.toolbar.seg.on") + w("notes.toolbar.seg.on") + gap("notes.toolbar.seg"),
         x("notes.toolbar.seg.off")},
        {"toolbar text centred on 36", y("notes.toolbar.status") + h("notes.toolbar.status") / 2,
         y("notes.toolbar") + h("notes.toolbar") / 2},
        {"toolbar 20 above the list", y("notes.toolbar") + h("notes.toolbar") + mb("notes.toolbar"),
         y("notes.list")},
        {"second row 53 below the first", y("notes.list.row") + h("notes.list.row"),
         y("notes.list.row.second")},
        {"row handle at the row padding", x("notes.list.row") + pl("notes.list.row"), x("notes.list.handle")},
        {"row icon after the handle", x("notes.list.handle") + w("notes.list.handle") + gap("notes.list.row"),
         x("notes.list.icon")},
        {"row title after the icon", x("notes.list.icon") + w("notes.list.icon") + gap("notes.list.row"),
         x("notes.list.title")},
        {"row badge after the title", x("notes.list.title") + w("notes.list.title") + gap("notes.list.row"),
         x("notes.list.badge")},
        {"row tags after the badge", x("notes.list.badge") + w("notes.list.badge") + gap("notes.list.row"),
         x("notes.list.tags")},
        {"row time after the tags", x("notes.list.tags") + w("notes.list.tags") + gap("notes.list.row"),
         x("notes.list.time")},
        {"row menu after the time", x("notes.list.time") + w("notes.list.time") + gap("notes.list.row"),
         x("notes.list.menu")},
        {"row menu 16 inside the right edge",
         x("notes.list.menu") + w("notes.list.menu") + pr("notes.list.row"),
         x("notes.list.row") + w("notes.list.row")},
        {"folder badge keeps the badge right edge",
         x("notes.list.badge.folder") + w("notes.list.badge.folder"),
         x("notes.list.badge") + w("notes.list.badge")},
        {"row handle centred 26 below the top", y("notes.list.handle") + h("notes.list.handle") / 2,
         y("notes.list.row") + 26},
        {"row icon centred 26 below the top", y("notes.list.icon") + h("notes.list.icon") / 2,
         y("notes.list.row") + 26},
        {"row badge centred 26 below the top", y("notes.list.badge") + h("notes.list.badge") / 2,
         y("notes.list.row") + 26},
        {"row tags centred 26 below the top", y("notes.list.tags") + h("notes.list.tags") / 2,
         y("notes.list.row") + 26},
        {"row time centred 26 below the top", y("notes.list.time") + h("notes.list.time") / 2,
         y("notes.list.row") + 26},
        {"row menu centred 26 below the top", y("notes.list.menu") + h("notes.list.menu") / 2,
         y("notes.list.row") + 26},
        {"see-all at the header right end", x("notes.section.seeAll") + w("notes.section.seeAll"),
         x("notes.section.header") + w("notes.section.header")},
        {"see-all centred on the header", y("notes.section.seeAll") + h("notes.section.seeAll") / 2,
         y("notes.section.header") + h("notes.section.header") / 2},
        {"tags status centred on a 36 row at 76", y("notes.tags.status") + h("notes.tags.status") / 2,
         76 + 18},
        // Note tools.
        {"tools card inside the wrapper padding", x("notetools.card.wrap") + pl("notetools.card.wrap"),
         x("notetools.card")},
        {"tools card width", w("notetools.card.wrap") - pl("notetools.card.wrap") - pr("notetools.card.wrap"),
         w("notetools.card")},
        {"tools card wrapper height", h("notetools.card") + pb("notetools.card.wrap"),
         h("notetools.card.wrap")},
        {"tools card title at the card padding (x)", x("notetools.card") + pl("notetools.card"),
         x("notetools.card.title")},
        {"tools card title at the card padding (y)", y("notetools.card") + pt("notetools.card"),
         y("notetools.card.title")},
        {"tools crumbs end at the card padding",
         y("notetools.crumbs") + h("notetools.crumbs") + pb("notetools.card"),
         y("notetools.card") + h("notetools.card")},
        {"crumb link after the label",
         x("notetools.crumb.in") + w("notetools.crumb.in") + gap("notetools.crumbs"),
         x("notetools.crumb.link")},
        {"crumb chevron after the link",
         x("notetools.crumb.link") + w("notetools.crumb.link") + gap("notetools.crumbs"),
         x("notetools.crumb.chevron")},
        {"crumb second link after the chevron",
         x("notetools.crumb.chevron") + w("notetools.crumb.chevron") + gap("notetools.crumbs"),
         x("notetools.crumb.link2")},
        {"crumb chevron centred on the row", y("notetools.crumb.chevron") + h("notetools.crumb.chevron") / 2,
         y("notetools.crumbs") + h("notetools.crumbs") / 2},
        {"tab strip inside its wrapper", x("notetools.tabs.wrap") + pl("notetools.tabs.wrap"),
         x("notetools.tabs")},
        {"selected tab at the strip padding (x)", x("notetools.tabs") + pl("notetools.tabs"),
         x("notetools.tab.active")},
        {"selected tab at the strip padding (y)", y("notetools.tabs") + pt("notetools.tabs"),
         y("notetools.tab.active")},
        {"next tab 2 after the selected",
         x("notetools.tab.active") + w("notetools.tab.active") + gap("notetools.tabs"), x("notetools.tab")},
        {"strip height", pt("notetools.tabs") + h("notetools.tab") + pb("notetools.tabs"),
         h("notetools.tabs")},
        {"selected tab icon centred (x)", x("notetools.tab.active.icon") + w("notetools.tab.active.icon") / 2,
         x("notetools.tab.active") + w("notetools.tab.active") / 2},
        {"selected tab icon centred (y)", y("notetools.tab.active.icon") + h("notetools.tab.active.icon") / 2,
         y("notetools.tab.active") + h("notetools.tab.active") / 2},
        {"tab icon centred (x)", x("notetools.tab.icon") + w("notetools.tab.icon") / 2,
         x("notetools.tab") + w("notetools.tab") / 2},
        {"panel follows the strip", y("notetools.tabs.wrap") + h("notetools.tabs.wrap"),
         y("notetools.panel")},
        {"panel title row at the panel padding (x)", x("notetools.panel") + pl("notetools.panel"),
         x("notetools.panel.title.row")},
        {"panel title row at the panel padding (y)", y("notetools.panel") + pt("notetools.panel"),
         y("notetools.panel.title.row")},
        {"panel title inside the row padding",
         x("notetools.panel.title.row") + pl("notetools.panel.title.row"), x("notetools.panel.title")},
        {"tool content 8 below the title row",
         y("notetools.panel.title.row") + h("notetools.panel.title.row") + mb("notetools.panel.title.row"),
         y("notetools.find.field")},
        {"find bar 8 below the field",
         y("notetools.find.field") + h("notetools.find.field") + mt("notetools.find.bar"),
         y("notetools.find.bar")},
        {"find step at the bar right end",
         x("notetools.find.step") + w("notetools.find.step") + pr("notetools.find.bar"),
         x("notetools.find.bar") + w("notetools.find.bar")},
        {"find count at the bar padding", x("notetools.find.bar") + pl("notetools.find.bar"),
         x("notetools.find.count")},
        {"find count centred on the bar", y("notetools.find.count") + h("notetools.find.count") / 2,
         y("notetools.find.bar") + h("notetools.find.bar") / 2},
        {"find icon centred on the field", y("notetools.find.icon") + h("notetools.find.icon") / 2,
         y("notetools.find.field") + h("notetools.find.field") / 2},
        {"find clear centred on the field", y("notetools.find.clear") + h("notetools.find.clear") / 2,
         y("notetools.find.field") + h("notetools.find.field") / 2},
        {"comments icon under the top padding",
         y("notetools.comments.empty") + pt("notetools.comments.empty"), y("notetools.comments.empty.icon")},
        {"comments icon centred", x("notetools.comments.empty.icon") + w("notetools.comments.empty.icon") / 2,
         x("notetools.comments.empty") + w("notetools.comments.empty") / 2},
        {"comments title under the icon",
         y("notetools.comments.empty.icon") + h("notetools.comments.empty.icon") +
             mb("notetools.comments.empty.icon"),
         y("notetools.comments.empty.title")},
        {"comments body under the title",
         y("notetools.comments.empty.title") + h("notetools.comments.empty.title") +
             mt("notetools.comments.empty.body"),
         y("notetools.comments.empty.body")},
        {"comments body ends at the bottom padding",
         y("notetools.comments.empty.body") + h("notetools.comments.empty.body") +
             pb("notetools.comments.empty"),
         y("notetools.comments.empty") + h("notetools.comments.empty")},
        {"links title row after the attachments empty state",
         y("notetools.attachments.empty") + h("notetools.attachments.empty") +
             mb("notetools.attachments.empty"),
         y("notetools.links.title.row")},
        {"links empty state after its title row",
         y("notetools.links.title.row") + h("notetools.links.title.row") + mb("notetools.links.title.row"),
         y("notetools.links.empty")},
        {"contents empty state after the top row",
         y("notetools.contents.top") + h("notetools.contents.top") + mb("notetools.contents.top"),
         y("notetools.contents.empty")},
        // Phone assistant answer, composer and intro.
        {"answer body inside the answer padding", x("phone.ai.answer") + pl("phone.ai.answer"),
         x("phone.ai.answer.md")},
        {"answer body width", w("phone.ai.answer") - pl("phone.ai.answer") - pr("phone.ai.answer"),
         w("phone.ai.answer.md")},
        {"answer actions end the answer", y("phone.ai.answer.actions") + h("phone.ai.answer.actions"),
         y("phone.ai.answer") + h("phone.ai.answer")},
        {"sources 12 below the answer body",
         y("phone.ai.answer.md") + h("phone.ai.answer.md") + mt("phone.ai.sources"), y("phone.ai.sources")},
        {"dock bottom on the page bottom", y("phone.ai.dock") + h("phone.ai.dock"), 840},
        {"composer at the dock padding (x)", x("phone.ai.dock") + pl("phone.ai.dock"),
         x("phone.ai.composer")},
        {"composer at the dock padding (y)", y("phone.ai.dock") + pt("phone.ai.dock"),
         y("phone.ai.composer")},
        {"footnote 8 below the composer",
         y("phone.ai.composer") + h("phone.ai.composer") + mt("phone.ai.footnote"), y("phone.ai.footnote")},
        {"footnote ends at the dock padding",
         y("phone.ai.footnote") + h("phone.ai.footnote") + pb("phone.ai.dock"),
         y("phone.ai.dock") + h("phone.ai.dock")},
        {"composer parts fill its 144 points",
         h("phone.ai.composer.chips") + h("phone.ai.composer.input") + h("phone.ai.composer.bar"),
         h("phone.ai.composer")},
        {"composer input under the chips", y("phone.ai.composer.chips") + h("phone.ai.composer.chips"),
         y("phone.ai.composer.input")},
        {"composer bar under the input", y("phone.ai.composer.input") + h("phone.ai.composer.input"),
         y("phone.ai.composer.bar")},
        {"chip at the chip row padding (x)", x("phone.ai.composer.chips") + pl("phone.ai.composer.chips"),
         x("phone.ai.chip")},
        {"chip at the chip row padding (y)", y("phone.ai.composer.chips") + pt("phone.ai.composer.chips"),
         y("phone.ai.chip")},
        {"chip icon 10 from the chip left", x("phone.ai.chip") + 10, x("phone.ai.chip.icon")},
        {"chip icon centred on the chip", y("phone.ai.chip.icon") + h("phone.ai.chip.icon") / 2,
         y("phone.ai.chip") + h("phone.ai.chip") / 2},
        {"intro box ends at 563.89", y("phone.ai.intro") + h("phone.ai.intro"), 563.89},
        {"intro lead 6 below the title",
         y("phone.ai.intro.title") + h("phone.ai.intro.title") + mt("phone.ai.intro.lead"),
         y("phone.ai.intro.lead")},
        {"intro list 8 below the lead",
         y("phone.ai.intro.lead") + h("phone.ai.intro.lead") + mt("phone.ai.intro.list"),
         y("phone.ai.intro.list")},
        {"intro items inset 16", x("phone.ai.intro.list") + pl("phone.ai.intro.list"),
         x("phone.ai.intro.item")},
        {"intro try 24 below the list",
         y("phone.ai.intro.list") + h("phone.ai.intro.list") + mt("phone.ai.intro.try"),
         y("phone.ai.intro.try")},
        {"intro suggestions 10 below try",
         y("phone.ai.intro.try") + h("phone.ai.intro.try") + mb("phone.ai.intro.try"),
         y("phone.ai.intro.suggestions")},
        {"intro ends with the suggestions", y("phone.ai.intro.suggestions") + h("phone.ai.intro.suggestions"),
         y("phone.ai.intro") + h("phone.ai.intro")},
        {"citation size 0.68 of 17", 0.68 * 17, fs("phone.ai.answer.cite")},
        {"citation padding 0.3 of its size", 0.3 * fs("phone.ai.answer.cite"), pl("phone.ai.answer.cite")},
        // Phone assistant page, sources, suggestions and thread.
        {"page thread under the header", y("phone.ai.page.header") + h("phone.ai.page.header"),
         y("phone.ai.page.thread")},
        {"page dock under the thread", y("phone.ai.page.thread") + h("phone.ai.page.thread"),
         y("phone.ai.page.dock")},
        {"page footnote 16 above the dock bottom",
         y("phone.ai.page.footnote") + h("phone.ai.page.footnote") + 16,
         y("phone.ai.page.dock") + h("phone.ai.page.dock")},
        {"conversations button centred on the header",
         y("phone.ai.page.conversations") + h("phone.ai.page.conversations") / 2,
         y("phone.ai.page.header") + h("phone.ai.page.header") / 2},
        {"page title centred on the header", y("phone.ai.page.title") + h("phone.ai.page.title") / 2,
         y("phone.ai.page.header") + h("phone.ai.page.header") / 2},
        {"page title after the button",
         x("phone.ai.page.conversations") + w("phone.ai.page.conversations") + gap("phone.ai.page.header"),
         x("phone.ai.page.title")},
        {"page title fills to 16 from the right", x("phone.ai.page.title") + w("phone.ai.page.title") + 16,
         402},
        {"thread ends where the dock begins", y("phone.ai.thread") + h("phone.ai.thread"),
         y("phone.ai.dock")},
        {"bubble against the list right edge", x("phone.ai.user.bubble") + w("phone.ai.user.bubble"),
         x("phone.ai.thread.list") + w("phone.ai.thread.list")},
        {"edit row under the bubble",
         y("phone.ai.user.bubble") + h("phone.ai.user.bubble") + gap("phone.ai.user"),
         y("phone.ai.user.edit")},
        {"edit row 8 inside the right edge",
         x("phone.ai.user.edit") + w("phone.ai.user.edit") + mr("phone.ai.user.edit"),
         x("phone.ai.user") + w("phone.ai.user")},
        {"user message holds bubble and edit row",
         h("phone.ai.user.bubble") + gap("phone.ai.user") + h("phone.ai.user.edit"), h("phone.ai.user")},
        {"answer group 20 below the message", y("phone.ai.user") + h("phone.ai.user") + mb("phone.ai.user"),
         y("phone.ai.answer.group")},
        {"thread list ends with the answer group", y("phone.ai.thread.list") + h("phone.ai.thread.list"),
         y("phone.ai.answer.group") + h("phone.ai.answer.group")},
        {"sources block 1 + 10 + 18 + 6 + 28",
         bw("phone.ai.sources") + pt("phone.ai.sources") + h("phone.ai.sources.title") +
             mb("phone.ai.sources.title") + h("phone.ai.sources.list"),
         h("phone.ai.sources")},
        {"sources heading under border and padding",
         y("phone.ai.sources") + bw("phone.ai.sources") + pt("phone.ai.sources"),
         y("phone.ai.sources.title")},
        {"sources row under the heading",
         y("phone.ai.sources.title") + h("phone.ai.sources.title") + mb("phone.ai.sources.title"),
         y("phone.ai.sources.list")},
        {"answer actions 8 below the sources",
         y("phone.ai.sources") + h("phone.ai.sources") + mt("phone.ai.answer.actions"),
         y("phone.ai.answer.actions")},
        {"source number at the chip padding", x("phone.ai.source") + pl("phone.ai.source"),
         x("phone.ai.source.n")},
        {"source icon after the number",
         x("phone.ai.source.n") + w("phone.ai.source.n") + gap("phone.ai.source"), x("phone.ai.source.icon")},
        {"row button icon 10 from the left", x("phone.ai.rowbtn") + 10, x("phone.ai.rowbtn.icon")},
        {"row button icon centred", y("phone.ai.rowbtn.icon") + h("phone.ai.rowbtn.icon") / 2,
         y("phone.ai.rowbtn") + h("phone.ai.rowbtn") / 2},
        {"send button less its margins (x)", x("phone.ai.send") - ml("phone.ai.send"),
         x("phone.ai.send.disc")},
        {"send button less its margins (y)", y("phone.ai.send") - mt("phone.ai.send"),
         y("phone.ai.send.disc")},
        {"send disc size", w("phone.ai.send") + ml("phone.ai.send") + mr("phone.ai.send"),
         w("phone.ai.send.disc")},
        {"send disc ends at the bar right padding",
         x("phone.ai.send.disc") + w("phone.ai.send.disc") + pr("phone.ai.composer.bar"),
         x("phone.ai.composer.bar") + w("phone.ai.composer.bar")},
        {"send disc ends at the bar bottom padding",
         y("phone.ai.send.disc") + h("phone.ai.send.disc") + pb("phone.ai.composer.bar"),
         y("phone.ai.composer.bar") + h("phone.ai.composer.bar")},
        {"suggestion block 22 + 4 + 176 + 20 + 60.75",
         h("phone.ai.suggest.title") + mt("phone.ai.suggest.list") + h("phone.ai.suggest.list") +
             mt("phone.ai.suggest.note") + h("phone.ai.suggest.note"),
         h("phone.ai.suggest")},
        {"suggestion list under the title",
         y("phone.ai.suggest.title") + h("phone.ai.suggest.title") + mt("phone.ai.suggest.list"),
         y("phone.ai.suggest.list")},
        {"suggestion note under the list",
         y("phone.ai.suggest.list") + h("phone.ai.suggest.list") + mt("phone.ai.suggest.note"),
         y("phone.ai.suggest.note")},
        {"suggestion icon centred on the item", y("phone.ai.suggest.icon") + h("phone.ai.suggest.icon") / 2,
         y("phone.ai.suggest.item") + h("phone.ai.suggest.item") / 2},
        {"sheet title 54 from each side", 54 + w("phone.ai.sheet.title") + 54, 402},
        // Phone list, rows, search and sections.
        {"title wrapper ends at 162.08", y("phone.title.wrap") + h("phone.title.wrap"), 162.08},
        {"search wrapper from 162.08 to 218.08", y("phone.search.wrap") + h("phone.search.wrap"), 218.08},
        {"search box at the wrapper padding (x)", x("phone.search.wrap") + pl("phone.search.wrap"),
         x("phone.search.box")},
        {"search box at the wrapper padding (y)", y("phone.search.wrap") + pt("phone.search.wrap"),
         y("phone.search.box")},
        {"search box ends at the wrapper padding",
         y("phone.search.box") + h("phone.search.box") + pb("phone.search.wrap"),
         y("phone.search.wrap") + h("phone.search.wrap")},
        {"search icon 12 from the box left", x("phone.search.box") + pl("phone.search.box"),
         x("phone.search.icon")},
        {"search icon centred in the box", y("phone.search.icon") + h("phone.search.icon") / 2,
         y("phone.search.box") + h("phone.search.box") / 2},
        {"search label after the icon and gap",
         x("phone.search.icon") + w("phone.search.icon") + gap("phone.search.box"), x("phone.search.text")},
        {"search label ends at the box padding",
         x("phone.search.text") + w("phone.search.text") + pr("phone.search.box"),
         x("phone.search.box") + w("phone.search.box")},
        {"search label centred in the box", y("phone.search.text") + h("phone.search.text") / 2,
         y("phone.search.box") + h("phone.search.box") / 2},
        {"search input fills the box height", h("phone.searchfield.input"), h("phone.searchfield.box")},
        {"list row under the list padding", y("phone.list") + pt("phone.list"), y("phone.list.row")},
        {"grid holds two 178 columns",
         pl("phone.grid") + 2 * w("phone.grid.card") + gap("phone.grid") + pr("phone.grid"), w("phone.grid")},
        {"list body after a 28 icon box and the gap",
         x("phone.list.row") + pl("phone.list.row") + 28 + gap("phone.list.row"), x("phone.list.body")},
        {"list body ends at the row padding",
         x("phone.list.body") + w("phone.list.body") + pr("phone.list.row"),
         x("phone.list.row") + w("phone.list.row")},
        {"list glyph centred on the row", y("phone.list.glyph") + h("phone.list.glyph") / 2,
         y("phone.list.row") + h("phone.list.row") / 2},
        {"row body after the icon box and gap", x("phone.row.icon") + w("phone.row.icon") + gap("phone.row"),
         x("phone.row.body")},
        {"row icon at the row padding", x("phone.row") + pl("phone.row"), x("phone.row.icon")},
        {"row body ends at the row padding", x("phone.row.body") + w("phone.row.body") + pr("phone.row"),
         x("phone.row") + w("phone.row")},
        {"row chevron ends the body", x("phone.row.chevron") + w("phone.row.chevron"),
         x("phone.row.body") + w("phone.row.body")},
        {"row detail ends 8 before the chevron",
         x("phone.row.detail") + w("phone.row.detail") + gap("phone.row.body"), x("phone.row.chevron")},
        {"row glyph centred in the icon box", x("phone.row.icon.svg") + w("phone.row.icon.svg") / 2,
         x("phone.row.icon") + w("phone.row.icon") / 2},
        {"row icon centred on the row", y("phone.row.icon") + h("phone.row.icon") / 2,
         y("phone.row") + h("phone.row") / 2},
        {"section link at the head padding", x("phone.section.head") + pl("phone.section.head"),
         x("phone.section.link")},
        {"section more button at the head right padding",
         x("phone.section.more") + w("phone.section.more") + pr("phone.section.head"),
         x("phone.section.head") + w("phone.section.head")},
        {"section chevron after the title",
         x("phone.section.title") + w("phone.section.title") + gap("phone.section.link"),
         x("phone.section.chevron")},
        {"section link holds title, gap and chevron",
         w("phone.section.title") + gap("phone.section.link") + w("phone.section.chevron"),
         w("phone.section.link")},
        {"phone empty state margins fill the page", ml("phone.empty") + w("phone.empty") + mr("phone.empty"),
         402},
        {"phone empty icon under the top padding", y("phone.empty") + pt("phone.empty"),
         y("phone.empty.icon")},
        {"phone empty icon then title",
         y("phone.empty.icon") + h("phone.empty.icon") + mb("phone.empty.icon"), y("phone.empty.title")},
        {"phone empty title then body",
         y("phone.empty.title") + h("phone.empty.title") + mt("phone.empty.body"), y("phone.empty.body")},
        {"phone empty body ends at the bottom padding",
         y("phone.empty.body") + h("phone.empty.body") + pb("phone.empty"),
         y("phone.empty") + h("phone.empty")},
        {"phone empty icon centred", x("phone.empty.icon") + w("phone.empty.icon") / 2, 201},
        {"phone empty title centred", x("phone.empty.title") + w("phone.empty.title") / 2, 201},
        {"phone empty body centred", x("phone.empty.body") + w("phone.empty.body") / 2, 201},
        // Phone vault.
        {"closed header holds the subtitle row",
         pt("phone.vault.header") + h("phone.vault.header.subtitle") + pb("phone.vault.header"),
         h("phone.vault.header")},
        {"open header holds subtitle and actions",
         pt("phone.vault.header.open") + h("phone.vault.header.subtitle") + gap("phone.vault.header.open") +
             h("phone.vault.header.actions") + pb("phone.vault.header.open"),
         h("phone.vault.header.open")},
        {"subtitle and its margin take the row",
         w("phone.vault.header.subtitle") + mr("phone.vault.header.subtitle"),
         w("phone.vault.header") - pl("phone.vault.header") - pr("phone.vault.header")},
        {"header actions hold lock, gap and more",
         w("phone.vault.header.lock") + gap("phone.vault.header.actions") + w("phone.vault.header.more"),
         w("phone.vault.header.actions")},
        {"more button after the lock button",
         x("phone.vault.header.lock") + w("phone.vault.header.lock") + gap("phone.vault.header.actions"),
         x("phone.vault.header.more")},
        {"content right below the closed header", y("phone.vault.header") + h("phone.vault.header"),
         y("phone.vault.content")},
        {"gate card under content padding and its margin",
         y("phone.vault.content") + pt("phone.vault.content") + mt("phone.vault.gate.card"),
         y("phone.vault.gate.card")},
        {"gate icon at the card padding (x)", x("phone.vault.gate.card") + pl("phone.vault.gate.card"),
         x("phone.vault.gate.icon")},
        {"gate icon at the card padding (y)", y("phone.vault.gate.card") + pt("phone.vault.gate.card"),
         y("phone.vault.gate.icon")},
        {"gate title 16 below the icon",
         y("phone.vault.gate.icon") + h("phone.vault.gate.icon") + mb("phone.vault.gate.icon"),
         y("phone.vault.gate.title")},
        {"gate body 8 below the title",
         y("phone.vault.gate.title") + h("phone.vault.gate.title") + mt("phone.vault.gate.body"),
         y("phone.vault.gate.body")},
        {"gate field 4 below the label",
         y("phone.vault.gate.label") + h("phone.vault.gate.label") + mb("phone.vault.gate.label"),
         y("phone.vault.gate.input")},
        {"gate actions 12 below the field", y("phone.vault.gate.input") + h("phone.vault.gate.input") + 12,
         y("phone.vault.gate.actions")},
        {"gate actions end the body", y("phone.vault.gate.actions") + h("phone.vault.gate.actions"),
         y("phone.vault.gate.body") + h("phone.vault.gate.body")},
        {"gate card ends at its bottom padding",
         y("phone.vault.gate.body") + h("phone.vault.gate.body") + pb("phone.vault.gate.card"),
         y("phone.vault.gate.card") + h("phone.vault.gate.card")},
        {"forgot after unlock and gap",
         x("phone.vault.gate.unlock") + w("phone.vault.gate.unlock") + gap("phone.vault.gate.actions"),
         x("phone.vault.gate.forgot")},
        {"files bar holds two 44 rows 8 apart", 44 + gap("phone.vault.files.bar") + 44,
         h("phone.vault.files.bar")},
        {"files first row fills the bar width",
         w("phone.vault.files.title") + mr("phone.vault.files.title") + gap("phone.vault.files.bar") +
             w("phone.vault.files.seg") + gap("phone.vault.files.bar") + w("phone.vault.files.button"),
         w("phone.vault.files.bar")},
        {"files segmented control after the title",
         x("phone.vault.files.title") + w("phone.vault.files.title") + mr("phone.vault.files.title") +
             gap("phone.vault.files.bar"),
         x("phone.vault.files.seg")},
        {"files button ends at the bar right edge",
         x("phone.vault.files.button") + w("phone.vault.files.button"), 386},
        {"files upload on the second row", y("phone.vault.files.bar") + 44 + gap("phone.vault.files.bar"),
         y("phone.vault.files.upload")},
        {"files segments fill the track",
         pl("phone.vault.files.seg") + w("phone.vault.files.seg.on") + gap("phone.vault.files.seg") +
             w("phone.vault.files.seg.off") + pr("phone.vault.files.seg"),
         w("phone.vault.files.seg")},
        {"files selected segment at the track padding",
         x("phone.vault.files.seg") + pl("phone.vault.files.seg"), x("phone.vault.files.seg.on")},
        {"files other segment after the selected",
         x("phone.vault.files.seg.on") + w("phone.vault.files.seg.on") + gap("phone.vault.files.seg"),
         x("phone.vault.files.seg.off")},
        {"files track height",
         pt("phone.vault.files.seg") + h("phone.vault.files.seg.on") + pb("phone.vault.files.seg"),
         h("phone.vault.files.seg")},
        {"folder row after the bar",
         y("phone.vault.files.bar") + h("phone.vault.files.bar") + mb("phone.vault.files.bar"),
         y("phone.vault.files.folders")},
        {"folder row holds two tiles", 2 * w("phone.vault.files.folder") + gap("phone.vault.files.folders"),
         w("phone.vault.files.folders")},
        {"card row holds two cards", 2 * w("phone.vault.files.card") + gap("phone.vault.files.cards"),
         w("phone.vault.files.cards")},
        {"card row after the folder row",
         y("phone.vault.files.folders") + h("phone.vault.files.folders") + mb("phone.vault.files.folders"),
         y("phone.vault.files.cards")},
        {"file card 12 + 17 + 8 + 20 + 18 + 12",
         pt("phone.vault.files.card") + h("phone.vault.files.card.icon") + gap("phone.vault.files.card") +
             h("phone.vault.files.card.title") + h("phone.vault.files.card.detail") +
             pb("phone.vault.files.card"),
         h("phone.vault.files.card")},
        {"file card icon at the padding", y("phone.vault.files.card") + pt("phone.vault.files.card"),
         y("phone.vault.files.card.icon")},
        {"file card title after icon and gap",
         y("phone.vault.files.card.icon") + h("phone.vault.files.card.icon") + gap("phone.vault.files.card"),
         y("phone.vault.files.card.title")},
        {"file card detail right after the title",
         y("phone.vault.files.card.title") + h("phone.vault.files.card.title"),
         y("phone.vault.files.card.detail")},
        {"health heading after the lead",
         y("phone.vault.health.lead") + h("phone.vault.health.lead") + mb("phone.vault.health.lead"),
         y("phone.vault.health.heading")},
        {"health count 0.5 below the heading top", y("phone.vault.health.heading") + 0.5,
         y("phone.vault.health.count")},
        {"health body after the heading", y("phone.vault.health.heading") + h("phone.vault.health.heading"),
         y("phone.vault.health.body")},
    };
    for (const auto& sum : sums)
        EXPECT_LE(std::abs(sum.left - sum.right), sum.tolerance + kSlack)
            << sum.what << ": " << sum.left << " against " << sum.right;
}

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
    EXPECT_EQ(differingInBothHalves("gates.signin.email", "gates.signin.google"), (Fields{"y", "gap"}));
    EXPECT_EQ(light("gates.signin.email").gap, 7.2);
    EXPECT_EQ(light("gates.signin.google").gap, 10);
    const auto& google = pair("gates.signin.google");
    EXPECT_EQ(google.light.shadows[0].color.a, 0.6);
    EXPECT_EQ(google.light.shadows[1].color.a, 0.06);
    EXPECT_EQ(google.dark.shadows[0].color.a, 0.08);
    EXPECT_EQ(google.dark.shadows[1].color.a, 0.4);
    EXPECT_EQ(google.light.shadows[2], google.dark.shadows[2]);

    const auto& apple = WebStyles::named("gates.signin.apple");
    EXPECT_EQ(apple.light.background, (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(apple.light.color, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(apple.dark.background, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(apple.dark.color, (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(dark("gates.signin.apple.icon").color, (RGBA{0, 0, 0, 1}));

    for (const auto& [key, size] :
         {std::pair{"gates.ready.switch.thumb", 5u}, std::pair{"gates.signin.card", 6u}}) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_EQ(half->shadows.size(), size) << key;
            EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u) << key;
        }
    }
    EXPECT_EQ(light("gates.ready.open").shadows.back().spread, -4);
    EXPECT_EQ(dark("gates.signin.card").shadows.back().spread, -24);
    EXPECT_EQ(dark("gates.signin.card").shadows[4], layer(0, 1, 0, 0, {44, 44, 47, 1}));
}

TEST(MenuAndDialogStyles, ItemVariantsDifferOnlyWhereNamed) {
    EXPECT_EQ(differingInBothHalves("menu.item", "menu.item.danger"), (Fields{"y", "borderColor", "color"}));
    EXPECT_EQ(differingInBothHalves("menu.item", "menu.item.highlighted"),
              (Fields{"y", "background", "borderColor", "color"}));
    EXPECT_EQ(dark("menu.item.danger").color, (RGBA{255, 138, 128, 1}));
    EXPECT_EQ(light("menu.item.highlighted").background, (RGBA{24, 24, 27, 0.09}));
    EXPECT_EQ(light("menu.heading").letterSpacing, 0.72);
    EXPECT_EQ(light("menu.item.shortcut").letterSpacing, 0.26);
    EXPECT_EQ(light("menu.item").letterSpacing, -0.096);
}

TEST(MenuAndDialogStyles, TranslucentPanelsAndTheirRings) {
    for (const auto* key : {"menu.panel", "more.dialog.sm"}) {
        EXPECT_EQ(light(key).background, (RGBA{255, 255, 255, 0.82})) << key;
        EXPECT_EQ(dark(key).background, (RGBA{40, 40, 44, 0.86})) << key;
        EXPECT_EQ(light(key).backdropBlur, 24) << key;
        EXPECT_EQ(dark(key).backdropBlur, 24) << key;
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_TRUE(half->shadows.front().inset) << key;
            EXPECT_EQ(half->shadows.front().spread, 0.5) << key;
            EXPECT_TRUE(std::ranges::none_of(half->shadows.subspan(1), &ShadowLayer::inset)) << key;
        }
    }
    EXPECT_TRUE(std::ranges::all_of(light("input").shadows, &ShadowLayer::inset));
    EXPECT_TRUE(std::ranges::none_of(light("kbd").shadows, &ShadowLayer::inset));
    EXPECT_EQ(light("kbd").y, 1159.59);
    EXPECT_EQ(light("more.dialog.sm").margin, (WebInsets{56, 448, 574, 448}));
}

TEST(HelpStyles, TwinsDifferOnlyInTheirPlace) {
    EXPECT_EQ(differingInBothHalves("more.help.row", "more.help.row.last"), Fields{"y"});
    EXPECT_EQ(differingInBothHalves("more.help.card", "more.help.card2"), Fields{"x"});
    EXPECT_EQ(differingInBothHalves("more.help.card", "more.help.card3"), (Fields{"y", "height"}));
    EXPECT_EQ(differingInBothHalves("more.help.th", "more.help.td"), (Fields{"x", "width"}));
}

TEST(HelpStyles, ShadowsBordersAndFractions) {
    for (const auto* key : {"more.help.card", "more.help.card2", "more.help.card3", "more.help.table"}) {
        EXPECT_EQ(light(key).shadows.size(), 4u) << key;
        EXPECT_EQ(dark(key).shadows.size(), 3u) << key;
        EXPECT_EQ(light(key).shadows.back().spread, -14) << key;
    }
    for (const auto* key : {"more.help.row", "more.help.row.last"}) {
        EXPECT_EQ(light(key).borderWidth, 0) << key;
        EXPECT_EQ(light(key).borderColor, (RGBA{226, 226, 230, 1})) << key;
        EXPECT_EQ(dark(key).borderColor, (RGBA{44, 44, 47, 1})) << key;
        EXPECT_NE(light(key).borderColor, light(key).color) << key;
    }
    const auto& button = pair("more.help.support.button");
    EXPECT_TRUE(sameLayers(button.light.shadows, button.dark.shadows, Colours::compare));
    EXPECT_EQ(button.light.background, (RGBA{31, 31, 34, 1}));
    EXPECT_EQ(button.dark.background, (RGBA{242, 242, 243, 1}));
    EXPECT_EQ(button.dark.color, (RGBA{16, 16, 17, 1}));
    const auto& link = light("more.help.link");
    EXPECT_EQ((std::array{link.x, link.y, link.width, link.height}),
              (std::array{569.54, 129.03, 114.29, 19.52}));
    EXPECT_EQ(light("more.help.kbd").padding.left, 4.8);
}

TEST(PaletteAndPromptStyles, ListsKeepTheirEmptyLayers) {
    for (const auto* key : {"more.palette.bar", "more.palette.filters", "more.palette.option.on"}) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_EQ(half->shadows.size(), 5u) << key;
            EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u) << key;
        }
    }
    EXPECT_EQ(light("more.palette.bar").shadows[4], layer(0, -1, 0, 0, {226, 226, 230, 1}, true));
}

TEST(PaletteAndPromptStyles, TranslucencyIsStoredInAlphaOrInOpacity) {
    EXPECT_EQ(light("more.palette").background.a, 0.82);
    EXPECT_EQ(dark("more.palette").background.a, 0.86);
    EXPECT_EQ(light("more.palette").opacity, 1);
    EXPECT_EQ(light("more.prompt.cancel").background, (RGBA{255, 255, 255, 0.72}));
    EXPECT_EQ(dark("more.prompt.cancel").background, (RGBA{41, 41, 44, 0.72}));
    EXPECT_EQ(light("more.prompt.cancel").opacity, 1);
    for (const auto& [key, opacity] :
         {std::pair{"more.prompt.submit", 0.4}, std::pair{"more.palette.filter.chevron", 0.6}}) {
        EXPECT_EQ(light(key).opacity, opacity) << key;
        EXPECT_EQ(dark(key).opacity, opacity) << key;
        EXPECT_EQ(light(key).color.a, 1) << key;
    }
}

TEST(PaletteAndPromptStyles, NearTwinsOfTheHelpPage) {
    EXPECT_EQ(differingInBothHalves("more.palette.esc", "more.help.kbd"), (Fields{"x", "y", "width"}));
    EXPECT_EQ(differingInBothHalves("more.prompt.submit", "more.help.support.button"),
              (Fields{"x", "y", "width", "margin", "opacity"}));
    EXPECT_EQ(light("more.palette").margin, (WebInsets{98.391, 320, 361.609, 320}));
    EXPECT_EQ(light("more.palette.place").margin.left, 268.297);
    EXPECT_EQ(light("more.palette").shadows[0].spread, 0.5);
    EXPECT_EQ(light("more.palette").shadows[2].spread, 0.5);
}

TEST(ReviewAndToastStyles, ToastShadowAndTranslucency) {
    const auto& toast = pair("more.toast");
    ASSERT_EQ(toast.light.shadows.size(), 8u);
    ASSERT_EQ(toast.dark.shadows.size(), 7u);
    EXPECT_EQ(leadingEmptyLayers(toast.light.shadows), 4u);
    EXPECT_EQ(leadingEmptyLayers(toast.dark.shadows), 4u);
    EXPECT_EQ(toast.light.shadows[4], layer(0, 1, 0, 0, {255, 255, 255, 0.9}, true));
    EXPECT_EQ(toast.dark.shadows[4], layer(0, 1, 0, 0, {255, 240, 230, 0.07}, true));
    EXPECT_EQ(toast.light.shadows[6].spread, -2);
    EXPECT_EQ(toast.light.shadows[7], layer(0, 24, 48, -12, {74, 47, 44, 0.28}));
    EXPECT_EQ(toast.dark.shadows[6], layer(0, 24, 48, -12, {0, 0, 0, 0.7}));

    EXPECT_EQ(light("more.review.select.chevron").opacity, 0.6);
    EXPECT_EQ(light("more.toast.close").opacity, 0.7);
    EXPECT_EQ(light("more.toast.close").color.a, 1);
    EXPECT_EQ(light("more.review.empty.tile").opacity, 1);
    EXPECT_EQ(light("more.review.empty.tile").background, (RGBA{0, 0, 0, 0.05}));
    EXPECT_EQ(dark("more.review.empty.tile").background, (RGBA{255, 255, 255, 0.06}));
    EXPECT_EQ(light("more.review.empty").height, 303);
}

TEST(NoteCardStyles, EntriesOnOneFrameKeepTheirOwnStyles) {
    EXPECT_EQ(differingInBothHalves("notes.card.sheet", "notes.card.edge"),
              (Fields{"background", "shadows"}));
    EXPECT_EQ(differingInBothHalves("notes.card.menu", "notes.card.menu.button"),
              (Fields{"background", "shadows", "borderColor", "color"}));
    for (const auto* key : {"notes.compact.edge", "notes.compact.link"}) {
        const auto fields = differingFields(light("notes.compact.card"), light(key));
        EXPECT_TRUE(std::ranges::none_of(fields, [](const std::string& f) {
            return f == "x" || f == "y" || f == "width" || f == "height" || f == "radius";
        })) << key;
    }
    EXPECT_EQ(WebStyles::named("notes.empty.icon"), WebStyles::named("more.review.empty.tile"));
    EXPECT_EQ(differingInBothHalves("notes.empty.title", "more.review.empty.title"), (Fields{"x", "width"}));
    EXPECT_EQ(differingInBothHalves("notes.empty.body", "more.review.empty.body"), (Fields{"x", "width"}));
    EXPECT_EQ(light("notes.ask"), dark("notes.ask"));
    EXPECT_EQ(light("notes.ask.label"), dark("notes.ask.label"));
}

TEST(NoteCardStyles, FramesAndShadowsAreKeptAsMeasured) {
    EXPECT_EQ(light("notes.card.star").x, 1641.5);
    EXPECT_EQ(light("notes.browser.content").height, 1555.13);
    EXPECT_EQ(light("notes.carousel").margin, (WebInsets{0, -24, -20, -24}));
    const auto& arrow = pair("notes.carousel.arrow");
    for (const auto* half : {&arrow.light, &arrow.dark}) {
        EXPECT_EQ(half->opacity, 0);
        EXPECT_EQ(half->shadows.size(), 6u);
        EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u);
    }
    EXPECT_EQ(arrow.light.background, (RGBA{255, 255, 255, 1}));
    for (const auto* key : {"notes.card.menu", "notes.docmenu"}) {
        EXPECT_EQ(light(key).shadows.size(), 3u) << key;
        EXPECT_EQ(leadingEmptyLayers(light(key).shadows), 0u) << key;
    }
    EXPECT_EQ(light("notes.docmenu").shadows[2].spread, 0.5);
    for (const auto* key : {"notes.ask", "notes.card.edge", "notes.card.link", "notes.card.spine",
                            "notes.catchup.button", "notes.compact.edge", "notes.compact.link"})
        EXPECT_EQ(leadingEmptyLayers(dark(key).shadows), 4u) << key;
    EXPECT_EQ(light("notes.compact.link").shadows.size(), 8u);
    EXPECT_EQ(dark("notes.compact.link").shadows.size(), 7u);
    EXPECT_EQ(light("notes.card.link").shadows[4], layer(-3, 10, 14, -8, {20, 20, 30, 0.08}));
    EXPECT_EQ(light("notes.card.spine").shadows[4], layer(-1, 0, 0, 0, {0, 0, 0, 0.06}, true));
}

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
    for (const auto* half : {&front.light, &front.dark}) {
        ASSERT_TRUE(half->gradient.has_value());
        EXPECT_EQ(half->gradient->angle, 180);
        EXPECT_TRUE(std::ranges::equal(half->gradient->stops, stops));
        EXPECT_EQ(half->background, (RGBA{0, 0, 0, 0}));
        EXPECT_EQ(half->shadows.size(), 7u);
        EXPECT_EQ(leadingEmptyLayers(half->shadows), 4u);
        EXPECT_EQ(half->backdropBlur, 9);
    }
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
    EXPECT_EQ(light("notes.index.sort").margin, (WebInsets{-1, -1, -1, -1}));
    EXPECT_EQ(light("notes.index.sort").width, 1);
}

TEST(FolderStyles, CardColoursHoldInBothSchemes) {
    for (const auto* key : {"notes.folder.age", "notes.folder.count", "notes.folder.menu",
                            "notes.folder.name", "notes.folder.note.excerpt", "notes.folder.note.title",
                            "notes.folderpage.age", "notes.folderpage.count", "notes.folderpage.name"}) {
        const auto& [lightHalf, darkHalf] = pair(key);
        EXPECT_EQ(lightHalf.background, darkHalf.background) << key;
        EXPECT_EQ(lightHalf.color, darkHalf.color) << key;
        EXPECT_TRUE(sameLayers(lightHalf.shadows, darkHalf.shadows, Colours::compare)) << key;
    }
    EXPECT_EQ(dark("notes.folder.count").background, (RGBA{172, 141, 188, 1}));
    EXPECT_EQ(dark("notes.folder.count").color, (RGBA{17, 17, 20, 1}));
    for (const auto* key :
         {"notes.folder.back", "notes.folder.tab", "notes.folder.front", "notes.folder.note"}) {
        EXPECT_EQ(light(key).color, (RGBA{24, 24, 27, 1})) << key;
        EXPECT_EQ(dark(key).color, (RGBA{242, 242, 243, 1})) << key;
        EXPECT_EQ(light(key).background, dark(key).background) << key;
    }
    EXPECT_EQ(light("notes.folderpage.tint").background, (RGBA{125, 131, 217, 0.1}));
    EXPECT_EQ(dark("notes.folderpage.tint").background, (RGBA{125, 131, 217, 0.16}));
    EXPECT_EQ(differingInBothHalves("notes.index.seg.on", "notes.index.seg.off"),
              (Fields{"x", "background", "shadows", "borderColor", "color"}));
}

TEST(NotesListStyles, ListRowsAndBadges) {
    EXPECT_EQ(light("notes.list").shadows.size(), 4u);
    EXPECT_EQ(dark("notes.list").shadows.size(), 3u);
    const auto& tags = light("notes.list.tags");
    EXPECT_EQ(tags.width, 0);
    EXPECT_EQ(tags.height, 0);
    EXPECT_EQ(tags.fontSize, 12);
    EXPECT_EQ(tags.lineHeight, 16);
    EXPECT_EQ(tags.color, (RGBA{86, 86, 94, 1}));
    EXPECT_EQ(light("notes.list.handle").opacity, 0);
    EXPECT_EQ(light("notes.list.handle").color, (RGBA{103, 103, 111, 1}));
    EXPECT_EQ(dark("notes.list.handle").color, (RGBA{147, 147, 155, 1}));
    EXPECT_EQ(differingInBothHalves("notes.list.row", "notes.list.row.second"), Fields{"y"});
    EXPECT_EQ(light("notes.list.row").borderWidth, 0);
    EXPECT_EQ(dark("notes.list.row").borderColor, (RGBA{44, 44, 47, 1}));
    EXPECT_EQ(light("notes.list.badge.folder").background, (RGBA{226, 244, 232, 1}));
    EXPECT_EQ(dark("notes.list.badge.folder").background, (RGBA{27, 46, 34, 1}));
    EXPECT_EQ(light("notes.list.badge.folder").color, (RGBA{35, 104, 63, 1}));
    EXPECT_EQ(dark("notes.list.badge.folder").color, (RGBA{159, 224, 184, 1}));
}

TEST(NotesListStyles, MarginsArePerSide) {
    EXPECT_EQ(light("notes.toolbar.status").margin, (WebInsets{0, 615.75, 0, 0}));
    EXPECT_EQ(light("notes.section.count").margin, (WebInsets{0, 0, 0, 8}));
    EXPECT_EQ(light("notes.section").margin, (WebInsets{36, 0, 0, 0}));
    EXPECT_EQ(light("notes.section.header").margin, (WebInsets{0, 0, 16, 0}));
    EXPECT_EQ(light("notes.toolbar").margin, (WebInsets{0, 0, 20, 0}));
}

TEST(NotesListStyles, ToolbarControlsMatchTheIndexControls) {
    EXPECT_EQ(differingInBothHalves("notes.toolbar.seg", "notes.index.seg"), (Fields{"x", "y", "width"}));
    EXPECT_EQ(differingInBothHalves("notes.toolbar.seg.on", "notes.index.seg.on"), (Fields{"x", "y"}));
    EXPECT_EQ(differingInBothHalves("notes.toolbar.seg.off", "notes.index.seg.off"), (Fields{"x", "y"}));
    EXPECT_EQ(differingInBothHalves("notes.toolbar.select", "notes.index.search"),
              (Fields{"x", "y", "width", "padding", "gap"}));
}

TEST(NoteToolsStyles, EveryEntryIsPlainSansWithColourOnlyHalves) {
    const auto keys = thirdKeysStartingWith("notetools.");
    ASSERT_EQ(keys.size(), 40u);
    for (const auto& key : keys) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_EQ(half->family, WebFontFamily::sans) << key;
            EXPECT_EQ(half->borderWidth, 0) << key;
            EXPECT_EQ(half->borderColor, half->color) << key;
            EXPECT_EQ(half->opacity, 1) << key;
            EXPECT_EQ(half->backdropBlur, 0) << key;
            EXPECT_FALSE(half->gradient.has_value()) << key;
            EXPECT_EQ(half->letterSpacing, key == "notetools.find.step" ? -0.065 : -0.096) << key;
        }
        EXPECT_EQ(differingFields(light(key), dark(key), Colours::ignore), Fields{}) << key;
    }
}

TEST(NoteToolsStyles, CardTabsAndCrumbs) {
    EXPECT_EQ(light("notetools.card").shadows.size(), 5u);
    EXPECT_EQ(leadingEmptyLayers(dark("notetools.card").shadows), 4u);
    EXPECT_EQ(dark("notetools.card").shadows[4], layer(0, 0, 0, 1, {255, 255, 255, 0.1}, true));
    EXPECT_EQ(differingInBothHalves("notetools.crumb.link", "notetools.crumb.link2"), (Fields{"x", "width"}));
    EXPECT_EQ(light("notetools.crumb.link2").x, 97.11);
    EXPECT_EQ(light("notetools.crumb.link2").width, 40.16);
    const auto& active = pair("notetools.tab.active");
    EXPECT_EQ(active.light.shadows[2], active.dark.shadows[2]);
    EXPECT_EQ(active.light.shadows[2], layer(0, 1, 3, 0, {0, 0, 0, 0.08}));
    EXPECT_NE(active.light.shadows[0].color.a, active.dark.shadows[0].color.a);
    EXPECT_NE(active.light.shadows[1].color.a, active.dark.shadows[1].color.a);
    EXPECT_EQ(active.dark.background, (RGBA{255, 255, 255, 0.12}));
}

TEST(PhoneAssistantStyles, AnswerComposerAndIntro) {
    EXPECT_EQ(light("phone.ai.intro").y, -79.92);
    EXPECT_EQ(dark("phone.ai.intro").y, -79.92);
    EXPECT_EQ(light("phone.ai.intro").padding.top, 69.92);
    for (const auto& [key, size] :
         {std::pair{"phone.ai.chip", 5u}, std::pair{"phone.ai.intro.suggestion", 5u},
          std::pair{"phone.ai.composer", 6u}, std::pair{"phone.ai.answer.cite", 1u}}) {
        EXPECT_EQ(light(key).shadows.size(), size) << key;
        EXPECT_EQ(dark(key).shadows.size(), size) << key;
    }
    EXPECT_EQ(light("phone.ai.answer.cite").shadows[0], layer(0, 0, 0, 1, {0, 0, 0, 0.07}, true));
    const auto& composer = pair("phone.ai.composer");
    EXPECT_EQ(composer.light.shadows[4], layer(0, 0, 0, 0.5, {0, 0, 0, 0.1}));
    EXPECT_EQ(composer.dark.shadows[4], layer(0, 0, 0, 1, {255, 255, 255, 0.09}));
    EXPECT_EQ(composer.light.shadows[5], layer(0, 8, 24, -10, {0, 0, 0, 0.25}));
    EXPECT_EQ(composer.dark.shadows[5], layer(0, 8, 24, -10, {0, 0, 0, 0.6}));
    EXPECT_EQ(light("phone.ai.answer.actions").margin, (WebInsets{8, 0, -4, 0}));
    EXPECT_EQ(differingInBothHalves("phone.ai.answer", "phone.ai.answer.group"),
              (Fields{"padding", "margin"}));
    for (const auto* key : {"phone.ai.answer.p", "phone.ai.answer.strong", "phone.ai.answer.cite"})
        EXPECT_EQ(light(key).letterSpacing, 0) << key;
    EXPECT_EQ(light("phone.ai.answer.md").letterSpacing, -0.096);
    EXPECT_EQ(light("phone.ai.answer.cite").lineHeight, light("phone.ai.answer.cite").fontSize);
    EXPECT_EQ(light("phone.ai.answer.cite").fontSize, 11.56);
}

TEST(PhoneAssistantStyles, PageSourcesAndThread) {
    Keys keys;
    for (const auto* prefix : {"phone.ai.page.", "phone.ai.rowbtn", "phone.ai.send", "phone.ai.sheet.",
                               "phone.ai.source", "phone.ai.suggest", "phone.ai.thread", "phone.ai.user"})
        for (auto& key : thirdKeysStartingWith(prefix))
            keys.push_back(std::move(key));
    ASSERT_EQ(keys.size(), 28u);
    for (const auto& key : keys) {
        for (const auto* half : {&light(key), &dark(key)}) {
            EXPECT_TRUE(half->shadows.empty()) << key;
            EXPECT_FALSE(half->gradient.has_value()) << key;
            EXPECT_EQ(half->borderWidth, key == "phone.ai.sources" ? 1 : 0) << key;
            EXPECT_EQ(half->letterSpacing, key == "phone.ai.sources.title" ? 0.52 : -0.096) << key;
        }
    }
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
    EXPECT_EQ(light("phone.ai.user.bubble").background, light("phone.ai.user.bubble").color.opacity(0.07));
    EXPECT_EQ(dark("phone.ai.user.bubble").background, dark("phone.ai.user.bubble").color.opacity(0.07));
}

TEST(PhoneListStyles, SearchGlyphAndOddLengths) {
    EXPECT_EQ(WebStyles::named("phone.search.box"), WebStyles::named("phone.searchfield.box"));
    EXPECT_EQ(light("phone.search.box").background, (RGBA{24, 24, 27, 0.065}));
    EXPECT_EQ(dark("phone.search.box").background, (RGBA{242, 242, 243, 0.065}));
    const auto& glyph = pair("phone.list.glyph");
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
    for (const auto* prefix :
         {"phone.catchup.", "phone.empty", "phone.folders", "phone.grid", "phone.list", "phone.more",
          "phone.recents", "phone.row", "phone.search", "phone.section", "phone.title."})
        for (auto& key : thirdKeysStartingWith(prefix))
            keys.push_back(std::move(key));
    ASSERT_EQ(keys.size(), 41u);
    for (const auto& key : keys) {
        const bool title = key == "phone.section.title";
        EXPECT_EQ(light(key).family, title ? WebFontFamily::display : WebFontFamily::sans) << key;
        EXPECT_EQ(light(key).letterSpacing, title ? -0.22 : -0.096) << key;
        EXPECT_EQ(light(key).borderWidth, 0) << key;
        EXPECT_EQ(differingFields(light(key), dark(key), Colours::ignore), Fields{}) << key;
    }
}

TEST(PhoneVaultStyles, HeadersCardsAndRaisedSurfaces) {
    EXPECT_EQ(differingInBothHalves("phone.vault.header", "phone.vault.header.open"), Fields{"height"});
    EXPECT_FALSE(light("phone.vault.files.card").shadows.empty());
    EXPECT_TRUE(light("phone.vault.files.cards").shadows.empty());
    for (const auto* key : {"phone.vault.gate.card", "phone.vault.files.folder", "phone.vault.files.card"}) {
        const auto& row = pair(key);
        ASSERT_EQ(row.light.shadows.size(), 4u) << key;
        ASSERT_EQ(row.dark.shadows.size(), 3u) << key;
        EXPECT_EQ(row.light.shadows[2], layer(0, 1, 2, 0, {0, 0, 0, 0.05})) << key;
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
    EXPECT_GT(count.lineHeight.value_or(0), count.height);
    EXPECT_EQ(count.y, 423.58);
    EXPECT_EQ(light("phone.vault.health.heading").color, (RGBA{138, 74, 7, 1}));
}

TEST(SecondThirdKeys, SegmentedControlKeysResolveForBothPrefixes) {
    for (const std::string prefix : {"index", "toolbar"})
        for (const auto* ending : {".seg", ".seg.on", ".seg.off"})
            EXPECT_NE(WebStyles::find("notes." + prefix + ending), nullptr) << prefix << ending;
    EXPECT_EQ(WebStyles::find("notes.tags.seg"), nullptr);
}

TEST(SecondThirdKeys, HelpScreenElementsResolve) {
    for (const auto* element :
         {"card",           "dd",           "dt",      "footnote", "grid",     "h2",           "h3",
          "intro",          "kbd",          "link",    "row",      "row.last", "shortcuts.h3", "support",
          "support.button", "support.text", "sync.h3", "table",    "td",       "th",           "title"})
        EXPECT_NE(WebStyles::find(std::string("more.help.") + element), nullptr) << element;
}

TEST(SecondThirdKeys, NoteToolsSuffixesResolve) {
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

TEST(SecondThirdKeys, AssistantNamesResolveWithAndWithoutThePhonePrefix) {
    for (const auto* name :
         {"ai.answer", "ai.answer.actions", "ai.answer.cite", "ai.answer.p", "ai.intro.suggestion",
          "ai.rowbtn", "ai.source", "ai.source.n", "ai.sources", "ai.sources.list", "ai.sources.title",
          "ai.user", "ai.user.bubble", "ai.user.edit"}) {
        const auto* phone = WebStyles::find(std::string("phone.") + name);
        const auto* bare = WebStyles::find(name);
        ASSERT_NE(phone, nullptr) << name;
        ASSERT_NE(bare, nullptr) << name;
        EXPECT_NE(phone, bare) << name;
    }
}

} // namespace quorin
