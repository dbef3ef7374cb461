// The menu panel as its owner and a user meet it: widths, the rows each entry makes, which
// row is highlighted as the pointer moves, the hover reports, activation, disabled rows and
// entries that share an id.
#include "design/WebMenuPanel.hpp"
#include "design/ColorVariable.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebMotion.hpp"
#include "platform/Log.hpp"
#include "tests/design/LiveEffects.hpp"
#include "ui/Interaction.hpp"
#include "ui/Observable.hpp"
#include "ui/Picture.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorin {
namespace {

using facetest::Drawn;
using ui::ColorScheme;
using Report = std::optional<std::string>;

constexpr ColorScheme schemes[] = {ColorScheme::light, ColorScheme::dark};

std::string schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? "dark" : "light";
}

// Half open: the top and left edges belong to the rectangle, the bottom and right ones do not. Of
// two stacked rows covering 0 to 32 and 32 to 64, a point at y 32 is in the second alone, so it is
// not counted twice.
bool inside(const ui::Rect& rect, ui::Point point) {
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

// Returns a reference, which the tests hold through a whole loop body while they compare several
// styles.
const WebComputedStyle& style(StyleKey key, ColorScheme scheme) {
    return quorin::resolve(WebStyles::named(key), scheme);
}

// How the owner in LiveMenu reacts to hovering. `follows` has an effect only together with
// `listens`, because the highlight is set from inside the hover callback.
struct Owner {
    // Sets `highlighted` to every reported id, as a menu that follows the pointer does.
    bool follows = false;
    // When false, no callback is given to the panel at all. That is a separate mode: the panel
    // then highlights the hovered row by itself.
    bool listens = false;
};

// A panel shown by an owner that keeps `highlighted`, records what the panel tells it and, when
// it listens, passes a hover callback.
class LiveMenu {
  public:
    // The members are initialised in the order they are declared, so `highlighted` reads `base`
    // after the panel has been moved into it. The view builder captures `this`, so a LiveMenu has
    // to stay where it was built. Inside the builder `this->owner` is needed, since the bare name
    // is the constructor's parameter.
    LiveMenu(WebMenuPanel panel, ColorScheme scheme = ColorScheme::light, Owner owner = {})
        : base(std::move(panel)), owner(owner), scheme(scheme), highlighted(base.highlighted),
          driver(
              [this] {
                  // Each build starts from a fresh copy of `base` and reads the highlight from the
                  // observable, so a row set by the hover callback shows up in the next build
                  // while `base` stays as the test gave it.
                  WebMenuPanel shown = base;
                  shown.highlighted = highlighted.get();
                  shown.onSelect = [this](const WebMenuItem& item) { selected.push_back(item); };
                  if (this->owner.listens)
                      shown.onHover = [this](const Report& id) {
                          // Recorded before the highlight changes, and whether or not the owner
                          // follows, so `reports` holds what the panel said in the order it said
                          // it.
                          reports.push_back(id);
                          if (this->owner.follows) highlighted.set(id);
                      };
                  return ui::View(shown).identifier("panel");
              },
              {600, 600}) {
        // The environment comes before the first update, so that update already runs with the
        // scheme under test.
        driver.host().setEnvironment(facetest::faceEnvironment(scheme));
        driver.host().update();
    }

    ui::Rect panelFrame() { return driver.frameOf("panel"); }
    // Takes a row id as webMenuRowIds makes it, which differs from the entry's own id when entries
    // share one: the second of two twins is "twin-open#1".
    ui::Rect frame(const std::string& id) { return driver.frameOf(webMenuRowIdentifier(id)); }
    void hover(const std::string& id) { driver.hover(webMenuRowIdentifier(id)); }
    void click(const std::string& id) { driver.click(webMenuRowIdentifier(id)); }
    // Presses and holds. A test that wants the activation has to release the pointer itself;
    // `click` does the whole gesture.
    void press(const std::string& id) { driver.pressAt(frame(id).center()); }

    // Calls the row's own hover handler, for report orders the pointer cannot make here.
    void report(const std::string& id, bool inside) {
        // The identifier may sit on a wrapper around the node with the handler, so the search goes
        // down through first children until it finds a hover handler or runs out of nodes.
        const ui::Placed* placed = driver.host().tree().find(webMenuRowIdentifier(id));
        while (placed && !(ui::handlersOf(*placed) && ui::handlersOf(*placed)->hover))
            placed = placed->children.empty() ? nullptr : &placed->children.front();
        // A failed assertion leaves this helper but not the calling test; it also keeps the lines
        // below from using a null pointer.
        ASSERT_NE(placed, nullptr) << id << " has no hover handler";
        // The handler is copied out before the call because it may change the highlight; the
        // running copy does not depend on the node it came from.
        const auto hover = ui::handlersOf(*placed)->hover;
        hover(inside);
        driver.host().update();
    }

    // The collected commands point into `list`, which is why the list is a member and not a local.
    // The next call replaces it, so results of an earlier call must not be used after that; the
    // helpers below copy out what they return.
    std::vector<Drawn> drawn() {
        list = driver.host().draw();
        std::vector<Drawn> commands;
        facetest::collect(list, 1, commands);
        return commands;
    }

    // The highlight fill of an ordinary row, the fill behind a danger row or the select tint.
    bool lit(const std::string& id) {
        // A highlight has to cover the row's frame exactly, which keeps swatches and separator
        // lines from counting. It can be drawn as a tint effect or as a plain fill, so both are
        // searched; the select colour is looked for among the tints alone.
        const ui::Rect row = frame(id);
        const ui::Color fill = toUi(style("menu.item.highlighted", scheme).background);
        const ui::Color tint = colorVariable("glass-hover", scheme, {});
        for (const facetest::Tint& found : facetest::effectsOf(driver.host().draw()).tints)
            if (found.rect == row && (found.color == fill || found.color == tint)) return true;
        for (const Drawn& command : drawn())
            if (const auto* box = std::get_if<ui::FillCommand>(command.command))
                if (box->rect == row && box->color == fill) return true;
        return false;
    }
    std::vector<std::string> litRows() {
        std::vector<std::string> found;
        // Row ids run parallel to the items, so one index serves for both. Headings and separators
        // are skipped.
        const std::vector<std::string> ids = webMenuRowIds(base.items);
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (base.items[i].kind == WebMenuItem::Kind::item && lit(ids[i])) found.push_back(ids[i]);
        return found;
    }

    // The texts drawn inside the row, with their colour and the opacity above them.
    std::vector<std::pair<ui::TextCommand, double>> texts(const std::string& id) {
        // A text belongs to the row that holds its origin, so a long title that runs past the row
        // would still count as its own. The command is copied and stays valid after the next draw.
        const ui::Rect row = frame(id);
        std::vector<std::pair<ui::TextCommand, double>> found;
        for (const Drawn& command : drawn())
            if (const auto* text = std::get_if<ui::TextCommand>(command.command))
                if (inside(row, text->origin)) found.emplace_back(*text, command.opacity);
        return found;
    }
    // Icons, checks and the assistant's mark are drawn with Cairo.
    std::vector<ui::Rect> glyphs() {
        // Collects from the whole panel, not from one row. Tests that count glyphs therefore
        // choose their entries so that the total tells them enough.
        std::vector<ui::Rect> found;
        for (const Drawn& command : drawn())
            if (const auto* glyph = std::get_if<ui::CairoCommand>(command.command))
                found.push_back(glyph->bounds);
        return found;
    }
    // Whether anything in the box is drawn in colour rather than grey: the mark's gradient.
    bool colourful(const ui::Rect& box) {
        // Looks for one pixel whose strongest and weakest channels lie more than 60 apart. A grey
        // of 120, 120, 120 has a spread of 0, while 200, 120, 90 has 110 and counts as colour. The
        // margin lets slightly tinted greys pass as grey.
        const ui::Picture picture = ui::Picture::render(driver.host().draw(), driver.host().size());
        for (int y = static_cast<int>(box.minY()); y < static_cast<int>(box.maxY()); ++y)
            for (int x = static_cast<int>(box.minX()); x < static_cast<int>(box.maxX()); ++x) {
                const ui::Pixel pixel = picture.pixel(x, y);
                const int most = std::max({pixel.red, pixel.green, pixel.blue});
                const int least = std::min({pixel.red, pixel.green, pixel.blue});
                if (most - least > 60) return true;
            }
        return false;
    }

    // The panel as the test gave it, without the callbacks; its `highlighted` is just the starting
    // value for the observable below.
    WebMenuPanel base;
    Owner owner;
    ColorScheme scheme = ColorScheme::light;
    ui::Observable<std::optional<std::string>> highlighted;
    // An empty entry stands for the pointer leaving a row.
    std::vector<Report> reports;
    std::vector<WebMenuItem> selected;
    ui::DisplayList list;
    // Declared last so that it is built after the state its view builder reads and destroyed
    // before it. Moving it up would let the builder run on members that do not exist yet.
    ui::ViewDriver driver;
};

// Tests pick entries by position: 2 is the one whose id, "done", differs from its title, and 4 is
// the danger row. New entries belong at the end, or those tests need new numbers.
std::vector<WebMenuItem> noteMenu() {
    return {WebMenuItem::heading("Note"),
            WebMenuItem::item("Duplicate", {.icon = WebIcon::copy, .shortcut = "Ctrl+D"}),
            WebMenuItem::item("Mark as done", {.icon = WebIcon::check, .id = "done"}),
            WebMenuItem::separator(0),
            WebMenuItem::item("Move to Trash", {.icon = WebIcon::trash, .danger = true})};
}

// The ordinary look has a floor of 200 points: a width of 120 becomes 200, while 260 is kept. The
// select look has no such floor and keeps 120. In both, a wider row pushes the panel past the
// width asked for.
TEST(WebMenuPanelTest, PanelWidthsForBothLooks) {
    const std::vector<WebMenuItem> wide{
        WebMenuItem::item("A title far wider than any menu's minimum width", {.shortcut = "Ctrl+Shift+W"})};
    struct Case {
        const char* name;
        std::vector<WebMenuItem> items;
        double width;
        bool select;
        // Bounds for the panel's width. Equal bounds ask for an exact value; where measured text
        // decides, a range of 300 to 600 leaves room for the font.
        double least;
        double most;
    };
    // A width that is not a number must not reach the layout. The ordinary panel falls back to its
    // floor of 200, the select panel to the 12 points of its bare padding.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"empty ordinary, narrow", {}, 120, false, 200, 200},
        {"empty ordinary, wide", {}, 260, false, 260, 260},
        {"empty select, narrow", {}, 120, true, 120, 120},
        {"rows narrower than the minimum", noteMenu(), 120, false, 200, 200},
        {"rows within a wide panel", noteMenu(), 260, false, 260, 260},
        {"a row past the minimum", wide, 200, false, 300, 600},
        {"select, a row past its width", wide, 120, true, 300, 600},
        {"a width that is not a number", {}, nan, false, 200, 200},
        {"select, a width that is not a number", {}, nan, true, 12, 12},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LiveMenu menu(WebMenuPanel{.items = test.items, .width = test.width, .select = test.select});
        const double width = menu.panelFrame().size.width;
        EXPECT_GE(width, test.least);
        EXPECT_LE(width, test.most);
        // The panel is as wide as its widest row plus its padding, and every row spans it.
        for (const std::string& id : webMenuRowIds(test.items))
            EXPECT_EQ(menu.frame(id).size.width, width - 12) << id;
    }
    // Without rows nothing but the padding is left, 12 points of height, although the width still
    // rises to the minimum.
    LiveMenu empty(WebMenuPanel{.width = 120});
    EXPECT_EQ(empty.panelFrame().size.height, 12);
}

