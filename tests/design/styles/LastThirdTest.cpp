// The rows from "phone.vault.item.button" to "vault.view": phone vault, planner, select
// trigger, settings and the desktop vault.
#include "design/styles/WebStyles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quorin;

namespace {

// These bounds are compared as plain strings, so a key belongs to the range by sort order, not by
// prefix. "planner.dialog" and "settings.row" fall inside because "pl" and "s" sort between "ph"
// and "v", while "button.primary.md" sorts before the first key and stays out.
constexpr std::string_view firstKey = "phone.vault.item.button";
constexpr std::string_view lastKey = "vault.view";

// Turns a missing key into an exception that carries the key, so loops over many rows can use the
// result without a null check and a failure still says which row was absent.
const WebStylePair& row(std::string_view key) {
    const WebStylePair* found = WebStyles::find(key);
    if (found == nullptr) throw std::runtime_error("no row " + std::string(key));
    return *found;
}

// Both searches are binary, so they need the keys in ascending order. Using upper_bound for the
// end puts it one past lastKey, which keeps "vault.view" itself in the result. The vector copies
// the views and not their characters, so the key text has to outlive the local list.
std::vector<std::string_view> thirdKeys() {
    const auto keys = WebStyles::keys();
    const auto begin = std::lower_bound(keys.begin(), keys.end(), firstKey);
    const auto end = std::upper_bound(keys.begin(), keys.end(), lastKey);
    return std::vector<std::string_view>(begin, end);
}

// std::span has no equality operator, so the stack is copied into a vector. Comparing two vectors
// then checks the number of layers and each layer in order.
std::vector<ShadowLayer> layers(std::span<const ShadowLayer> shadows) {
    return {shadows.begin(), shadows.end()};
}

// A layer left at the type's defaults. The stack test compares leading entries with it to tell
// filler from real shadows.
const ShadowLayer placeholder{};

// Each entry holds four numbers, then the colour, then the inset flag. Layer order matters,
// because the vectors are compared position by position.
const std::vector<ShadowLayer> glassLight{{0, 0, 0, 1, {255, 255, 255, 0.6}, true},
                                          {0, 0, 0, 1, {0, 0, 0, 0.06}, false},
                                          {0, 1, 2, 0, {0, 0, 0, 0.06}, false}};
const std::vector<ShadowLayer> glassDark{{0, 0, 0, 1, {255, 255, 255, 0.08}, true},
                                         {0, 0, 0, 1, {0, 0, 0, 0.4}, false},
                                         {0, 1, 2, 0, {0, 0, 0, 0.06}, false}};
// Differs from the glass stack only in the last layer, which has 3 and alpha 0.08 where glass has
// 2 and 0.06. Keep the two apart, since a row given the wrong one differs in nothing else.
const std::vector<ShadowLayer> activeSegmentLight{{0, 0, 0, 1, {255, 255, 255, 0.6}, true},
                                                  {0, 0, 0, 1, {0, 0, 0, 0.06}, false},
                                                  {0, 1, 3, 0, {0, 0, 0, 0.08}, false}};
const std::vector<ShadowLayer> activeSegmentDark{{0, 0, 0, 1, {255, 255, 255, 0.08}, true},
                                                 {0, 0, 0, 1, {0, 0, 0, 0.4}, false},
                                                 {0, 1, 3, 0, {0, 0, 0, 0.08}, false}};
// Four layers here against three in the dark stack, so exchanged halves already fail on size.
const std::vector<ShadowLayer> warmLight{{0, 1, 0, 0, {255, 255, 255, 0.9}, true},
                                         {0, 0, 0, 1, {74, 47, 44, 0.06}, false},
                                         {0, 1, 2, 0, {74, 47, 44, 0.05}, false},
                                         {0, 14, 32, -14, {74, 47, 44, 0.2}, false}};
const std::vector<ShadowLayer> warmDark{{0, 1, 0, 0, {255, 240, 230, 0.06}, true},
                                        {0, 0, 0, 1, {255, 240, 230, 0.07}, false},
                                        {0, 14, 32, -14, {0, 0, 0, 0.6}, false}};
// Both field stacks have the same geometry and the same count, so the colours alone show which
// appearance a row holds.
const std::vector<ShadowLayer> fieldLight{{0, 1, 2, 0, {11, 11, 12, 0.08}, true},
                                          {0, 0, 0, 1, {226, 226, 230, 1}, false}};
const std::vector<ShadowLayer> fieldDark{{0, 1, 2, 0, {250, 250, 250, 0.08}, true},
                                         {0, 0, 0, 1, {44, 44, 47, 1}, false}};

// Within this range the halves share geometry and typography; the one exception is the y of
// the current-time line.
TEST(LastThird, HalvesDifferOnlyInColoursAndShadows) {
    for (std::string_view key : thirdKeys()) {
        const WebStylePair& pair = row(key);
        const WebComputedStyle& l = pair.light;
        const WebComputedStyle& d = pair.dark;
        // Only y is skipped for this row. Its remaining geometry and typography still go through
        // the comparison below.
        if (key != "planner.week.now") {
            EXPECT_EQ(l.y, d.y) << key;
        }
        // Fifteen fields are joined in one check, so a failure names the row but not the field.
        // Background, text colour, border colour and gradient are left out because they may differ
        // between halves.
        EXPECT_TRUE(l.x == d.x && l.width == d.width && l.height == d.height && l.padding == d.padding &&
                    l.margin == d.margin && l.radius == d.radius && l.borderWidth == d.borderWidth &&
                    l.opacity == d.opacity && l.family == d.family && l.fontSize == d.fontSize &&
                    l.fontWeight == d.fontWeight && l.lineHeight == d.lineHeight &&
                    l.letterSpacing == d.letterSpacing && l.gap == d.gap && l.backdropBlur == d.backdropBlur)
            << key;
        // The line height is optional. The halves were just compared for equality, so finding a
        // value in the light half covers the dark one too.
        EXPECT_TRUE(l.lineHeight.has_value()) << key;
        // Only emptiness is compared, because the counts may differ: "settings.button.danger" has
        // four layers in light and three in dark.
        EXPECT_EQ(l.shadows.empty(), d.shadows.empty()) << key;
    }
    // Pins both values of the row whose y the loop skips, so the exception is held to these two
    // numbers and not left open.
    const WebStylePair& now = WebStyles::named("planner.week.now");
    EXPECT_EQ(now.light.y, -30.67);
    EXPECT_EQ(now.dark.y, -29.94);
}

TEST(LastThird, PlaceholderStacksHoldFourZeroLayersFirst) {
    for (std::string_view key :
         {"phone.vault.setup.seg.on", "planner.cal.cell.number.today", "planner.tasks.check.done",
          "planner.week.timed", "settings.ai.badge", "settings.nav.item.active", "settings.switch.off.knob",
          "settings.switch.on.knob"}) {
        // Pointers to the two halves let one loop body check both appearances without copying the
        // styles.
        for (const WebComputedStyle* half : {&row(key).light, &row(key).dark}) {
            // An assertion that stops the test, because the lines below read indexes 0 to 4 and
            // would run past the end of a shorter stack.
            ASSERT_GE(half->shadows.size(), 5u) << key;
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(half->shadows[i], placeholder) << key;
            // The fifth layer must be a real one, which fixes the leading filler at exactly four.
            // Code that reads these stacks by position finds the first visible layer at index 4.
            EXPECT_NE(half->shadows[4], placeholder) << key;
        }
    }
    // Seven layers are the four placeholders followed by three real ones.
    EXPECT_EQ(WebStyles::named("settings.nav.item.active").light.shadows.size(), 7u);
    // The similarly named "planner.cal.cell.number.today" carries the placeholder stack, while
    // this week header number has no shadows at all.
    EXPECT_TRUE(WebStyles::named("planner.week.head.number.today").light.shadows.empty());
}

// Vault rows hold each appearance's values in its own half, like every other row.
TEST(LastThirdVault, HalvesHoldTheirOwnAppearance) {
    const WebStylePair& view = WebStyles::named("vault.view");
    // The extra parentheses around the colour are needed: the preprocessor does not treat braces
    // as grouping, so the commas inside would otherwise split the macro's arguments.
    EXPECT_EQ(view.light.background, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(view.light.color, (RGBA{24, 24, 27, 1}));
    EXPECT_EQ(view.dark.background, (RGBA{16, 16, 17, 1}));
    EXPECT_EQ(view.dark.color, (RGBA{242, 242, 243, 1}));

    const WebStylePair& gate = WebStyles::named("vault.gate.card");
    EXPECT_EQ(gate.light.background, (RGBA{255, 255, 255, 1}));
    // The stacks are checked along with the backgrounds, because colours and shadows are separate
    // fields and one could be in the right half while the other is not.
    EXPECT_EQ(layers(gate.light.shadows), warmLight);
    EXPECT_EQ(gate.dark.background, (RGBA{28, 28, 30, 1}));
    EXPECT_EQ(layers(gate.dark.shadows), warmDark);

    const WebStylePair& unlock = WebStyles::named("vault.gate.unlock");
    EXPECT_EQ(unlock.light.background, (RGBA{31, 31, 34, 1}));
    EXPECT_EQ(unlock.light.color, (RGBA{255, 255, 255, 1}));
    // This button has the same stack in both appearances, so the halves are compared with each
    // other instead of with a named stack.
    EXPECT_EQ(layers(unlock.light.shadows), layers(unlock.dark.shadows));
    // Checking one half is enough here. The key lies inside the tested range, where opacity must
    // be equal in both halves.
    EXPECT_EQ(unlock.light.opacity, 0.4);

    const WebStylePair& warning = WebStyles::named("vault.health.heading.warning");
    EXPECT_EQ(warning.light.color, (RGBA{138, 74, 7, 1}));
    EXPECT_EQ(warning.dark.color, (RGBA{247, 180, 101, 1}));

    EXPECT_EQ(WebStyles::named("vault.tabs").light.borderColor, (RGBA{226, 226, 230, 1}));
    EXPECT_EQ(WebStyles::named("vault.row.divider").dark.borderColor, (RGBA{44, 44, 47, 1}));
    // An alpha of 0 makes this border fully transparent. The colour is still stored, so the
    // expected value is four zeros and not an absent border.
    EXPECT_EQ(WebStyles::named("vault.tab").light.borderColor, (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(WebStyles::named("vault.tab.active").light.color, (RGBA{11, 11, 12, 1}));
}

// The stacks are held by reference, so a case copies no layers. This relies on the vectors
// outliving the case, which the namespace-scope constants do.
struct LookCase {
    std::string_view key;
    const std::vector<ShadowLayer>& light;
    const std::vector<ShadowLayer>& dark;
};

// Every vault look shows its light stack in the light half. The four rows whose stacks were
// left unexchanged while their colours were exchanged are included: each appearance shows
// its own shadows, not the other's.
TEST(LastThirdVault, EveryLookShowsItsOwnStack) {
    // The range-based for keeps this temporary vector alive until the loop ends, so binding each
    // case by reference is valid.
    for (const LookCase& look : std::vector<LookCase>{
             {"vault.files.card", warmLight, warmDark},
             {"vault.files.folder", warmLight, warmDark},
             {"vault.gate.card", warmLight, warmDark},
             {"vault.list", warmLight, warmDark},
             {"vault.gate.input", fieldLight, fieldDark},
             {"vault.pw.kind", fieldLight, fieldDark},
             {"vault.pw.search", fieldLight, fieldDark},
             {"vault.settings.select", fieldLight, fieldDark},
             {"vault.files.seg.on", activeSegmentLight, activeSegmentDark},
             {"vault.header.more", glassLight, glassDark},
             {"vault.trash.empty", glassLight, glassDark},
             {"vault.trash.restore", glassLight, glassDark},
         }) {
        EXPECT_EQ(layers(row(look.key).light.shadows), look.light) << look.key;
        EXPECT_EQ(layers(row(look.key).dark.shadows), look.dark) << look.key;
    }
    // The loop above looks at shadows alone. These rows repeat the check for colours, so a row
    // with the right stack but exchanged colours is caught as well.
    const WebStylePair& more = WebStyles::named("vault.header.more");
    EXPECT_EQ(more.light.background, (RGBA{255, 255, 255, 0.72}));
    EXPECT_EQ(more.dark.background, (RGBA{41, 41, 44, 0.72}));
    const WebStylePair& empty = WebStyles::named("vault.trash.empty");
    EXPECT_EQ(empty.light.color, (RGBA{179, 52, 44, 1}));
    EXPECT_EQ(empty.dark.color, (RGBA{255, 138, 128, 1}));
    const WebStylePair& segment = WebStyles::named("vault.files.seg.on");
    EXPECT_EQ(segment.light.background, (RGBA{255, 255, 255, 0.85}));
    EXPECT_EQ(segment.light.color, (RGBA{11, 11, 12, 1}));
    const WebStylePair& track = WebStyles::named("vault.files.seg");
    EXPECT_EQ(track.light.background, (RGBA{0, 0, 0, 0.05}));
    // The track has a single inset layer, unlike the three-layer stack of the selected segment
    // that sits on it.
    EXPECT_EQ(layers(track.light.shadows), (std::vector<ShadowLayer>{{0, 0, 0, 1, {0, 0, 0, 0.07}, true}}));
}

// Only "vault." rows were ever stored the other way round: the phone vault and the design's
// own buttons keep the light appearance in the light half.
TEST(LastThirdVault, OtherRowsAreUntouched) {
    EXPECT_EQ(WebStyles::named("phone.vault.list").light.background, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(layers(WebStyles::named("phone.vault.trash.empty").light.shadows), glassLight);
    // This key sorts before the range, so the loops over thirdKeys() do not reach it. The null
    // assertion must come first because the pointer is dereferenced on the next line.
    const WebStylePair* primary = WebStyles::find("button.primary.md");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->light.background, (RGBA{31, 31, 34, 1}));
}

TEST(LastThirdVault, NumbersKeepTheirStoredValues) {
    // EXPECT_EQ compares floating-point numbers exactly, with no tolerance. Rounding 497.188 to
    // 497.19 in the table would fail here.
    EXPECT_EQ(WebStyles::named("vault.files.title").light.margin.right, 497.188);
    EXPECT_EQ(WebStyles::named("vault.trash.lead").light.margin.right, 504.344);
    EXPECT_EQ(WebStyles::named("vault.settings.select").light.x, 1138.05);
    const WebComputedStyle& count = WebStyles::named("vault.health.count").dark;
    EXPECT_EQ(count.x, 333.18);
    EXPECT_EQ(count.y, 221.07);
    EXPECT_EQ(count.width, 15.35);
    EXPECT_EQ(count.height, 15.86);
    EXPECT_EQ(WebStyles::named("vault.tab.menu").light.height, 38);
    // Negative margins are kept with their sign, so code that uses a margin must not assume it is
    // zero or more.
    EXPECT_EQ(WebStyles::named("vault.tab").light.margin.bottom, -1);
}

TEST(LastThirdPhone, EdgeRows) {
    const WebStylePair& input = WebStyles::named("phone.vault.setup.input");
    for (const WebComputedStyle* half : {&input.light, &input.dark}) {
        EXPECT_EQ(half->family, WebFontFamily::mono);
        EXPECT_EQ(half->fontSize, 17);
        EXPECT_EQ(half->fontWeight, 400);
        // Comparing an optional with a plain number is false when the optional is empty, so this
        // checks both that a line height is present and that it is 22.
        EXPECT_EQ(half->lineHeight, 22);
        EXPECT_EQ(half->letterSpacing, 5.1);
    }
    const WebStylePair& field = WebStyles::named("phone.vault.item.field");
    // The width is 0 although a border colour is stored, so a colour in a row does not by itself
    // mean that a border is drawn.
    EXPECT_EQ(field.light.borderWidth, 0);
    EXPECT_EQ(field.light.borderColor, (RGBA{226, 226, 230, 1}));
    EXPECT_EQ(field.dark.borderColor, (RGBA{44, 44, 47, 1}));
    EXPECT_EQ(field.light.color, (RGBA{24, 24, 27, 1}));
    EXPECT_EQ(WebStyles::named("phone.vault.trash.empty").light.color, (RGBA{179, 52, 44, 1}));
    EXPECT_EQ(WebStyles::named("phone.vault.trash.empty").dark.color, (RGBA{255, 138, 128, 1}));
    EXPECT_EQ(WebStyles::named("phone.vault.trash.lead").light.margin.right, 10.484);
}

TEST(LastThirdPlanner, EdgeRows) {
    // Whole pairs are compared, so the margin and blur checked next for "planner.dialog" hold for
    // the quick dialog too.
    EXPECT_EQ(WebStyles::named("planner.dialog"), WebStyles::named("planner.quick.dialog"));
    EXPECT_EQ(WebStyles::named("planner.dialog").light.margin, (WebInsets{56, 448, 364, 448}));
    EXPECT_EQ(WebStyles::named("planner.dialog").light.backdropBlur, 24);

    // The two date fields share position and size but not shadows: the quick one has a drop shadow
    // and a 1.5 ring, the edit one the ordinary field stack.
    const WebStylePair& quickDate = WebStyles::named("planner.quick.datefield");
    const WebStylePair& editDate = WebStyles::named("planner.edit.datefield");
    EXPECT_EQ(layers(quickDate.light.shadows),
              (std::vector<ShadowLayer>{{0, 1, 3, 0, {0, 0, 0, 0.08}, false},
                                        {0, 0, 0, 1.5, {11, 11, 12, 0.165}, false}}));
    EXPECT_EQ(quickDate.dark.shadows[1].color, (RGBA{250, 250, 250, 0.165}));
    EXPECT_EQ(layers(editDate.light.shadows), fieldLight);
    EXPECT_TRUE(quickDate.light.x == editDate.light.x && quickDate.light.y == editDate.light.y &&
                quickDate.light.width == editDate.light.width &&
                quickDate.light.height == editDate.light.height);

    // Height and line height are stored separately and differ by 0.01 here. Neither can be derived
    // from the other without breaking one of these checks.
    EXPECT_EQ(WebStyles::named("planner.dialog.title").light.height, 22.94);
    EXPECT_EQ(WebStyles::named("planner.dialog.title").light.lineHeight, 22.95);
    EXPECT_EQ(WebStyles::named("planner.edit.open").light.margin.right, 119.813);
    EXPECT_EQ(WebStyles::named("planner.edit.open").light.color, (RGBA{31, 31, 34, 1}));
    EXPECT_EQ(WebStyles::named("planner.edit.task").light.margin, (WebInsets{-8, 0, 16, 0}));
    EXPECT_EQ(WebStyles::named("planner.edit.select.chevron").dark.opacity, 0.6);
    const WebStylePair& save = WebStyles::named("planner.edit.save");
    // The save button reverses the dark page colours: its fill is the text colour of "vault.view"
    // and its text is that row's background.
    EXPECT_EQ(save.dark.background, (RGBA{242, 242, 243, 1}));
    EXPECT_EQ(save.dark.color, (RGBA{16, 16, 17, 1}));

    const WebStylePair& today = WebStyles::named("planner.cal.cell.number.today");
    EXPECT_EQ(today.light.background, (RGBA{11, 11, 12, 1}));
    EXPECT_EQ(today.light.shadows.back(), (ShadowLayer{0, 1, 0, 0, {255, 255, 255, 0.25}, true}));
    EXPECT_EQ(WebStyles::named("planner.cal.heading").dark.family, WebFontFamily::display);
    EXPECT_EQ(WebStyles::named("planner.cal.heading").dark.letterSpacing, -0.24);
    EXPECT_EQ(WebStyles::named("planner.cals.add.button").dark.opacity, 0.4);
    EXPECT_EQ(WebStyles::named("planner.cal.schedule").light.margin.left, -10);
    EXPECT_EQ(WebStyles::named("planner.cal.cell.selected").dark.background, (RGBA{255, 255, 255, 0.028}));

    const WebStylePair& done = WebStyles::named("planner.tasks.check.done");
    // Both gradients must be present before they are dereferenced below, so a missing one ends the
    // test here.
    ASSERT_TRUE(done.light.gradient && done.dark.gradient);
    EXPECT_EQ(done.light.gradient->angle, 180);
    EXPECT_EQ(std::vector<RGBA>(done.light.gradient->stops.begin(), done.light.gradient->stops.end()),
              (std::vector<RGBA>{{105, 189, 135, 1}, {63, 174, 110, 1}}));
    EXPECT_EQ(std::vector<RGBA>(done.dark.gradient->stops.begin(), done.dark.gradient->stops.end()),
              (std::vector<RGBA>{{127, 213, 159, 1}, {92, 203, 138, 1}}));
    // The text colour is the same in both appearances even though the gradient stops behind it
    // differ.
    EXPECT_EQ(done.light.color, done.dark.color);
    EXPECT_EQ(done.light.borderColor, (RGBA{0, 0, 0, 0}));
    // Index 4 is the first real layer, after the four placeholders.
    EXPECT_EQ(WebStyles::named("planner.week.timed").dark.shadows[4],
              (ShadowLayer{0, 0, 0, 1, {16, 16, 17, 1}, false}));
    const WebStylePair& trigger = WebStyles::named("select.trigger");
    EXPECT_TRUE(trigger.light.shadows[0].inset && trigger.light.shadows[1].inset);
    EXPECT_EQ(trigger.light.shadows[0].color, (RGBA{226, 226, 230, 1}));
    EXPECT_EQ(WebStyles::named("planner.tasks.row").dark.borderColor, (RGBA{44, 44, 47, 1}));
    EXPECT_EQ(WebStyles::named("planner.week.hour").light.borderColor, (RGBA{226, 226, 230, 0.6}));
    EXPECT_EQ(WebStyles::named("planner.tasks.group.title").light.letterSpacing, 0.72);
    // An opacity of 0 is a stored value and must not be read as "not set".
    EXPECT_EQ(WebStyles::named("planner.tasks.edit").light.opacity, 0);
    EXPECT_EQ(WebStyles::named("planner.week.column").dark.y, -38);
    EXPECT_EQ(WebStyles::named("planner.week.hour").light.y, -38);
}

TEST(LastThirdSettings, EdgeRows) {
    const WebStylePair& keyRow = WebStyles::named("settings.key.row");
    EXPECT_EQ(keyRow.light.borderWidth, 0);
    EXPECT_EQ(keyRow.light.borderColor, (RGBA{226, 226, 230, 0.7}));
    EXPECT_EQ(keyRow.dark.borderColor, (RGBA{44, 44, 47, 0.7}));
    // Compared with the row's own text colour instead of a literal, so the two must change
    // together.
    EXPECT_EQ(WebStyles::named("settings.key.row.3").light.borderColor,
              WebStyles::named("settings.key.row.3").light.color);
    const WebStylePair& danger = WebStyles::named("settings.button.danger");
    EXPECT_EQ(danger.light.background, (RGBA{0, 0, 0, 0}));
    // The counts differ between halves, so an index that is valid for the light stack may be past
    // the end of the dark one.
    EXPECT_EQ(danger.light.shadows.size(), 4u);
    EXPECT_EQ(danger.dark.shadows.size(), 3u);
    EXPECT_EQ(WebStyles::named("settings.empty.text").light.lineHeight, 17.55);
    EXPECT_EQ(WebStyles::named("settings.heading").light.height, 38.39);
    EXPECT_EQ(WebStyles::named("settings.heading").light.lineHeight, 38.4);
    EXPECT_EQ(WebStyles::named("settings.switch.off.knob").dark.background, (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(WebStyles::named("settings.switch.on.knob").dark.background, (RGBA{16, 16, 17, 1}));
    EXPECT_EQ(WebStyles::named("settings.row").dark.borderColor, (RGBA{44, 44, 47, 0.7}));
    EXPECT_EQ(WebStyles::named("settings.theme.tile.on").light.borderWidth, 1);
    EXPECT_EQ(WebStyles::named("settings.theme.tile.on").light.borderColor, (RGBA{31, 31, 34, 1}));
    EXPECT_EQ(WebStyles::named("settings.nav.label").light.letterSpacing, 0.77);
    EXPECT_EQ(WebStyles::named("settings.nav.item").light.color, (RGBA{24, 24, 27, 0.9}));
    // The row has no height of its own but keeps its top margin of 8, so it still takes up space.
    EXPECT_EQ(WebStyles::named("settings.progress").light.height, 0);
    EXPECT_EQ(WebStyles::named("settings.progress").light.margin.top, 8);
    EXPECT_EQ(WebStyles::named("settings.memory.add").light.opacity, 0.4);
    // The two tile widths differ by 0.01, and the exact comparison keeps them from being merged
    // into one value.
    EXPECT_EQ(WebStyles::named("settings.theme.tile").light.width, 141.33);
    EXPECT_EQ(WebStyles::named("settings.theme.tile.on").light.width, 141.34);
}

// Keys the readers compose at run time from a style name and a state ending.
std::vector<std::string> composedKeys() {
    // The keys are joined from pieces, so the list owns strings instead of holding views into
    // temporaries.
    std::vector<std::string> keys;
    // Each entry gets the "planner." prefix, so "cal.cell" becomes "planner.cal.cell". States such
    // as "cal.cell.selected" are written out because the styles do not share one set of endings.
    for (const char* style : {"agenda.section.title",
                              "cal.aside.title",
                              "cal.calendars",
                              "cal.cell",
                              "cal.cell.number",
                              "cal.cell.number.outside",
                              "cal.cell.number.today",
                              "cal.cell.outside",
                              "cal.cell.selected",
                              "cal.chip",
                              "cal.heading",
                              "cal.prev",
                              "cal.today",
                              "cal.unscheduled.title",
                              "cal.weekday",
                              "cals.add.button",
                              "cals.add.input",
                              "cals.add.label",
                              "cals.add.note",
                              "cals.add.title",
                              "cals.color.legend",
                              "cals.head.title",
                              "date.month",
                              "dialog.title",
                              "edit.cancel",
                              "edit.clear",
                              "edit.label",
                              "edit.legend",
                              "edit.save",
                              "header.add",
                              "header.calendar",
                              "header.subtitle",
                              "quick.input",
                              "quick.picker.input",
                              "tasks.check",
                              "tasks.check.done",
                              "tasks.filter",
                              "tasks.title",
                              "tasks.title.done",
                              "week.allday.cell",
                              "week.allday.cell.selected",
                              "week.allday.chip",
                              "week.head.day",
                              "week.head.number",
                              "week.head.number.today"})
        keys.push_back(std::string("planner.") + style);
    // Three bases times three endings give nine keys. The empty ending yields the base itself,
    // such as "planner.edit.seg", and the last gives "planner.edit.seg.item.active".
    for (const char* base : {"cal.layout", "edit.seg", "tasks.seg"})
        for (const char* ending : {"", ".item", ".item.active"})
            keys.push_back(std::string("planner.") + base + ending);
    for (const char* ending : {"", ".active"})
        keys.push_back(std::string("planner.tasks.seg.count") + ending);
    for (const char* style : {"ai.more",
                              "ai.text",
                              "ai.title",
                              "card.description",
                              "card.title",
                              "dd",
                              "device.here",
                              "device.name",
                              "device.sub",
                              "device.when",
                              "dt",
                              "empty.text",
                              "empty.title",
                              "field.label",
                              "heading",
                              "key.name",
                              "key.status",
                              "key.row",
                              "row",
                              "row.label",
                              "row.hint",
                              "muted",
                              "lock.label",
                              "link.text",
                              "model.status",
                              "toggle.text",
                              "progress",
                              "shortcut.label",
                              "shortcut.hint",
                              "select",
                              "memory.select",
                              "nav.item.icon",
                              "nav.item.active.icon"})
        keys.push_back(std::string("settings.") + style);
    // Gives four keys: each track and its knob, for example "settings.switch.on" and
    // "settings.switch.on.knob".
    for (const char* track : {"switch.on", "switch.off"})
        for (const char* ending : {"", ".knob"})
            keys.push_back(std::string("settings.") + track + ending);
    for (const char* ending : {"", ".active"})
        keys.push_back(std::string("settings.nav.item") + ending);
    for (const char* ending : {"", ".on"})
        keys.push_back(std::string("settings.theme.tile") + ending);
    // These are already complete keys, so they are added without a prefix.
    for (const char* key :
         {"vault.pw.kind", "vault.settings.select", "vault.files.seg.on", "vault.files.seg.off",
          "vault.health.heading.muted", "vault.health.heading.warning", "vault.tab", "vault.tab.active",
          "select.trigger", "select.trigger.chevron"})
        keys.emplace_back(key);
    return keys;
}

TEST(LastThird, EveryComposedKeyIsInTheTable) {
    // Uses find() and not row(), because an exception would stop at the first missing key while
    // this reports each one by name.
    for (const std::string& key : composedKeys())
        EXPECT_NE(WebStyles::find(key), nullptr) << key;
    // Segment items mark their state with ".active", so the ".selected" form used by calendar
    // cells must not resolve. The next check shows that lookup is case-sensitive.
    EXPECT_EQ(WebStyles::find("planner.tasks.seg.item.selected"), nullptr);
    EXPECT_EQ(WebStyles::find("Vault.view"), nullptr);
}

} // namespace
