/*
 * Checks how a system symbol name becomes a drawing: which kind it is, which icon stands for it,
 * how large it is and how wide its stroke is. Two layers are tested apart. macSymbolIcon() is the
 * plain lookup and may answer nothing, while MacSymbol::drawing() builds the final result, with
 * special handling for the assistant names and a further fallback table for names the lookup
 * leaves out. The last tests sweep whole lists of names, so that a symbol without a picture fails
 * here instead of leaving a blank space on a screen.
 */
#include "design/MacSymbol.hpp"

#include "design/FilledSidebarIcons.hpp"
#include "design/SymbolGlyphs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorin {
namespace {

using Kind = MacSymbol::Drawing::Kind;

// The two assistant names take their own path: the mark is the requested size plus 2, so 14 gives
// 16. At this size the icon rule of the next test would also end at 16, since 14 × 1.15 = 16.1, so
// the kind is what tells the two paths apart here.
TEST(MacSymbolTest, AssistantNamesDrawTheMarkTwoPointsLarger) {
    for (const char* name : {"sparkles", "wand.and.sparkles"}) {
        const MacSymbol::Drawing drawn = MacSymbol(name, 14, SymbolWeight::regular).drawing();
        EXPECT_EQ(drawn.kind, Kind::assistantMark) << name;
        EXPECT_EQ(drawn.size, 16) << name;
    }
    // The lookup on its own leaves the assistant names to the menus' table.
    EXPECT_EQ(macSymbolIcon("sparkles"), WebIcon::sparkles);
}

// One requested size and the icon size expected from it.
struct SizeCase {
    double size;
    double iconSize;
};

TEST(MacSymbolTest, IconsAreDrawnAtTheSizeTimesOnePointOneFiveRounded) {
    for (const SizeCase c :
         {SizeCase{13, 15}, SizeCase{14, 16}, SizeCase{10, 12}, SizeCase{9, 10}, SizeCase{15, 17}}) {
        const MacSymbol::Drawing drawn =
            MacSymbol("magnifyingglass", c.size, SymbolWeight::regular).drawing();
        EXPECT_EQ(drawn.kind, Kind::icon);
        EXPECT_EQ(drawn.icon, WebIcon::search);
        EXPECT_EQ(drawn.size, c.iconSize) << c.size;
    }
}

// The stroke has just two widths, and the step lies between medium and semibold: medium and
// lighter weights draw 2.0, semibold and heavier ones 2.4. The two loops list the weights on
// either side of that step, so a new weight belongs in one of them.
TEST(MacSymbolTest, HeavyWeightsDrawTheWiderStroke) {
    for (const SymbolWeight weight :
         {SymbolWeight::semibold, SymbolWeight::bold, SymbolWeight::heavy, SymbolWeight::black})
        EXPECT_EQ(MacSymbol("magnifyingglass", 13, weight).drawing().strokeWidth, 2.4);
    for (const SymbolWeight weight : {SymbolWeight::ultraLight, SymbolWeight::thin, SymbolWeight::light,
                                      SymbolWeight::regular, SymbolWeight::medium})
        EXPECT_EQ(MacSymbol("magnifyingglass", 13, weight).drawing().strokeWidth, 2.0);
}

// A name with the icon expected for it. An empty icon means that macSymbolIcon() has no answer,
// which is a valid result and not an error.
struct LookupCase {
    const char* name;
    std::optional<WebIcon> icon;
};

// Pins the order of the lookup. An alias is taken before the menus are asked, and where several
// menu icons share one symbol, the icon whose name sorts first is chosen, so "photo" stays
// fileImage however the menus are arranged. Adding a menu icon with an earlier name can therefore
// change a result here, and an alias is the way to hold it fixed. Names the lookup doesn't know,
// the empty name included, return nullopt.
TEST(MacSymbolTest, TheAliasTableWinsThenTheFirstIconByNameOfTheMenus) {
    for (const LookupCase c : {
             // Aliases over the menus' own choices.
             LookupCase{"doc.on.doc", WebIcon::files},
             LookupCase{"macwindow", WebIcon::appWindowMac},
             LookupCase{"tray", WebIcon::inbox},
             LookupCase{"arrow.clockwise", WebIcon::refreshCw},
             LookupCase{"arrow.triangle.2.circlepath", WebIcon::refreshCw},
             LookupCase{"calendar", WebIcon::calendarDays},
             // Shared menu symbols: the icon whose name sorts first.
             LookupCase{"photo", WebIcon::fileImage},
             LookupCase{"scope", WebIcon::focus},
             LookupCase{"lock", WebIcon::lock},
             // Only the fallback table knows these: the lookup leaves them out.
             LookupCase{"xmark.circle.fill", std::nullopt},
             LookupCase{"square.on.square", std::nullopt},
             LookupCase{"", std::nullopt},
         })
        EXPECT_EQ(macSymbolIcon(c.name), c.icon) << c.name;
}

// The counterpart of the nullopt cases above: "xmark.circle.fill" and "square.on.square" get no
// icon from macSymbolIcon(), yet drawing() still finds one for them. A fallback icon follows the
// ordinary size rule, so 13 becomes 15.
TEST(MacSymbolTest, NamesOutsideBothTablesFallBackOnLinux) {
    for (const LookupCase c :
         {LookupCase{"xmark.circle.fill", WebIcon::circleX}, LookupCase{"square.on.square", WebIcon::copy},
          LookupCase{"tray.full", WebIcon::inbox}, LookupCase{"hand.raised", WebIcon::shield}}) {
        const MacSymbol::Drawing drawn = MacSymbol(c.name, 13, SymbolWeight::regular).drawing();
        EXPECT_EQ(drawn.kind, Kind::icon) << c.name;
        EXPECT_EQ(drawn.icon, c.icon) << c.name;
        EXPECT_EQ(drawn.size, 15) << c.name;
    }
}

// A name that no table knows is not an error: the drawing is of kind nothing and keeps the plain
// size, 13 and not the 15 an icon would get.
TEST(MacSymbolTest, AnUnknownNameDrawsNothingAtItsSize) {
    const MacSymbol::Drawing drawn = MacSymbol("no.such.symbol", 13, SymbolWeight::regular).drawing();
    EXPECT_EQ(drawn.kind, Kind::nothing);
    EXPECT_EQ(drawn.size, 13);
    // The empty drawing still takes up its 13 by 13 square, even when 100 by 100 is offered, so a
    // missing symbol doesn't shift the views around it.
    const ui::Placed placed =
        ui::layout(MacSymbol("no.such.symbol", 13, SymbolWeight::regular), ui::ProposedSize::of({100, 100}));
    EXPECT_EQ(placed.frame.size, (ui::Size{13, 13}));
}

// Every system symbol name the screens, menus, sheets and settings draw.
constexpr const char* screenSymbols[] = {
    "archivebox",
    "arrow.2.squarepath",
    "arrow.clockwise",
    "arrow.counterclockwise",
    "arrow.down",
    "arrow.down.circle",
    "arrow.down.doc",
    "arrow.down.right.and.arrow.up.left",
    "arrow.down.to.line",
    "arrow.left",
    "arrow.left.arrow.right",
    "arrow.left.to.line",
    "arrow.right",
    "arrow.right.circle",
    "arrow.right.to.line",
    "arrow.triangle.2.circlepath",
    "arrow.triangle.2.circlepath.doc.on.clipboard",
    "arrow.triangle.2.circlepath.icloud",
    "arrow.triangle.branch",
    "arrow.triangle.merge",
    "arrow.up",
    "arrow.up.arrow.down",
    "arrow.up.circle.fill",
    "arrow.up.doc",
    "arrow.up.forward",
    "arrow.up.forward.square",
    "arrow.up.left.and.arrow.down.right",
    "arrow.up.right",
    "arrow.up.right.square",
    "arrow.up.to.line",
    "arrow.uturn.backward",
    "arrow.uturn.forward",
    "arrow.uturn.up",
    "bell",
    "bell.badge",
    "bell.slash",
    "book.closed",
    "bookmark",
    "bookmark.slash",
    "books.vertical",
    "bubble.left",
    "bubble.left.and.bubble.right",
    "bubble.left.and.text.bubble.right",
    "building.2",
    "calendar",
    "calendar.badge.checkmark",
    "calendar.badge.clock",
    "calendar.badge.plus",
    "calendar.day.timeline.left",
    "camera.fill",
    "character.bubble",
    "character.textbox",
    "checklist",
    "checkmark",
    "checkmark.circle",
    "checkmark.circle.fill",
    "checkmark.icloud",
    "checkmark.shield",
    "checkmark.square",
    "checkmark.square.fill",
    "chevron.down",
    "chevron.left",
    "chevron.left.forwardslash.chevron.right",
    "chevron.right",
    "chevron.up",
    "chevron.up.chevron.down",
    "circle.fill",
    "circle.lefthalf.filled",
    "clock",
    "clock.arrow.circlepath",
    "decrease.indent",
    "doc",
    "doc.badge.plus",
    "doc.on.clipboard",
    "doc.on.doc",
    "doc.richtext",
    "doc.text",
    "doc.text.magnifyingglass",
    "doc.zipper",
    "ellipsis",
    "ellipsis.circle",
    "envelope",
    "envelope.badge",
    "exclamationmark.circle",
    "exclamationmark.circle.fill",
    "exclamationmark.icloud",
    "exclamationmark.shield",
    "exclamationmark.triangle",
    "eye",
    "eye.slash",
    "flag",
    "flag.fill",
    "folder",
    "folder.badge.minus",
    "folder.badge.plus",
    "gearshape",
    "gearshape.2",
    "globe",
    "hand.raised",
    "house",
    "icloud",
    "icloud.and.arrow.down",
    "icloud.slash",
    "increase.indent",
    "info.circle",
    "info.circle.fill",
    "internaldrive",
    "iphone",
    "iphone.circle",
    "key",
    "keyboard.chevron.compact.down",
    "laptopcomputer",
    "laptopcomputer.and.iphone",
    "lifepreserver",
    "line.3.horizontal",
    "line.3.horizontal.decrease",
    "line.3.horizontal.decrease.circle",
    "list.bullet",
    "list.bullet.indent",
    "list.bullet.rectangle",
    "list.clipboard",
    "list.number",
    "lock",
    "lock.fill",
    "lock.shield",
    "macwindow",
    "macwindow.badge.plus",
    "magnifyingglass",
    "mappin.and.ellipse",
    "minus",
    "minus.circle",
    "minus.magnifyingglass",
    "number",
    "paintbrush",
    "paintpalette",
    "paperclip",
    "pencil",
    "pencil.line",
    "person",
    "person.2",
    "person.2.slash",
    "person.3",
    "person.badge.minus",
    "person.badge.plus",
    "person.badge.shield.checkmark",
    "person.crop.circle",
    "person.crop.circle.badge.plus",
    "photo",
    "photo.badge.plus",
    "pin",
    "pin.fill",
    "pin.slash",
    "play",
    "play.fill",
    "play.rectangle",
    "plus",
    "plus.circle",
    "plus.circle.fill",
    "plus.forwardslash.minus",
    "plus.magnifyingglass",
    "plus.rectangle.on.rectangle",
    "plus.square.on.square",
    "point.3.connected.trianglepath.dotted",
    "questionmark.circle",
    "quote.opening",
    "rectangle.3.group",
    "rectangle.grid.1x2",
    "rectangle.on.rectangle",
    "rectangle.portrait.and.arrow.forward",
    "rectangle.portrait.and.arrow.right",
    "rectangle.split.2x1",
    "rectangle.split.3x1",
    "rectangle.stack",
    "rectangle.stack.badge.plus",
    "repeat",
    "scissors",
    "sidebar.left",
    "slider.horizontal.3",
    "smallcircle.filled.circle",
    "sparkle",
    "sparkles",
    "square",
    "square.3.layers.3d",
    "square.and.arrow.down",
    "square.and.arrow.up",
    "square.and.pencil",
    "square.dashed",
    "square.grid.2x2",
    "square.on.square",
    "square.on.square.dashed",
    "square.stack",
    "stop.fill",
    "sun.max",
    "text.alignleft",
    "text.aligncenter",
    "text.alignright",
    "text.badge.plus",
    "text.bubble",
    "text.justify",
    "textformat.size",
    "timer",
    "trash",
    "tray",
    "tray.and.arrow.up",
    "tray.full",
    "wand.and.sparkles",
    "waveform.path.ecg",
    "wifi.slash",
    "xmark",
    "xmark.circle",
    "xmark.circle.fill",
};

// Goes through drawing() and not the bare lookup, so a name may resolve as the assistant mark,
// through the lookup or through the fallback table. The list above is kept by hand: a symbol newly
// used on a screen is covered only once it is added there.
TEST(MacSymbolTest, EverySymbolTheScreensDrawResolves) {
    for (const char* name : screenSymbols)
        EXPECT_NE(MacSymbol(name, 15, SymbolWeight::regular).drawing().kind, Kind::nothing) << name;
}

// Each name needs both forms, a filled glyph and an outline. The outline is asked of
// macSymbolIcon(), so a name that resolves only through the fallback table in drawing() fails
// here. A glyph added to the filled set should be added to this list as well.
TEST(MacSymbolTest, EveryFilledSidebarGlyphHasAnOutlineIcon) {
    for (const char* name : {"house", "point.3.connected.trianglepath.dotted", "bookmark", "tray",
                             "doc.on.doc", "checkmark.square", "calendar", "rectangle.stack",
                             "square.and.arrow.up", "lock", "plus.forwardslash.minus", "rectangle.3.group"}) {
        EXPECT_TRUE(hasFilledSidebarGlyph(name)) << name;
        EXPECT_TRUE(macSymbolIcon(name).has_value()) << name;
    }
}

} // namespace
} // namespace quorin