TEST(WebMenuPanelTest, WidestRowSetsTheWidth) {
    const WebMenuItem wide = WebMenuItem::item("A title far wider than any menu's minimum width");
    // A width of 0 in the select look rules out both the requested width and the 200-point floor,
    // so the measured title alone can make the panel wider than 200. Short rows and a separator
    // beside it must then change nothing.
    LiveMenu alone(WebMenuPanel{.items = {wide}, .width = 0, .select = true});
    LiveMenu mixed(WebMenuPanel{
        .items = {WebMenuItem::item("Cut"), wide, WebMenuItem::separator(1)}, .width = 0, .select = true});
    EXPECT_GT(alone.panelFrame().size.width, 200);
    EXPECT_EQ(mixed.panelFrame().size.width, alone.panelFrame().size.width);
}

TEST(WebMenuPanelTest, HeadingsSeparatorsAndRowHeights) {
    for (const ColorScheme scheme : schemes) {
        SCOPED_TRACE(schemeName(scheme));
        std::vector<WebMenuItem> items = noteMenu();
        // A second heading goes in after "Note" and a row with a description at the end, so each
        // kind of row height occurs in one panel.
        items.insert(items.begin() + 1, WebMenuItem::heading("Recent"));
        items.push_back(WebMenuItem::item("Share", {.description = "Send a copy of this note"}));
        LiveMenu menu(WebMenuPanel{.items = items}, scheme);

        const auto heading = menu.texts("h:Recent");
        ASSERT_EQ(heading.size(), 1u);
        // The heading is drawn in capitals, while its id keeps the title as written, "h:Recent".
        EXPECT_EQ(heading[0].first.layout->lines()[0].text, "RECENT");
        EXPECT_EQ(heading[0].first.color, toUi(style("menu.heading", scheme).color));
        EXPECT_EQ(menu.frame("h:Recent").size.height, 28);

        EXPECT_EQ(menu.frame("Duplicate").size.height, 32);
        EXPECT_EQ(menu.frame("done").size.height, 32);
        // 8 points above and below the title and its second line, 2 between them.
        EXPECT_EQ(menu.frame("Share").size.height, 8 + 18 + 2 + 16 + 8);

        // The row is 13 points high: a line of 1 point with 6 above and 6 below. The line is 20
        // points shorter than the row.
        const ui::Rect separator = menu.frame("sep:0");
        EXPECT_EQ(separator.size.height, 13);
        const ui::Color line = toUi(style("menu.separator", scheme).background);
        // Gathers over the whole drawing, since the line is one fill among others and its place in
        // the order does not matter. Colour, height, width and position must match in the same
        // fill.
        bool drawnLine = false;
        for (const Drawn& command : menu.drawn())
            if (const auto* fill = std::get_if<ui::FillCommand>(command.command))
                drawnLine |= fill->color == line && fill->rect.size.height == 1 &&
                             fill->rect.size.width == separator.size.width - 20 &&
                             fill->rect.origin.y == separator.origin.y + 6;
        EXPECT_TRUE(drawnLine);
    }
}

