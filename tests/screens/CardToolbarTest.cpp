// A screen's card toolbar from its publication into the frame model to the window's card
// controls, over the demo engine.
#include "screens/CardControls.hpp"
#include "screens/CardSlot.hpp"

#include "design/CardControls.hpp"

#include "tests/screens/FrameTesting.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

// The smallest toolbar the tests can tell apart: the subtitle identifies the publication, and "New
// note" is the label looked for in the window. The button's action is left empty because no test
// clicks it.
CardItems itemsWith(std::string subtitle) {
    CardItems items;
    items.subtitle = std::move(subtitle);
    items.trailing.push_back(
        CardGroup{"new", "New note", std::nullopt, CardGroup::Button{"plus", false, {}}});
    return items;
}

// The screens under test read two observables, and `made` counts how often the toolbar is really
// built. Comparing the count before and after a change shows whether a rebuild of the view also
// published.
class CardToolbarTest : public FrameTest {
  protected:
    // A screen publishing under `owner` with the key's subtitle; `other` changes nothing it keys on.
    std::function<ui::View()> screen(std::optional<CardSlot> slot) {
        // Both observables are read during the build, so a change to either builds the view again.
        // Only the subtitle is passed on as the key, so a change to `other` rebuilds the view
        // without running the maker.
        return [this, slot] {
            other.get();
            const std::string subtitle = key.get();
            const ui::View shown = cardItems(ui::ColorView({0, 0, 0, 1}), subtitle, [this, subtitle] {
                ++made;
                return itemsWith(subtitle);
            });
            // The slot reaches the toolbar through the environment, so nullopt here is a screen
            // that has nowhere to publish.
            return shown.environment([slot](ui::Environment& values) { values.entries.set(cardSlot, slot); });
        };
    }
    // Returns nullopt when the owner has published nothing, which differs from an empty subtitle.
    std::optional<std::string> publishedSubtitle(const std::string& owner) const {
        const auto found = frame->cardItems().find(owner);
        if (found == frame->cardItems().end()) return std::nullopt;
        return found->second.subtitle;
    }
    // Opens the folder in a new tab and settles, so the route has changed by the time the caller
    // reads it.
    void showFolder(const std::string& id) {
        frame->tabs->show(FrameRoute::folder(id), TabsModel::Opening::newTab, false);
        settle();
    }

    ui::Observable<std::string> key{"3 notes"};
    ui::Observable<int> other{0};
    int made = 0;
};

TEST_F(CardToolbarTest, AScreenPublishesWhenShownAndWhenItsKeyChanges) {
    ui::ViewDriver driver(screen(CardSlot{frame, "folder:f1"}), {100, 40});
    driver.host().update();
    EXPECT_EQ(publishedSubtitle("folder:f1"), "3 notes");
    EXPECT_EQ(made, 1);
    // Forces a build with an unchanged key; `made` has to stay at 1.
    other.set(1);
    driver.advance(0.1);
    EXPECT_EQ(made, 1) << "a build with the same key publishes nothing";
    key.set("4 notes");
    driver.advance(0.1);
    EXPECT_EQ(publishedSubtitle("folder:f1"), "4 notes");
    EXPECT_EQ(made, 2);
}

TEST_F(CardToolbarTest, WithoutASlotOrItsFrameNothingIsPublished) {
    ui::ViewDriver unslotted(screen(std::nullopt), {100, 40});
    unslotted.host().update();
    // The slot is created while this second frame model is alive. The model is then stopped,
    // released and settled before the screen is first built, so the slot names a frame that is no
    // longer there.
    std::shared_ptr<FrameModel> gone =
        FrameModel::create(client, FrameModel::Environment{loop, clock, engines, layout, countingCodes()});
    const CardSlot stale{gone, "folder:f1"};
    gone->stop();
    gone.reset();
    settle();
    ui::ViewDriver orphaned(screen(stale), {100, 40});
    orphaned.host().update();
    key.set("4 notes");
    orphaned.advance(0.1);
    // The maker must not run at all, neither on the first build nor after the key changes. The
    // fixture's own frame stays empty too, so nothing is sent to the wrong window.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(frame->cardItems().empty());
}

TEST_F(CardToolbarTest, TheTitleIsTheFoldersNameOnceTheTreeHoldsItElseTheTabsLabel) {
    const auto& tree = frame->folders->value().current();
    ASSERT_TRUE(tree && !tree->folders.empty());
    // Copied and not referenced, since showFolder() settles and the tree may be replaced
    // meanwhile.
    const contract::FolderNode folder = tree->folders.front();
    showFolder(folder.id);
    EXPECT_EQ(cardTitle(*frame, frame->route()), folder.name);
    // An id the tree does not hold, so the title falls back to the label of the active tab.
    showFolder("not-yet-synced");
    EXPECT_EQ(cardTitle(*frame, frame->route()), frame->tabs->label(frame->tabs->active()));
}

