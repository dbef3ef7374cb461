// Goldens live in tests/design/fixtures/card-controls-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='CardControls*' and look at the
// pictures before committing them.
#include "design/CardControls.hpp"

#include "design/CardHitRegions.hpp"
#include "tests/design/ControlSheet.hpp"
#include "ui/ViewDriver.hpp"
#include "ui/ViewThatFits.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// What one opened menu handed to the presenter in Layer::body: the row ids in order and the
// rectangle it hangs from. Titles and actions are dropped, so a test compares order and place
// alone.
struct Shown {
    std::vector<std::string> ids;
    ui::Rect anchor;
};

// Callbacks report into the shared log, which lives as long as any copy of the items that holds
// them. The four groups cover four kinds, and their order matters: counted from the leading one
// they are nav 0, view 1, inbox 2 and sort 3, and those numbers come back in the folded menu's
// separator ids.
CardItems calendarItems(std::shared_ptr<std::vector<std::string>> calls) {
    // Both the nav and the view group report through this one callback, so an entry such as "pick
    // agenda" names the option and not its group. Option ids must therefore differ across the two
    // groups.
    const CardPick pick = [calls](const std::string& id) { calls->push_back("pick " + id); };
    CardItems items;
    items.subtitle = "March 2026";
    items.leading = {{"nav", "Navigate", std::nullopt,
                      CardGroup::Actions{{{"prev", "Previous", "chevron.left", std::nullopt},
                                          {"today", "Today", std::nullopt, std::nullopt},
                                          {"next", "Next", "chevron.right", std::nullopt}},
                                         pick}}};
    items.trailing = {
        {"view", "View", std::nullopt,
         CardGroup::Segmented{{{"month", "Month", std::nullopt, std::nullopt},
                               {"week", "Week", std::nullopt, std::nullopt},
                               {"agenda", "Agenda", std::nullopt, 4}},
                              "week",
                              pick}},
        {"inbox", "Notifications", std::nullopt,
         CardGroup::Button{
             "bell", true,
             [calls](CardAnchor anchor) { calls->push_back(anchor ? "bell anchored" : "bell loose"); }}},
        {"sort", "Sort", std::string("Sort notes"),
         CardGroup::PullDown{"arrow.up.arrow.down", [] { return std::vector<WebMenuEntry>{}; }}}};
    return items;
}

// With note set the row is expected to draw nothing at all. The search button's action is empty,
// so clicking it leaves no trace in the log.
CardControlsRow controlsRow(std::shared_ptr<std::vector<std::string>> calls, bool note = false) {
    return CardControlsRow{"Calendar", calendarItems(calls), note, cardSearchButton([] {})};
}

// Which fit the row takes when offered that width.
CardFit fitAt(double width) {
    // Builds one view for each fit and asks the layout which is the first to fit. The log is
    // needed just to build the items; nothing here clicks.
    auto calls = std::make_shared<std::vector<std::string>>();
    const CardControlsRow row = controlsRow(calls);
    std::vector<ui::View> candidates;
    // Candidate i has to be the view for cardFits[i], because the index that firstFitting returns
    // is looked up in cardFits below.
    for (const CardFit fit : cardFits)
        candidates.push_back(row.row(fit));
    return cardFits[ui::firstFitting(candidates, ui::ProposedSize::of({width, 36}), {})];
}

TEST(CardControlsTest, TheRowTakesTheWidestFitOfThreeCardWidths) {
    auto calls = std::make_shared<std::vector<std::string>>();
    const CardControlsRow row = controlsRow(calls);
    // The three widths are measured at the ideal size and not written as numbers, so a change of
    // font or padding moves the thresholds along with the row.
    const double full = ui::layout(row.row(CardFit::full), ui::ProposedSize::ideal()).frame.width();
    const double compact = ui::layout(row.row(CardFit::compact), ui::ProposedSize::ideal()).frame.width();
    const double folded = ui::layout(row.row(CardFit::folded), ui::ProposedSize::ideal()).frame.width();
    // The midpoints below lie between two fits only if the widths strictly fall, so the test stops
    // here when they do not.
    ASSERT_GT(full, compact);
    ASSERT_GT(compact, folded);
    EXPECT_EQ(fitAt(full + 40), CardFit::full);
    // Halfway between two widths the wider fit is too wide and the narrower one has room to spare.
    EXPECT_EQ(fitAt((full + compact) / 2), CardFit::compact);
    EXPECT_EQ(fitAt((compact + folded) / 2), CardFit::folded);
    // At half the folded width no candidate fits, and the last one is taken regardless.
    EXPECT_EQ(fitAt(folded / 2), CardFit::folded);
}