// The pointer's row takes precedence over the one the owner highlights but does not overwrite it.
// "done" gives way to "Duplicate" and then to the danger row, and is back as soon as the pointer
// is over a heading or outside the panel.
TEST(WebMenuPanelTest, WithoutAHoverCallbackThePanelHighlightsTheRowUnderThePointer) {
    for (const bool select : {false, true})
        for (const ColorScheme scheme : schemes) {
            SCOPED_TRACE(schemeName(scheme) + (select ? " select" : " ordinary"));
            LiveMenu menu(WebMenuPanel{.items = noteMenu(), .highlighted = "done", .select = select}, scheme);
            EXPECT_EQ(menu.litRows(), std::vector<std::string>{"done"});
            menu.hover("Duplicate");
            EXPECT_EQ(menu.litRows(), std::vector<std::string>{"Duplicate"});
            menu.hover("Move to Trash");
            EXPECT_EQ(menu.litRows(), std::vector<std::string>{"Move to Trash"});
            // Over a heading no row holds the pointer: the owner's row shows again.
            menu.hover("h:Note");
            EXPECT_EQ(menu.litRows(), std::vector<std::string>{"done"});
            menu.hover("Duplicate");
            menu.driver.leave();
            EXPECT_EQ(menu.litRows(), std::vector<std::string>{"done"});
            EXPECT_TRUE(menu.reports.empty());
        }
}