TEST_F(CardToolbarTest, TheControlsShowTheActiveScreensToolbarAndNothingOverANote) {
    const std::string folder = frame->folders->value().current()->folders.front().id;
    showFolder(folder);
    ui::ViewDriver driver(
        [this] {
            return ui::View(CardControls{frame, std::make_shared<CardHitRegions>()});
        },
        {900, 120});
    EXPECT_TRUE(driver.exists("Search"));
    EXPECT_FALSE(driver.exists("New note")) << "nothing published yet";
    // Published under the key of the current route, which is where the controls look for the
    // active screen's toolbar.
    frame->publishCardItems(frame->route().tabKey(), itemsWith("3 notes"));
    EXPECT_TRUE(driver.exists("New note"));
    // The row keeps 12 from the top and from the trailing edge, so in a width of 900 the search
    // ends at 888.
    EXPECT_EQ(driver.frameOf("Search").minY(), 12);
    EXPECT_NEAR(driver.frameOf("Search").maxX(), 900 - 12, 0.5);

    open(note(0));
    // Items are published for the note's key as well, so the row is empty because of the route and
    // not for want of a toolbar.
    frame->publishCardItems(frame->route().tabKey(), itemsWith("ignored"));
    EXPECT_FALSE(driver.exists("Search"));
    EXPECT_FALSE(driver.exists("New note"));
}

TEST_F(CardToolbarTest, OverANoteBesideAnOpenInspectorTheRowKeepsClearOfIt) {
    // The row holds only its spacer over a note: its trailing end shows where the padding ends.
    open(note(0));
    // Opens the info panel, without which there would be no inspector to keep clear of.
    push("editor.panel", JSONValue(JSONValue::Object{{"panel", JSONValue("info")}}));
    struct Case {
        double width;
        double trailing;
    };
    // The two widths lie on either side of the switch. At 728 the row ends 300 before the edge, at
    // 428; one less and it keeps only the usual 12, ending at 715.
    for (const Case c : {Case{728, 300}, Case{727, 12}}) {
        ui::ViewDriver driver(
            [this] {
                return ui::View(CardControls{frame, std::make_shared<CardHitRegions>()})
                    .identifier("controls");
            },
            {c.width, 120});
        // The width is measured after the first layout and read by the next.
        driver.advance(0);
        const ui::Placed* row = driver.host().tree().find("controls");
        ASSERT_NE(row, nullptr);
        ASSERT_FALSE(row->children.empty());
        double rightmost = 0;
        // Only leaves are measured, because a container's frame may include the padding and would
        // hide where the content ends. It is a std::function so that it can call itself.
        const std::function<void(const ui::Placed&)> walk = [&](const ui::Placed& placed) {
            if (placed.children.empty()) rightmost = std::max(rightmost, placed.frame.maxX());
            for (const ui::Placed& child : placed.children)
                walk(child);
        };
        walk(*row);
        EXPECT_NEAR(rightmost, c.width - c.trailing, 0.5) << c.width;
    }
}

TEST_F(CardToolbarTest, AnOpenSearchFieldCanMoveTheRowToANarrowerFitAndClosingMovesItBack) {
    const std::string folder = frame->folders->value().current()->folders.front().id;
    showFolder(folder);
    CardItems items;
    items.trailing.push_back(CardGroup{"view", "View", std::nullopt,
                                       CardGroup::Segmented{{{"month", "Month", std::nullopt, std::nullopt},
                                                             {"week", "Week", std::nullopt, std::nullopt}},
                                                            "week",
                                                            [](const std::string&) {}}});
    frame->publishCardItems(frame->route().tabKey(), items);
    const std::string title = cardTitle(*frame, frame->route());
    // Measures the full row at its ideal width with the given search face, plus 24 for the space
    // at its ends.
    const auto fullWidth = [&](const ui::View& search) {
        return ui::layout(CardControlsRow{title, items, false, search}.row(CardFit::full),
                          ui::ProposedSize::ideal())
                   .frame.width() +
               24;
    };
    const double withButton = fullWidth(cardSearchButton([] {}));
    const double withField =
        fullWidth(cardSearchField(BarSearchField{ui::Binding<std::string>::constant(""), "Search", [] {}}));
    // The window is set halfway between the two widths, so they must lie well apart. With 400 and
    // 440 it would be 420: wide enough for the full row with the button, too narrow with the
    // field.
    ASSERT_LT(withButton + 20, withField);
    ui::ViewDriver driver(
        [this] {
            return ui::View(CardControls{frame, std::make_shared<CardHitRegions>()});
        },
        {(withButton + withField) / 2, 120});
    EXPECT_TRUE(driver.exists("option:month")) << "the full row, options shown";
    driver.click("Search");
    driver.advance(0.5);
    EXPECT_FALSE(driver.exists("option:month")) << "the compact row, beside the open field";
    // Gives the field the turn on which it takes the focus, so that Escape reaches it.
    driver.advance(0);
    driver.key(GDK_KEY_Escape);
    driver.advance(0.5);
    EXPECT_TRUE(driver.exists("option:month"));
}

} // namespace
} // namespace quorin::testing