TEST(CardControlsTest, ACompactSegmentedGroupShowsTheCurrentOption) {
    // The group's own segmented content is left empty: the options come from the second argument
    // of compactSegmented, and the group supplies the label that begins the help text.
    const CardGroup group{"view", "View", std::nullopt, CardGroup::Segmented{}};
    const std::vector<CardOption> options{{"list", "List", "list.bullet", std::nullopt},
                                          {"week", "Week", std::nullopt, std::nullopt}};
    struct Case {
        std::string selected;
        std::optional<std::string> symbol, title;
        std::string help;
    };
    // "list" has a symbol, so the button shows that and no title. "week" has none and falls back
    // to its title. "gone" matches no option, so the button shows neither and the help ends after
    // the colon and space.
    for (const Case& c : {Case{"list", "list.bullet", std::nullopt, "View: List"},
                          Case{"week", std::nullopt, "Week", "View: Week"},
                          Case{"gone", std::nullopt, std::nullopt, "View: "}}) {
        const CardMenuButton button =
            compactSegmented(group, {options, c.selected, [](const std::string&) {}});
        EXPECT_EQ(button.symbol, c.symbol) << c.selected;
        EXPECT_EQ(button.title, c.title) << c.selected;
        EXPECT_EQ(button.help, c.help);
        EXPECT_TRUE(button.chevron);
        // The menu lists both options even when the selected id is unknown, so the user can still
        // choose a valid one.
        EXPECT_EQ(button.entries(std::nullopt).size(), 2u);
    }
}

TEST(CardControlsTest, ControlsKeepTheirSizes) {
    // The offer of 500 by 500 is far more than a control needs, so one that stretched to fill its
    // space would fail here.
    const auto size = [](ui::View view) {
        return ui::layout(view, ui::ProposedSize::of({500, 500})).frame.size;
    };
    EXPECT_EQ(size(CardMenuButton{"More", "More", "ellipsis", std::nullopt, false, {}}), (ui::Size{36, 36}));
    EXPECT_EQ(size(CardActionButton{"Bell", "Bell", "bell", false, {}}), (ui::Size{36, 36}));
    EXPECT_EQ(size(CardActionButton{"Bell", "Bell", "bell", true, {}}), (ui::Size{36, 36}));
    // With a title in place of the symbol the width depends on the text, so it gets a lower bound
    // while the height stays exact.
    const ui::Size titled = size(CardMenuButton{"Sort", "Sort", std::nullopt, "Name", true, {}});
    EXPECT_EQ(titled.height, 36);
    EXPECT_GT(titled.width, 26 + 9);
    EXPECT_EQ(size(CardSegmented{"View", {}, "", {}}).height, 36);
    EXPECT_TRUE(CardGroupsView({}, CardFit::full, false).node() != nullptr);
    // Without groups the view exists but takes no room, in each fit and with the last flag either
    // way.
    for (const CardFit fit : cardFits)
        for (const bool one : {false, true})
            EXPECT_EQ(size(CardGroupsView({}, fit, one)), (ui::Size{0, 0}));
}