TEST(WebMenuPanelTest, HoverReportsFromRowToRow) {
    struct Case {
        const char* name;
        Owner owner;
        // The rows expected to be lit while the pointer is over "Duplicate": that row if the owner
        // sets what it hears, none if it ignores the report.
        std::vector<std::string> litOverDuplicate;
    };
    const Case cases[] = {
        {"owner follows", {.follows = true, .listens = true}, {"Duplicate"}},
        // With a callback the panel shows only what the owner highlights.
        {"owner stays", {.follows = false, .listens = true}, {}},
    };
    for (const Case& test : cases)
        for (const bool select : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (select ? " select" : " ordinary"));
            LiveMenu menu(WebMenuPanel{.items = noteMenu(), .select = select}, ColorScheme::light,
                          test.owner);
            EXPECT_TRUE(menu.litRows().empty());
            menu.hover("Duplicate");
            EXPECT_EQ(menu.litRows(), test.litOverDuplicate);
            menu.hover("done");
            menu.hover("h:Note");
            menu.driver.leave();
            // Going from one row to the next reports the exit first: "Duplicate", nothing, "done",
            // nothing. The heading has no report of its own, and leaving the panel from there adds
            // none, because "done" was already given up.
            const std::vector<Report> expected{"Duplicate", std::nullopt, "done", std::nullopt};
            EXPECT_EQ(menu.reports, expected);
            EXPECT_TRUE(menu.litRows().empty());
        }
}