TEST(CardControlsTest, WhereEvenTheFoldedRowIsTooWideOnlyTheTitleGivesWayByTheOverflow) {
    auto calls = std::make_shared<std::vector<std::string>>();
    const CardControlsRow row{"A card title long enough to crowd the narrowest window", calendarItems(calls),
                              false, cardSearchButton([] {})};
    // The ideal size gives the folded row uncrowded, which supplies both the width to undercut and
    // the sizes to compare with.
    const ui::Placed whole = ui::layout(row.row(CardFit::folded), ui::ProposedSize::ideal());
    const double titleWidth = whole.find("card-title")->frame.width();
    for (const double overflow : {10.0, 60.0}) {
        // The row itself is laid out here, not row.row(fit), so the choice of fit runs too.
        // Offered 10 points less than the folded row needs, the title must be 10 points narrower,
        // within half a point, and Search must keep its size.
        const ui::Placed shown = ui::layout(row, ui::ProposedSize::of({whole.frame.width() - overflow, 36}));
        EXPECT_NEAR(shown.find("card-title")->frame.width(), titleWidth - overflow, 0.5) << overflow;
        EXPECT_EQ(shown.find("Search")->frame.size, whole.find("Search")->frame.size) << overflow;
    }
}

TEST(CardControlsTest, TheSubtitlesDigitsAreOfOneWidth) {
    const auto subtitleWidth = [](std::string subtitle) {
        CardItems items;
        items.subtitle = std::move(subtitle);
        // No groups and an empty view in the search slot leave nothing to crowd the subtitle.
        const CardControlsRow row{"Calendar", items, false, ui::EmptyView()};
        return ui::layout(row.row(CardFit::full), ui::ProposedSize::ideal())
            .find("card-subtitle")
            ->frame.width();
    };
    // In a font with proportional digits "11" would be narrower than "88", and the text would
    // shift as a count changes.
    EXPECT_DOUBLE_EQ(subtitleWidth("11 notes"), subtitleWidth("88 notes"));
    // A third digit must still widen the text; otherwise a subtitle of fixed width would pass the
    // check above.
    EXPECT_GT(subtitleWidth("111 notes"), subtitleWidth("88 notes"));
}

// The card controls as a window shows them, with their registry and a menu presenter.
struct Layer {
    // body() copies the whole Layer into its closure, so the logs and the regions are held by
    // pointer. Plain members would be filled in the copy, where the test could not read them.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<CardHitRegions> regions = std::make_shared<CardHitRegions>();
    std::shared_ptr<std::vector<Shown>> menus = std::make_shared<std::vector<Shown>>();
    double width;

    // The returned closure owns its copy of the layer and builds the row and the presenter anew at
    // each call, while the shared logs carry on from one call to the next.
    std::function<ui::View()> body() const {
        return [layer = *this] {
            // Records the request instead of opening a menu.
            CardMenuPresenter presenter{
                std::make_shared<const std::function<void(std::vector<WebMenuEntry>, ui::Rect)>>(
                    [menus = layer.menus](std::vector<WebMenuEntry> rows, ui::Rect anchor) {
                        Shown shown;
                        for (const WebMenuEntry& entry : rows)
                            shown.ids.push_back(entry.item.id);
                        shown.anchor = anchor;
                        menus->push_back(std::move(shown));
                    })};
            // The insets put the row 12 points from the top, left and right. The frame then fills
            // the window and holds the row at its top, so 36-point controls span y from 12 to 48.
            return ui::View(controlsRow(layer.calls))
                .padding(ui::EdgeInsets{12, 12, 0, 12})
                .frame(ui::FrameLimits()
                           .maxWidth(ui::infinity)
                           .maxHeight(ui::infinity)
                           .aligned(ui::Alignment::top()))
                .environment([layer, presenter](ui::Environment& values) {
                    // The controls find the regions and the presenter through the environment;
                    // neither is passed to the row itself.
                    values.entries.set(cardHitRegions, layer.regions);
                    values.entries.set(cardMenuPresenter, presenter);
                });
        };
    }
};

TEST(CardControlsTest, ControlsTakeTheirClicksAndEverythingElsePassesThrough) {
    Layer layer{.width = 900};
    ui::ViewDriver driver(layer.body(), {900, 300});
    // The regions start empty and are filled from the laid-out tree, so this has to come before
    // the hit checks and the clicks.
    layer.regions->collect(driver.host().tree());
    const ui::Rect bell = driver.frameOf("Notifications");
    EXPECT_TRUE(controlsLayerTakes(layer.regions, bell.center()));
    EXPECT_TRUE(controlsLayerTakes(layer.regions, driver.frameOf("Search").center()));
    EXPECT_FALSE(controlsLayerTakes(layer.regions, {450, 200})) << "the card below the row";
    EXPECT_FALSE(controlsLayerTakes(layer.regions, {40, 30})) << "the title takes no clicks";
    driver.click("Notifications");
    driver.click("option:agenda");
    // The bell got an anchor because its place had been collected before the click.
    EXPECT_EQ(*layer.calls, (std::vector<std::string>{"bell anchored", "pick agenda"}));
}

TEST(CardControlsTest, TheFoldedMoreMenuOpensUnderItsButtonWithEveryGroup) {
    Layer layer{.width = 330};
    ui::ViewDriver driver(layer.body(), {330, 300});
    ASSERT_TRUE(driver.exists("More"));
    driver.click("More");
    EXPECT_TRUE(layer.menus->empty()) << "before its place is known a menu button does nothing";
    // From here on the button's place is known. The first click left nothing queued, so the second
    // one yields exactly one menu.
    layer.regions->collect(driver.host().tree());
    driver.click("More");
    ASSERT_EQ(layer.menus->size(), 1u);
    // The bell moves to the front, followed by sep:999, which is why sep:2 is absent. The sort
    // group supplies no entries and is still listed by its separator and heading.
    EXPECT_EQ(layer.menus->front().ids,
              (std::vector<std::string>{"action.inbox", "sep:999", "sep:0", "action.nav.prev",
                                        "action.nav.today", "action.nav.next", "sep:1", "h:View",
                                        "choice.month", "choice.week", "choice.agenda", "sep:3", "h:Sort"}));
    EXPECT_EQ(layer.menus->front().anchor, driver.frameOf("More"));
}

TEST(CardControlsTest, ANoteRouteDrawsNothingAndTakesNoClicks) {
    auto calls = std::make_shared<std::vector<std::string>>();
    auto regions = std::make_shared<CardHitRegions>();
    ui::ViewDriver driver(
        [calls, regions] {
            return ui::View(controlsRow(calls, true)).environment([regions](ui::Environment& values) {
                values.entries.set(cardHitRegions, regions);
            });
        },
        {600, 60});
    // Collecting first makes the check below meaningful: the regions are empty because the row
    // marked nothing, not because nobody looked.
    regions->collect(driver.host().tree());
    EXPECT_FALSE(driver.exists("Search"));
    EXPECT_FALSE(driver.exists("Notifications"));
    EXPECT_FALSE(controlsLayerTakes(regions, {580, 18}));
}

// One golden cell with the row in a strip 60 points high: 12 of inset, 36 of controls and 12 left
// over. The log is local to the body because the pictures need no record of clicks; drive can put
// the view into a state such as hover.
facetest::Cell card(
    double width, std::function<void(ui::ViewDriver&)> drive = [](ui::ViewDriver&) {}) {
    return {[width] {
                auto calls = std::make_shared<std::vector<std::string>>();
                return ui::View(controlsRow(calls))
                    .padding(ui::EdgeInsets{12, 12, 0, 12})
                    .frame(width, 60, ui::Alignment::top());
            },
            {width, 60},
            std::move(drive)};
}

TEST(CardControlsTest, GoldenFullCompactAndFoldedInBothSchemes) {
    // The first three widths are there for the three fits. The fourth cell hovers over "month"
    // while "week" is selected, so the hover look is not mixed with the selected one.
    facetest::matchesInBothSchemes(
        {card(860), card(640), card(330), card(860, [](ui::ViewDriver& d) { d.hover("option:month"); })},
        "card-controls");
}

} // namespace
} // namespace quorin