// The exit of a row counts only while that row still holds the pointer. Were each exit obeyed,
// entering "done" and then leaving "Duplicate" would clear the highlight under the pointer. The
// handlers are called directly because moving the pointer reports the exit first.
TEST(WebMenuPanelTest, AnEntryReportBeforeThePreviousRowsExitWins) {
    for (const bool listens : {false, true}) {
        SCOPED_TRACE(listens ? "with a callback" : "without one");
        LiveMenu menu(WebMenuPanel{.items = noteMenu()}, ColorScheme::light,
                      {.follows = listens, .listens = listens});
        menu.report("Duplicate", true);
        menu.report("done", true);
        // The exit of a row that no longer holds the pointer changes nothing.
        menu.report("Duplicate", false);
        EXPECT_EQ(menu.litRows(), std::vector<std::string>{"done"});
        EXPECT_EQ(menu.reports, (listens ? std::vector<Report>{"Duplicate", "done"} : std::vector<Report>{}));
        // The exit of the row that does hold the pointer is obeyed, and a listening owner hears
        // one empty report.
        menu.report("done", false);
        EXPECT_TRUE(menu.litRows().empty());
        EXPECT_EQ(menu.reports,
                  (listens ? std::vector<Report>{"Duplicate", "done", std::nullopt} : std::vector<Report>{}));
    }
}

TEST(WebMenuPanelTest, HighlightedRowsTakeTheirStyleAndDangerRowsKeepTheirs) {
    for (const ColorScheme scheme : schemes) {
        SCOPED_TRACE(schemeName(scheme));
        const WebComputedStyle& highlighted = style("menu.item.highlighted", scheme);
        const WebComputedStyle& danger = style("menu.item.danger", scheme);
        const WebComputedStyle& rest = style("menu.item", scheme);

        // The owner highlights "done" and does not listen, so moving the pointer later takes the
        // highlight away from that row without any change on the owner's side.
        LiveMenu menu(WebMenuPanel{.items = noteMenu(), .highlighted = "done"}, scheme);
        EXPECT_EQ(menu.texts("done")[0].first.color, toUi(highlighted.color));
        EXPECT_EQ(menu.texts("Duplicate")[0].first.color, toUi(rest.color));
        // Kept from before the hover, to show that a danger row has the same ink at rest and under
        // the pointer; the fill behind it is what changes.
        const ui::Color trashInk = menu.texts("Move to Trash")[0].first.color;
        EXPECT_EQ(trashInk, toUi(danger.color));
        EXPECT_FALSE(menu.lit("Move to Trash"));

        menu.hover("Move to Trash");
        EXPECT_EQ(menu.texts("Move to Trash")[0].first.color, trashInk);
        // The highlighted row's fill behind the danger row, with its corners.
        const facetest::Tint behind{menu.frame("Move to Trash"), highlighted.radius,
                                    toUi(highlighted.background)};
        const auto tints = facetest::effectsOf(menu.driver.host().draw()).tints;
        EXPECT_NE(std::ranges::find(tints, behind), tints.end());
        EXPECT_EQ(menu.texts("done")[0].first.color, toUi(rest.color));
    }
}

TEST(WebMenuPanelTest, SelectRowsShowTheChosenOptionInStrongerType) {
    for (const ColorScheme scheme : schemes) {
        SCOPED_TRACE(schemeName(scheme));
        const ui::Color heading = colorVariable("color-heading", scheme, {});
        const ui::Color ink = colorVariable("color-ink", scheme, {});
        // The three options share one title, so a difference in text width can only come from the
        // type. They also carry an icon, shortcut, description, danger flag and swatch, which this
        // look leaves out.
        const std::vector<WebMenuItem> options{
            WebMenuItem::item("Newest first",
                              {.icon = WebIcon::copy, .shortcut = "Ctrl+1", .checked = true, .id = "a"}),
            WebMenuItem::item("Newest first",
                              {.danger = true, .checked = false, .description = "Edited", .id = "b"}),
            WebMenuItem::item("Newest first", {.swatch = ui::Color{200, 0, 0, 1}, .id = "c"})};
        LiveMenu menu(WebMenuPanel{.items = options, .width = 160, .highlighted = "c", .select = true},
                      scheme);

        const auto checked = menu.texts("a");
        const auto plain = menu.texts("b");
        const auto over = menu.texts("c");
        // Only the titles: no shortcut, description or detail in this look.
        ASSERT_EQ(checked.size(), 1u);
        ASSERT_EQ(plain.size(), 1u);
        ASSERT_EQ(over.size(), 1u);
        EXPECT_EQ(checked[0].first.color, heading);
        EXPECT_EQ(plain[0].first.color, ink);
        EXPECT_EQ(over[0].first.color, heading);
        // The chosen option is set in a wider, stronger type. The highlighted one takes the
        // heading colour but keeps the normal type, so its width equals that of the plain row.
        EXPECT_GT(checked[0].first.layout->lines()[0].width, plain[0].first.layout->lines()[0].width);
        EXPECT_EQ(plain[0].first.layout->lines()[0].width, over[0].first.layout->lines()[0].width);
        // The check is the only glyph: icons are not shown either.
        ASSERT_EQ(menu.glyphs().size(), 1u);
        // At the trailing end of the checked row.
        const ui::Rect row = menu.frame("a");
        EXPECT_TRUE(inside(row, menu.glyphs()[0].center()));
        // The centre lies 15 points in from the trailing edge: 8, then another 7 to the middle of
        // the check.
        EXPECT_NEAR(menu.glyphs()[0].center().x, row.maxX() - 8 - 7, 0.5);
        EXPECT_EQ(menu.litRows(), std::vector<std::string>{"c"});
        for (const char* id : {"a", "b", "c"})
            EXPECT_EQ(menu.frame(id).size.height, 26) << id;
        // No swatch and no danger fill.
        EXPECT_EQ(facetest::effectsOf(menu.driver.host().draw()).tints.size(), 1u);
    }
}

TEST(WebMenuPanelTest, ChecksShowOnlyInPanelsWithACheckableEntry) {
    // Setting the flag by hand gives an entry that is checked but not checkable, a state `item`
    // does not produce.
    WebMenuItem forced = WebMenuItem::item("Pinned");
    forced.checked = true;
    struct Case {
        const char* name;
        std::vector<WebMenuItem> items;
        std::size_t glyphs;
    };
    // Whether checks show is decided for the whole panel. The hand-made entry draws none when
    // alone, but gets its check once an unchecked, checkable "Starred" stands beside it.
    const Case cases[] = {
        {"checked and checkable", {WebMenuItem::item("Pinned", {.checked = true})}, 1},
        {"unchecked and checkable", {WebMenuItem::item("Pinned", {.checked = false})}, 0},
        {"checked without a checkable entry", {forced}, 0},
        {"checked beside a checkable entry", {forced, WebMenuItem::item("Starred", {.checked = false})}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LiveMenu menu(WebMenuPanel{.items = test.items});
        EXPECT_EQ(menu.glyphs().size(), test.glyphs);
    }
}

TEST(WebMenuPanelTest, TheLeadingVisualIsTheFirstTheEntryHas) {
    const ui::Color red{200, 0, 0, 1};
    struct Case {
        const char* name;
        WebMenuItem item;
        std::size_t glyphs;
        bool mark;
        bool swatch;
    };
    // Built up so that removing the first visual uncovers the next: the icon comes before the
    // assistant's mark, the mark before the swatch. Setting `aiMark` by hand is needed because
    // `item` leaves it off.
    WebMenuItem everything = WebMenuItem::item("Folder", {.icon = WebIcon::copy, .swatch = red});
    everything.aiMark = true;
    WebMenuItem markAndSwatch = WebMenuItem::item("Folder", {.swatch = red});
    markAndSwatch.aiMark = true;
    const Case cases[] = {
        {"icon, mark and swatch", everything, 1, false, false},
        {"mark and swatch", markAndSwatch, 1, true, false},
        {"swatch", WebMenuItem::item("Folder", {.swatch = red}), 0, false, true},
        {"nothing", WebMenuItem::item("Folder"), 0, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LiveMenu menu(WebMenuPanel{.items = {test.item}});
        const std::vector<ui::Rect> glyphs = menu.glyphs();
        ASSERT_EQ(glyphs.size(), test.glyphs);
        if (!glyphs.empty()) {
            // In the 16-point box after the row's leading padding.
            EXPECT_NEAR(glyphs[0].center().x, menu.frame("Folder").minX() + 10 + 8, 0.5);
            // Icon and mark are both one glyph, so the count cannot tell them apart; the mark's
            // colours can.
            EXPECT_EQ(menu.colourful(glyphs[0]), test.mark);
        }
        const auto tints = facetest::effectsOf(menu.driver.host().draw()).tints;
        // A swatch is a tint and not a glyph: a 10-point square with corners of 4 in the entry's
        // colour. That is why the swatch case expects 0 glyphs.
        const bool swatch = std::ranges::any_of(tints, [&](const facetest::Tint& tint) {
            return tint.color == red && tint.radius == 4 && tint.rect.size == ui::Size{10, 10};
        });
        EXPECT_EQ(swatch, test.swatch);
    }
}

TEST(WebMenuPanelTest, RowsActivateWithTheWholeEntry) {
    for (const bool select : {false, true}) {
        SCOPED_TRACE(select ? "select" : "ordinary");
        LiveMenu menu(WebMenuPanel{.items = noteMenu(), .select = select});
        menu.click("done");
        menu.click("h:Note");
        menu.click("sep:0");
        menu.click("Move to Trash");
        // Four clicks, two activations: the heading and the separator do not answer. The entries
        // are compared as a whole, so the callback must hand over each part and not just the id.
        ASSERT_EQ(menu.selected.size(), 2u);
        EXPECT_EQ(menu.selected[0], noteMenu()[2]);
        EXPECT_EQ(menu.selected[1], noteMenu()[4]);
    }
}

TEST(WebMenuPanelTest, APressDipsTheRowInBothLooksAndSchemes) {
    for (const bool select : {false, true})
        for (const ColorScheme scheme : schemes) {
            SCOPED_TRACE(schemeName(scheme) + (select ? " select" : " ordinary"));
            LiveMenu menu(WebMenuPanel{.items = noteMenu(), .select = select}, scheme);
            menu.hover("Duplicate");
            EXPECT_TRUE(facetest::effectsOf(menu.driver.host().draw()).brightness.empty());
            menu.press("Duplicate");
            // Hovering leaves the brightness alone; holding the press adds exactly one effect,
            // with the value for the scheme. The entry is reported on release, not on press.
            EXPECT_EQ(facetest::effectsOf(menu.driver.host().draw()).brightness,
                      std::vector<double>{macPressBrightness(scheme)});
            EXPECT_TRUE(menu.selected.empty());
            menu.driver.releaseAt(menu.frame("Duplicate").center());
            EXPECT_EQ(menu.selected.size(), 1u);
        }
}

TEST(WebMenuPanelTest, DisabledRowsNeitherHighlightNorReportNorAct) {
    for (const bool select : {false, true})
        for (const bool listens : {false, true}) {
            SCOPED_TRACE(std::string(select ? "select" : "ordinary") + (listens ? ", with a callback" : ""));
            std::vector<WebMenuItem> items = noteMenu();
            // The disabled row is also the one the owner highlights, so the flag has to win over
            // `highlighted` too.
            items[2] = disabled(items[2], true);
            LiveMenu menu(WebMenuPanel{.items = items, .highlighted = "done", .select = select},
                          ColorScheme::light, {.follows = listens, .listens = listens});
            EXPECT_TRUE(menu.litRows().empty());
            menu.hover("Duplicate");
            menu.hover("done");
            EXPECT_TRUE(menu.litRows().empty());
            // Moving from "Duplicate" onto the disabled row reports the exit from the first and no
            // entry into the second.
            EXPECT_EQ(menu.reports,
                      (listens ? std::vector<Report>{"Duplicate", std::nullopt} : std::vector<Report>{}));

            menu.press("done");
            EXPECT_TRUE(facetest::effectsOf(menu.driver.host().draw()).brightness.empty());
            menu.driver.releaseAt(menu.frame("done").center());
            menu.click("done");
            EXPECT_TRUE(menu.selected.empty());

            // Disabled text is drawn at an opacity of 0.4, and the neighbouring row stays at 1, so
            // the fading belongs to the row and not to the panel.
            for (const auto& [text, opacity] : menu.texts("done"))
                EXPECT_DOUBLE_EQ(opacity, 0.4);
            for (const auto& [text, opacity] : menu.texts("Duplicate"))
                EXPECT_DOUBLE_EQ(opacity, 1);
        }
}

TEST(WebMenuPanelTest, RowIdsKeepTheFirstOfEachIdAndMakeLaterOnesUnique) {
    struct Case {
        const char* name;
        std::vector<std::string> given;
        std::vector<std::string> ids;
    };
    // A repeated id gets "#" and the entry's position: the second "a" at position 2 becomes "a#2".
    // If that is taken, even by a later entry, the suffix is added again. With "x", "x", "x#1",
    // the entry at position 1 tries "x#1", which the last one owns, and ends as "x#1#1".
    const Case cases[] = {
        {"all apart", {"a", "b", "c"}, {"a", "b", "c"}},
        {"a later copy", {"a", "b", "a"}, {"a", "b", "a#2"}},
        {"three of one", {"a", "a", "a"}, {"a", "a#1", "a#2"}},
        {"the made id is taken", {"x", "x", "x#1"}, {"x", "x#1#1", "x#1"}},
        {"none", {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<WebMenuItem> items;
        for (const std::string& id : test.given)
            items.push_back(WebMenuItem::item("Entry", {.id = id}));
        EXPECT_EQ(webMenuRowIds(items), test.ids);
    }
    // Headings of one title share an id too.
    EXPECT_EQ(webMenuRowIds({WebMenuItem::heading("Recent"), WebMenuItem::heading("Recent")}),
              (std::vector<std::string>{"h:Recent", "h:Recent#1"}));
}

TEST(WebMenuPanelTest, RowsSharingAnIdKeepTheirOwnHoverPressAndHighlight) {
    std::vector<LogRecord> logged;
    // The sink writes into a local vector, so the previous sink goes back right after the panel is
    // built. By then the shared id has been logged once, at debug level.
    const LogSink previous = Log::setSink([&](const LogRecord& record) {
        if (record.category == "menus") logged.push_back(record);
    });
    const std::vector<WebMenuItem> items{WebMenuItem::item("Open", {.id = "twin-open"}),
                                         WebMenuItem::item("Open in a new window", {.id = "twin-open"})};
    LiveMenu menu(WebMenuPanel{.items = items, .highlighted = "twin-open"}, ColorScheme::light,
                  {.follows = true, .listens = true});
    Log::setSink(previous);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, LogLevel::debug);

    // The owner's id matches the first twin alone, because the second row goes by "twin-open#1".
    EXPECT_EQ(menu.litRows(), std::vector<std::string>{"twin-open"});
    menu.hover("twin-open#1");
    // Reports carry the row id and not the entry's own. The owner can pass it straight back as
    // `highlighted` and light the right twin.
    EXPECT_EQ(menu.reports, std::vector<Report>{"twin-open#1"});
    EXPECT_EQ(menu.litRows(), std::vector<std::string>{"twin-open#1"});

    menu.press("twin-open#1");
    EXPECT_EQ(facetest::effectsOf(menu.driver.host().draw()).brightness.size(), 1u);
    menu.driver.releaseAt(menu.frame("twin-open#1").center());
    ASSERT_EQ(menu.selected.size(), 1u);
    // The owner gets its own entry back.
    EXPECT_EQ(menu.selected[0], items[1]);
}

TEST(WebMenuPanelTest, TheRowPressStyleIsTheWebPressWhateverTheRadius) {
    // The radius runs from none to 40, more than half the height of the 20-point row. The press is
    // held, not released, and the brightness must be the same for each.
    for (const ColorScheme scheme : schemes)
        for (const double radius : {0.0, 8.0, 40.0}) {
            SCOPED_TRACE(schemeName(scheme) + " radius " + std::to_string(radius));
            ui::ViewDriver driver(
                [radius] {
                    return ui::Button(
                               "row", ui::ColorView(ui::Color{10, 20, 30, 1}).frame(80, 20), [] {},
                               WebMenuRowPressStyle(radius))
                        .identifier("row");
                },
                {200, 100});
            driver.host().setEnvironment(facetest::faceEnvironment(scheme));
            driver.pressAt(driver.frameOf("row").center());
            EXPECT_EQ(facetest::effectsOf(driver.host().draw()).brightness,
                      std::vector<double>{macPressBrightness(scheme)});
        }
}

} // namespace
} // namespace quorin
