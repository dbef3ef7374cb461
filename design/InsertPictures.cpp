// The artwork of the insert pictures on their 48 x 36 canvas. The to-do, formula and sticky
// notes pictures and the column and photo families are the catalog's own; the others are
// drawn for this program in the same element style.
#include "design/InsertCatalog.hpp"
#include "design/PathText.hpp"

#include <array>
#include <utility>

namespace quorin::InsertCatalog {

namespace {

using Ink = InsertInk;

// How a stroke's ends and corners are finished: butt sets neither round flag, roundCaps rounds the
// open ends alone, and round rounds the corners as well.
enum class Ends { butt, roundCaps, round };

// Names no stroke ink, so the stroke members keep InsertPaint's defaults. Opacity belongs to the
// paint and not to the ink, which lets one ink serve as many tints.
constexpr InsertPaint fill(Ink ink, double opacity) {
    InsertPaint paint;
    paint.fill = ink;
    paint.fillOpacity = opacity;
    return paint;
}

// Both round kinds set roundCap, but only Ends::round sets roundJoin. The fill members keep their
// defaults, so a closed path painted this way gets no fill ink here.
constexpr InsertPaint stroke(Ink ink, double opacity, double width, Ends ends = Ends::butt) {
    InsertPaint paint;
    paint.stroke = ink;
    paint.strokeOpacity = opacity;
    paint.strokeWidth = width;
    paint.roundCap = ends != Ends::butt;
    paint.roundJoin = ends == Ends::round;
    return paint;
}

// Starts from the stroke paint and adds the fill side, so the rules for the ends stay in one
// place.
constexpr InsertPaint fillStroke(Ink fillInk, double fillOpacity, Ink strokeInk, double strokeOpacity,
                                 double width, Ends ends = Ends::butt) {
    InsertPaint paint = stroke(strokeInk, strokeOpacity, width, ends);
    paint.fill = fillInk;
    paint.fillOpacity = fillOpacity;
    return paint;
}

// Leaves the last member of InsertShape at its default; headingBar is the one builder here that
// sets it.
constexpr InsertArt shape(WebIconNode node, InsertPaint paint) {
    return {InsertShape{node, paint}};
}

// Corners are always round with one radius both ways.
constexpr InsertArt rect(double x, double y, double width, double height, double radius, InsertPaint paint) {
    return shape(WebIconNode::Rect{x, y, width, height, radius, radius}, paint);
}

constexpr InsertArt circle(double cx, double cy, double r, InsertPaint paint) {
    return shape(WebIconNode::Circle{cx, cy, r}, paint);
}

// The element keeps a view of the path data, so the characters must outlive the picture. String
// literals do; computed data has to sit in a static object such as gapDividers.
constexpr InsertArt path(std::string_view data, InsertPaint paint) {
    return shape(WebIconNode::Path{data}, paint);
}

enum class Face { sans, serif, serifItalic };

// The parameters are not in InsertText's member order: the italic flag comes before centered and
// the serif flag after it. serifItalic sets both flags, serif only the second and sans neither.
constexpr InsertArt lettering(std::string_view string, double x, double y, double size, double weight,
                              InsertPaint paint, bool centered = false, Face face = Face::sans) {
    return {InsertText{string, x, y, size, weight, face == Face::serifItalic, centered, face != Face::sans,
                       paint}};
}

// Stores the address and count of the elements, not a copy. That is why each row, card or scene
// below is a named namespace-scope array: a temporary array would leave the group pointing at dead
// storage.
constexpr InsertArt group(std::span<const InsertArt> elements,
                          std::optional<InsertRotation> rotate = std::nullopt,
                          std::optional<WebIconNode> clip = std::nullopt) {
    return {InsertGroup{rotate, clip, elements.data(), elements.size()}};
}

// The bars are 2.5 apart and each is centred on y 18, the middle of the canvas: the fifth runs
// from 11 to 25, the last from 16 to 20. A new bar of height h therefore starts at 18 - h / 2. The
// first four are darker than the other six, like the played part of a track.
constexpr InsertArt audio[] = {
    circle(11, 18, 6, fill(Ink::accent, 0.45)),
    path("M9.5 15v6l5-3z", fill(Ink::paper, 1)),
    rect(20, 15, 1.5, 6, 0.75, fill(Ink::current, 0.55)),
    rect(22.5, 12, 1.5, 12, 0.75, fill(Ink::current, 0.55)),
    rect(25, 9, 1.5, 18, 0.75, fill(Ink::current, 0.55)),
    rect(27.5, 13, 1.5, 10, 0.75, fill(Ink::current, 0.55)),
    rect(30, 11, 1.5, 14, 0.75, fill(Ink::current, 0.25)),
    rect(32.5, 8, 1.5, 20, 0.75, fill(Ink::current, 0.25)),
    rect(35, 14, 1.5, 8, 0.75, fill(Ink::current, 0.25)),
    rect(37.5, 12, 1.5, 12, 0.75, fill(Ink::current, 0.25)),
    rect(40, 15, 1.5, 6, 0.75, fill(Ink::current, 0.25)),
    rect(42.5, 16, 1.5, 4, 0.75, fill(Ink::current, 0.25)),
};

// The opaque paper panel comes first because elements are painted in order; anything placed before
// it would be hidden under it.
constexpr InsertArt bookmark[] = {
    rect(4, 6, 40, 24, 3, fillStroke(Ink::paper, 1, Ink::current, 0.16, 1)),
    rect(31, 9, 10, 18, 2, fill(Ink::accent, 0.3)),
    rect(8, 10, 18, 3, 1.5, fill(Ink::current, 0.4)),
    rect(8, 15.5, 20, 2.5, 1.25, fill(Ink::current, 0.16)),
    circle(9.5, 25, 1.5, fill(Ink::current, 0.3)),
    rect(13, 24, 11, 2, 1, fill(Ink::current, 0.16)),
};

// The three rows are 8 apart, with dots at y 10, 18 and 26. A bar 3 high starts 1.5 above its
// dot's centre, so 8.5 here, to stay level with it.
constexpr InsertArt bulletedRow1[] = {
    circle(9, 10, 2, fill(Ink::current, 0.5)),
    rect(15, 8.5, 25, 3, 1.5, fill(Ink::current, 0.22)),
};
constexpr InsertArt bulletedRow2[] = {
    circle(9, 18, 2, fill(Ink::current, 0.5)),
    rect(15, 16.5, 20, 3, 1.5, fill(Ink::current, 0.22)),
};
constexpr InsertArt bulletedRow3[] = {
    circle(9, 26, 2, fill(Ink::current, 0.5)),
    rect(15, 24.5, 23, 3, 1.5, fill(Ink::current, 0.22)),
};
constexpr InsertArt bulleted[] = {
    group(bulletedRow1),
    group(bulletedRow2),
    group(bulletedRow3),
};

// The panel is a pale accent tint rather than paper, so what lies behind the picture shows through
// it. The bars get shorter and paler downwards.
constexpr InsertArt callout[] = {
    rect(5, 7, 38, 22, 4, fill(Ink::accent, 0.14)),
    circle(12, 15, 3.5, fill(Ink::accent, 0.5)),
    rect(19, 12.5, 19, 3, 1.5, fill(Ink::current, 0.22)),
    rect(19, 18.5, 15, 3, 1.5, fill(Ink::current, 0.16)),
    rect(19, 23.5, 10, 2.5, 1.25, fill(Ink::current, 0.12)),
};

// The first rectangle is the card's shadow: the same size, shifted by 1 across and 2 down. The
// opaque card painted next hides all but a thin edge at the right and bottom, so the two must keep
// this order and equal sizes.
constexpr InsertArt card[] = {
    rect(7, 7, 36, 26, 3, fill(Ink::current, 0.06)),
    rect(6, 5, 36, 26, 3, fillStroke(Ink::paper, 1, Ink::current, 0.16, 1)),
    rect(9, 8, 30, 9, 2, fill(Ink::accent, 0.3)),
    rect(9, 21, 20, 3, 1.5, fill(Ink::current, 0.4)),
    rect(9, 26, 13, 2, 1, fill(Ink::current, 0.2)),
};

// The bars share the baseline y 30, so top plus height must stay 30, as in 20 + 10 and 9 + 21. The
// trend line is painted last to lie over them; the coordinate pair after its M is an implied line,
// giving the points (6, 19.5), (15.5, 11), (25, 15) and (38, 5).
constexpr InsertArt chart[] = {
    rect(9, 20, 6, 10, 1.5, fill(Ink::current, 0.22)),
    rect(18, 14, 6, 16, 1.5, fill(Ink::current, 0.3)),
    rect(27, 17, 6, 13, 1.5, fill(Ink::current, 0.22)),
    rect(36, 9, 6, 21, 1.5, fill(Ink::current, 0.4)),
    path("M6 19.5 15.5 11l9.5 4 13-10", stroke(Ink::accent, 1, 1.5, Ends::round)),
};

// Four lines of code 5.5 apart; the middle two start at x 12 instead of 8 to look indented.
constexpr InsertArt code[] = {
    rect(4, 5, 40, 26, 3, fill(Ink::current, 0.07)),
    rect(8, 9.5, 8, 2.5, 1.25, fill(Ink::accent, 0.55)),
    rect(18, 9.5, 14, 2.5, 1.25, fill(Ink::current, 0.3)),
    rect(12, 15, 12, 2.5, 1.25, fill(Ink::current, 0.3)),
    rect(26, 15, 10, 2.5, 1.25, fill(Ink::accent, 0.4)),
    rect(12, 20.5, 16, 2.5, 1.25, fill(Ink::current, 0.22)),
    rect(8, 26, 5, 2.5, 1.25, fill(Ink::current, 0.3)),
};

// The column family: n columns across the band from x 4 to x 44, 3 apart.
constexpr double columnWidth(int n) {
    // The n - 1 gaps of 3 are taken off the 40 units first and the rest is shared out: 18.5 for
    // two columns, about 11.33 for three, 7.75 for four. The cast keeps the division from
    // depending on the type of the numerator.
    return (40 - 3 * (n - 1)) / static_cast<double>(n);
}

// k counts from 0. With two columns the second starts at 4 + 21.5 = 25.5 and ends at 25.5 + 18.5 =
// 44, the right edge of the band.
constexpr double columnLeft(int n, int k) {
    return 4 + k * (columnWidth(n) + 3);
}

// Bars of width w, 0.85w and 0.7w; the first column's top bar is the darkest.
constexpr std::array<InsertArt, 3> columnBars(int n, int k) {
    // For the first of two columns x is 4 and w is 18.5, so the bars are 18.5, 15.725 and 12.95
    // wide. The height and radius do not scale with n.
    const double x = columnLeft(n, k);
    const double w = columnWidth(n);
    return {rect(x, 9, w, 2.5, 1.25, fill(Ink::current, k == 0 ? 0.4 : 0.3)),
            rect(x, 15, 0.85 * w, 2.5, 1.25, fill(Ink::current, 0.22)),
            rect(x, 21, 0.7 * w, 2.5, 1.25, fill(Ink::current, 0.14))};
}

// A vertical line at the centre of the gap after column k.
constexpr PathText gapDivider(int n, int k) {
    // The 1.5 is half the gap of 3. With two columns the line falls at 4 + 18.5 + 1.5 = 24, the
    // middle of the canvas, and runs from y 7 to y 25. k must stay below n - 1, since no gap
    // follows the last column.
    PathText data;
    data << "M" << columnLeft(n, k) + columnWidth(n) + 1.5 << " 7v18";
    return data;
}

// n is given explicitly because it sizes the array, while the pack k is deduced from the index
// sequence. The expansion calls columnBars for 0 to n - 1 in order.
template <int n, std::size_t... k>
constexpr std::array<std::array<InsertArt, 3>, n> columnBarsOf(std::index_sequence<k...>) {
    return {columnBars(n, static_cast<int>(k))...};
}

// The same expansion over the gaps, one fewer than the columns: four columns give three dividers.
template <int n, std::size_t... k>
constexpr std::array<PathText, n - 1> gapDividersOf(std::index_sequence<k...>) {
    return {gapDivider(n, static_cast<int>(k))...};
}

// Groups point at these, so they live as long as the pictures.
template <int n> constexpr auto columnBarSets = columnBarsOf<n>(std::make_index_sequence<n>());
// Keeps the computed path text in static storage. columnsPicture hands views of it to path, so
// building the text inside that function would leave the elements with dangling views.
template <int n> constexpr auto gapDividers = gapDividersOf<n>(std::make_index_sequence<n - 1>());

// Each column a group of its bars, then the gaps' dividers.
template <int n, std::size_t... column, std::size_t... gap>
constexpr std::array<InsertArt, 2 * n - 1> columnsPicture(std::index_sequence<column...>,
                                                          std::index_sequence<gap...>) {
    // Two packs expand into one list: n groups, then n - 1 dividers, which is the 2 * n - 1 of the
    // array size. Three columns give 3 + 2 = 5 elements.
    return {group(columnBarSets<n>[column])...,
            path(gapDividers<n>[gap].view(), stroke(Ink::current, 0.14, 1.2, Ends::roundCaps))...};
}

// One picture for each n that is named; pictureList names 2, 3 and 4. Another count needs an entry
// there and no new artwork, as long as it leaves the columns a usable width.
template <int n>
constexpr auto columns = columnsPicture<n>(std::make_index_sequence<n>(), std::make_index_sequence<n - 1>());

// The accent header traces the top of the sheet, from x 14 to 34 with the same corner radius of 3,
// and ends square at y 13. Changing the sheet's rectangle means changing this path too. The two
// binding tabs start at y 3.5, above the sheet's edge at 6, and the number is centred on x 24, the
// middle of the sheet.
constexpr InsertArt date[] = {
    rect(14, 6, 20, 25, 3, fillStroke(Ink::paper, 1, Ink::current, 0.3, 1.2)),
    path("M14 13V9a3 3 0 0 1 3-3h14a3 3 0 0 1 3 3v4z", fill(Ink::accent, 0.45)),
    rect(18.5, 3.5, 2, 5, 1, fill(Ink::current, 0.5)),
    rect(27.5, 3.5, 2, 5, 1, fill(Ink::current, 0.5)),
    lettering("12", 24, 26, 11, 600, fill(Ink::current, 0.8), true),
};

// The play triangle has its corners at (21, 13), (21, 23) and (29.5, 18), so its tip is level with
// the middle of the frame.
constexpr InsertArt embed[] = {
    rect(5, 4.5, 38, 27, 3, fillStroke(Ink::current, 0.1, Ink::current, 0.2, 1)),
    path("M21 13v10l8.5-5z", fillStroke(Ink::paper, 1, Ink::current, 0.55, 1.5, Ends::round)),
};

// The icon is a page from (10, 12) to (20, 24) with its top right corner cut by the l3.5 3.5 step.
// Like the outer box it is centred on y 18.
constexpr InsertArt file[] = {
    rect(4, 9, 40, 18, 4, fillStroke(Ink::current, 0.05, Ink::current, 0.16, 1)),
    path("M10 13.5a1.5 1.5 0 0 1 1.5-1.5h5l3.5 3.5v7a1.5 1.5 0 0 1-1.5 1.5h-7a1.5 1.5 0 0 1-1.5-1.5z",
         fill(Ink::accent, 0.45)),
    rect(25, 14, 14, 3, 1.5, fill(Ink::current, 0.4)),
    rect(25, 19.5, 9, 2.5, 1.25, fill(Ink::current, 0.18)),
};

// Each arrow is one path: the shaft, a relative move back from the tip, then two implied lines
// that pass through the tip again. The first runs from (19, 9.5) to (28, 9.5) and stops 1 short of
// the second box. The other leaves that box at (36, 14), turns at y 27.5, the middle of the third
// box, and stops 1 short of its right edge at 31. A moved box needs its arrows moved as well.
constexpr InsertArt flowchart[] = {
    rect(5, 5, 14, 9, 2, fill(Ink::current, 0.3)),
    rect(29, 5, 14, 9, 4.5, fillStroke(Ink::paper, 1, Ink::current, 0.3, 1.2)),
    rect(17, 23, 14, 9, 2, fillStroke(Ink::paper, 1, Ink::current, 0.3, 1.2)),
    path("M19 9.5h9m-2.5-2.5 2.5 2.5-2.5 2.5", stroke(Ink::current, 0.4, 1.2, Ends::round)),
    path("M36 14v13.5h-4m2.5-2.5-2.5 2.5 2.5 2.5", stroke(Ink::current, 0.4, 1.2, Ends::round)),
};

constexpr InsertArt formula[] = {
    lettering("a\u00b2+b\u00b2", 24, 20, 13, 400, fill(Ink::current, 0.55), true, Face::serifItalic),
    path("M10 26.5h28", stroke(Ink::current, 0.15, 1.2, Ends::roundCaps)),
};

// The four cards form a grid of 18 x 14 cells at x 5 and 25 and y 3 and 19, leaving gaps of 2 both
// ways. The accent image areas are on the diagonal, in the first and fourth cards.
constexpr InsertArt galleryCard1[] = {
    rect(5, 3, 18, 14, 2, fillStroke(Ink::paper, 1, Ink::current, 0.16, 1)),
    rect(6.5, 4.5, 15, 7, 1.5, fill(Ink::accent, 0.3)),
    rect(7, 13.5, 9, 2, 1, fill(Ink::current, 0.3)),
};
constexpr InsertArt galleryCard2[] = {
    rect(25, 3, 18, 14, 2, fillStroke(Ink::paper, 1, Ink::current, 0.16, 1)),
    rect(26.5, 4.5, 15, 7, 1.5, fill(Ink::current, 0.12)),
    rect(27, 13.5, 9, 2, 1, fill(Ink::current, 0.3)),
};
constexpr InsertArt galleryCard3[] = {
    rect(5, 19, 18, 14, 2, fillStroke(Ink::paper, 1, Ink::current, 0.16, 1)),
    rect(6.5, 20.5, 15, 7, 1.5, fill(Ink::current, 0.12)),
    rect(7, 29.5, 9, 2, 1, fill(Ink::current, 0.3)),
};
constexpr InsertArt galleryCard4[] = {
    rect(25, 19, 18, 14, 2, fillStroke(Ink::paper, 1, Ink::current, 0.16, 1)),
    rect(26.5, 20.5, 15, 7, 1.5, fill(Ink::accent, 0.3)),
    rect(27, 29.5, 9, 2, 1, fill(Ink::current, 0.3)),
};
constexpr InsertArt gallery[] = {
    group(galleryCard1),
    group(galleryCard2),
    group(galleryCard3),
    group(galleryCard4),
};

// The bar starts a fixed gap after the measured lettering.
constexpr InsertArt headingBar(double y, double height, InsertPaint paint) {
    // Half the height as the radius gives fully round ends: a height of 4 has a radius of 2. The
    // trailing 6 is the gap after the lettering. It is needed because the three headings are set
    // in different sizes, so a fixed start would space them unevenly.
    return {InsertShape{WebIconNode::Rect{24, y, 18, height, height / 2, height / 2}, paint, 6}};
}

// The lettering is given a default InsertPaint, so no ink is chosen here. The two lines of body
// text are the same in all three heading pictures, which leaves the size and weight of the
// lettering and the bar to tell the levels apart.
constexpr InsertArt h1[] = {
    lettering("H1", 6, 16, 15, 700, InsertPaint{}),
    headingBar(9, 4, fill(Ink::current, 0.4)),
    rect(6, 22, 36, 2.5, 1.25, fill(Ink::current, 0.16)),
    rect(6, 27, 26, 2.5, 1.25, fill(Ink::current, 0.16)),
};

// One step down from h1: size 13 for 15, weight 650 for 700. The thinner bar starts 0.5 lower, so
// its centre moves just from 11 to 11.25.
constexpr InsertArt h2[] = {
    lettering("H2", 6, 16, 13, 650, InsertPaint{}),
    headingBar(9.5, 3.5, fill(Ink::current, 0.4)),
    rect(6, 22, 36, 2.5, 1.25, fill(Ink::current, 0.16)),
    rect(6, 27, 26, 2.5, 1.25, fill(Ink::current, 0.16)),
};

// The last step, with size 11 and weight 600; the bar's centre is now at 11.5.
constexpr InsertArt h3[] = {
    lettering("H3", 6, 16, 11, 600, InsertPaint{}),
    headingBar(10, 3, fill(Ink::current, 0.4)),
    rect(6, 22, 36, 2.5, 1.25, fill(Ink::current, 0.16)),
    rect(6, 27, 26, 2.5, 1.25, fill(Ink::current, 0.16)),
};

// The scene is laid out in fractions of its 39 x 27 frame, which starts at 4.5 both ways. The
// sun's centre is at 4.5 + 0.74 * 39 = 33.36 and 4.5 + 0.3 * 27 = 12.6, and its radius is 0.12 *
// 27 = 3.24. The long decimals are such products in binary floating point. Each Q curve rounds off
// a hill's peak, and the darker hill comes second to stand in front.
constexpr InsertArt imageScene[] = {
    circle(33.36, 12.6, 3.2399999999999998, fill(Ink::current, 0.22)),
    path("M18.54 31.5 L30.240000000000002 18 Q31.799999999999997 16.65 33.36 18 L43.5 26.1 V31.5z",
         fill(Ink::current, 0.14)),
    path("M4.5 31.5 V26.639999999999997 L14.64 16.65 Q16.2 15.3 17.76 16.65 L30.240000000000002 31.5z",
         fill(Ink::current, 0.26)),
};
// The clip repeats the frame's rounded rectangle, because the hills end in square corners at (4.5,
// 31.5) and (43.5, 31.5) that would stick out past the radius of 3. The outline comes last and
// outside the clipped group, so it is neither cut nor painted over. All three rectangles must
// change together.
constexpr InsertArt image[] = {
    rect(4.5, 4.5, 39, 27, 3, fill(Ink::current, 0.05)),
    group(imageScene, std::nullopt, WebIconNode::Rect{4.5, 4.5, 39, 27, 3, 3}),
    rect(4.5, 4.5, 39, 27, 3, stroke(Ink::current, 0.18, 1)),
};

// The columns are 12 wide and 14 apart, filling x 4 to 44. Cards are inset by 1.5 and stacked 2
// apart: here the first ends at 14 and the next starts at 16.
constexpr InsertArt kanbanColumn1[] = {
    rect(4, 4, 12, 28, 2.5, fill(Ink::current, 0.06)),
    rect(5.5, 6, 9, 8, 1.5, fillStroke(Ink::paper, 1, Ink::current, 0.12, 0.8)),
    rect(5.5, 16, 9, 6, 1.5, fillStroke(Ink::paper, 1, Ink::current, 0.12, 0.8)),
};
// The accent card has no outline, which sets it apart from the paper ones.
constexpr InsertArt kanbanColumn2[] = {
    rect(18, 4, 12, 28, 2.5, fill(Ink::current, 0.06)),
    rect(19.5, 6, 9, 6, 1.5, fill(Ink::accent, 0.35)),
    rect(19.5, 14, 9, 8, 1.5, fillStroke(Ink::paper, 1, Ink::current, 0.12, 0.8)),
};
constexpr InsertArt kanbanColumn3[] = {
    rect(32, 4, 12, 28, 2.5, fill(Ink::current, 0.06)),
    rect(33.5, 6, 9, 7, 1.5, fillStroke(Ink::paper, 1, Ink::current, 0.12, 0.8)),
    rect(33.5, 15, 9, 5, 1.5, fillStroke(Ink::paper, 1, Ink::current, 0.12, 0.8)),
};
constexpr InsertArt kanban[] = {
    group(kanbanColumn1),
    group(kanbanColumn2),
    group(kanbanColumn3),
};

// Source lines on the left, the diagram they stand for on the right. The connector drops from the
// top box at (34, 11) to y 22.5, and a second stroke spans x 28 to 40 and turns down to y 26.
// Those ends are the centres of the two lower boxes, 24 + 4 and 36 + 4.
constexpr InsertArt mermaid[] = {
    rect(5, 9, 12, 2.5, 1.25, fill(Ink::current, 0.3)),
    rect(5, 14, 9, 2.5, 1.25, fill(Ink::current, 0.2)),
    rect(5, 19, 13, 2.5, 1.25, fill(Ink::current, 0.2)),
    rect(5, 24, 8, 2.5, 1.25, fill(Ink::current, 0.2)),
    path("M34 11v11.5M28 26v-3.5h12V26", stroke(Ink::current, 0.3, 1.2, Ends::round)),
    rect(28, 5, 12, 6, 1.5, fill(Ink::accent, 0.42)),
    rect(24, 26, 8, 6, 1.5, fillStroke(Ink::paper, 1, Ink::current, 0.3, 1.2)),
    rect(36, 26, 8, 6, 1.5, fillStroke(Ink::paper, 1, Ink::current, 0.3, 1.2)),
};

// The branches are painted before the boxes. Their outer ends, at x 10 and 38, reach 1 unit inside
// the outer boxes, and the opaque paper hides that overlap so no gap shows. The middle box is
// translucent, so the branches start on its edges, x 17 and 31, rather than under it.
constexpr InsertArt mindmap[] = {
    path("M17 18C13 18 14 9 10 9M17 18C13 18 14 27 10 27M31 18c4 0 3-9 7-9M31 18c4 0 3 9 7 9",
         stroke(Ink::current, 0.25, 1.2, Ends::roundCaps)),
    rect(17, 14, 14, 8, 4, fill(Ink::accent, 0.45)),
    rect(2, 6.5, 9, 5, 2.5, fillStroke(Ink::paper, 1, Ink::current, 0.25, 1)),
    rect(2, 24.5, 9, 5, 2.5, fillStroke(Ink::paper, 1, Ink::current, 0.25, 1)),
    rect(37, 6.5, 9, 5, 2.5, fillStroke(Ink::paper, 1, Ink::current, 0.25, 1)),
    rect(37, 24.5, 9, 5, 2.5, fillStroke(Ink::paper, 1, Ink::current, 0.25, 1)),
};

// A title bar and three weeks of seven days, the cells 5.5 apart across and 6.5 down. The marked
// day is an extra accent cell over the ordinary one at (22, 18.5), the fourth day of the second
// week, so both tints add up there. To mark another day, give the last element that cell's
// position.
constexpr InsertArt monthGrid[] = {
    rect(5.5, 5.5, 14, 3, 1.5, fill(Ink::current, 0.4)),
    rect(5.5, 12, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(11, 12, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(16.5, 12, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(22, 12, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(27.5, 12, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(33, 12, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(38.5, 12, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(5.5, 18.5, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(11, 18.5, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(16.5, 18.5, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(22, 18.5, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(27.5, 18.5, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(33, 18.5, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(38.5, 18.5, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(5.5, 25, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(11, 25, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(16.5, 25, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(22, 25, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(27.5, 25, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(33, 25, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(38.5, 25, 4, 4.5, 1, fill(Ink::current, 0.12)),
    rect(22, 18.5, 4, 4.5, 1, fill(Ink::accent, 0.55)),
};

// The rows keep the bars and the spacing of 8 of the bulleted list. The digits are centred on x 9,
// where that list has its dots, and their y is 2 below the middle of the bar.
constexpr InsertArt numberedRow1[] = {
    lettering("1", 9, 12, 7, 600, fill(Ink::current, 0.55), true),
    rect(15, 8.5, 25, 3, 1.5, fill(Ink::current, 0.22)),
};
constexpr InsertArt numberedRow2[] = {
    lettering("2", 9, 20, 7, 600, fill(Ink::current, 0.55), true),
    rect(15, 16.5, 20, 3, 1.5, fill(Ink::current, 0.22)),
};
constexpr InsertArt numberedRow3[] = {
    lettering("3", 9, 28, 7, 600, fill(Ink::current, 0.55), true),
    rect(15, 24.5, 23, 3, 1.5, fill(Ink::current, 0.22)),
};
constexpr InsertArt numbered[] = {
    group(numberedRow1),
    group(numberedRow2),
    group(numberedRow3),
};

// The sheet's outline cuts the top right corner from (17, 6) to (23, 12). The second path runs
// between the same two points by way of (17, 12), which makes the folded flap, so the fold has to
// follow any change to the cut.
constexpr InsertArt page[] = {
    path("M8.5 6H17l6 6v17.5a1.5 1.5 0 0 1-1.5 1.5h-13A1.5 1.5 0 0 1 7 29.5v-22A1.5 1.5 0 0 1 8.5 6z",
         fillStroke(Ink::paper, 1, Ink::current, 0.3, 1.2, Ends::round)),
    path("M17 6v6h6", stroke(Ink::current, 0.3, 1.2, Ends::round)),
    rect(10, 16, 9, 2, 1, fill(Ink::current, 0.22)),
    rect(10, 21, 7, 2, 1, fill(Ink::current, 0.22)),
    rect(27, 13, 15, 3, 1.5, fill(Ink::current, 0.4)),
    rect(27, 19.5, 10, 3, 1.5, fill(Ink::current, 0.16)),
};

// The accent bar reaches past the text lines at both ends, from y 7 to 29 against 9 to 24.
constexpr InsertArt quote[] = {
    rect(8, 7, 3, 22, 1.5, fill(Ink::accent, 0.5)),
    rect(15, 9, 26, 3, 1.5, fill(Ink::current, 0.22)),
    rect(15, 15, 22, 3, 1.5, fill(Ink::current, 0.22)),
    rect(15, 21, 24, 3, 1.5, fill(Ink::current, 0.22)),
};

// The scan line is centred on y 18, the middle of the sheet, and reaches 5 beyond the sheet on
// each side to meet the width of the brackets. The last path is four separate corner brackets
// around x 10 to 38 and y 4 to 32. Its two adjacent literals join into one string, and the space
// that ends the first keeps the arc flags apart.
constexpr InsertArt scan[] = {
    rect(15, 5, 18, 26, 2, fillStroke(Ink::paper, 1, Ink::current, 0.2, 1)),
    rect(18.5, 10, 11, 2, 1, fill(Ink::current, 0.22)),
    rect(18.5, 14.5, 9, 2, 1, fill(Ink::current, 0.22)),
    rect(18.5, 19, 11, 2, 1, fill(Ink::current, 0.22)),
    rect(10, 17.25, 28, 1.5, 0.75, fill(Ink::accent, 0.6)),
    path("M10 9V6.5A2.5 2.5 0 0 1 12.5 4H15M33 4h2.5A2.5 2.5 0 0 1 38 6.5V9M38 27v2.5a2.5 2.5 0 0 "
         "1-2.5 2.5H33M15 32h-2.5A2.5 2.5 0 0 1 10 29.5V27",
         stroke(Ink::accent, 1, 1.6, Ends::round)),
};

// Each note is written upright, with its lines as plain rectangles; the turn is applied to the
// whole group, so paper and lines tilt together.
constexpr InsertArt stickiesNote1[] = {
    rect(5, 6, 15, 15, 1.5, fill(Ink::current, 0.12)),
    rect(8, 10, 9, 2, 1, fill(Ink::current, 0.3)),
    rect(8, 14, 6, 2, 1, fill(Ink::current, 0.3)),
};
constexpr InsertArt stickiesNote2[] = {
    rect(26, 5, 15, 15, 1.5, fill(Ink::accent, 0.32)),
    rect(29, 9, 9, 2, 1, fill(Ink::current, 0.3)),
};
constexpr InsertArt stickiesNote3[] = {
    rect(15.5, 19.5, 15, 14, 1.5, fill(Ink::current, 0.18)),
    rect(18.5, 23.5, 8, 2, 1, fill(Ink::current, 0.3)),
};
// The last two values of each rotation are the note's own centre, so it tilts in place. The first
// note is 15 x 15 at (5, 6), which gives 12.5 and 13.5; a note that moves needs a new pivot. The
// third note is last so that it lies over the lower edges of the others, and its translucent fill
// lets them show through.
constexpr InsertArt stickies[] = {
    group(stickiesNote1, InsertRotation{-6, 12.5, 13.5}),
    group(stickiesNote2, InsertRotation{5, 33.5, 12.5}),
    group(stickiesNote3, InsertRotation{-2, 23, 26.5}),
};

// Two copies of one block: both panels are 26 x 13 with the same accent outline. The second is 12
// to the right and 15 down, leaving a gap of 2 between y 17 and 19.
constexpr InsertArt synced[] = {
    rect(5, 4, 26, 13, 2.5, fillStroke(Ink::paper, 1, Ink::accent, 0.5, 1.2)),
    rect(9, 7.5, 17, 2.5, 1.25, fill(Ink::current, 0.22)),
    rect(9, 12, 11, 2.5, 1.25, fill(Ink::current, 0.16)),
    rect(17, 19, 26, 13, 2.5, fillStroke(Ink::paper, 1, Ink::accent, 0.5, 1.2)),
    rect(21, 24, 17, 2.5, 1.25, fill(Ink::current, 0.22)),
};

// The column lines at x 17 and 30 start at y 12.5, below the header, so the header stays one
// undivided band. The accent cell is 8 wide from 19.5, which centres it between those lines.
constexpr InsertArt table[] = {
    rect(5, 6, 38, 24, 2.5, fillStroke(Ink::paper, 1, Ink::current, 0.22, 1)),
    rect(6, 7, 36, 4.5, 1.5, fill(Ink::current, 0.1)),
    path("M5 12.5h38M5 18.5h38M5 24.5h38M17 12.5V30M30 12.5V30", stroke(Ink::current, 0.16, 1)),
    rect(19.5, 14.5, 8, 2.5, 1.25, fill(Ink::accent, 0.45)),
    rect(7.5, 20.5, 7, 2, 1, fill(Ink::current, 0.3)),
};

// The marker of the active tab covers y 12.5 to 14.5, centred on the rule at 13.5, and must come
// after it to lie on top. It reaches 1 past its label on both sides, x 5 to 18 against 6 to 17.
constexpr InsertArt tabs[] = {
    path("M5 13.5h38", stroke(Ink::current, 0.14, 1, Ends::roundCaps)),
    rect(6, 7, 11, 3, 1.5, fill(Ink::current, 0.55)),
    rect(5, 12.5, 13, 2, 1, fill(Ink::current, 0.6)),
    rect(21, 7, 9, 3, 1.5, fill(Ink::current, 0.2)),
    rect(34, 7, 9, 3, 1.5, fill(Ink::current, 0.2)),
    rect(6, 19, 30, 3, 1.5, fill(Ink::current, 0.16)),
    rect(6, 25, 22, 3, 1.5, fill(Ink::current, 0.16)),
};

// The shorter, paler last line makes the bars read as the end of a paragraph.
constexpr InsertArt text[] = {
    rect(6, 8, 36, 3, 1.5, fill(Ink::current, 0.22)),
    rect(6, 14, 33, 3, 1.5, fill(Ink::current, 0.22)),
    rect(6, 20, 36, 3, 1.5, fill(Ink::current, 0.22)),
    rect(6, 26, 22, 3, 1.5, fill(Ink::current, 0.16)),
};

// The open box is a stroke centred on its edge, so its rectangle is inset by half the width of
// 1.2: 5.6 - 0.6 = 5 and 13.4 + 0.6 = 14, the same 9 units across as the filled box. The tick runs
// through (7.5, 11.6), (9.5, 13.6) and (12.7, 9.6) in paper ink to stand out from the accent. The
// finished item's text is the paler one.
constexpr InsertArt todo[] = {
    rect(5, 7, 9, 9, 2.5, fill(Ink::accent, 0.42)),
    path("M7.5 11.6l2 2 3.2-4", stroke(Ink::paper, 1, 1.5, Ends::round)),
    rect(18, 10, 24, 3, 1.5, fill(Ink::current, 0.16)),
    rect(5.6, 20.6, 7.8, 7.8, 2.2, stroke(Ink::current, 0.27, 1.2)),
    rect(18, 23, 18, 3, 1.5, fill(Ink::current, 0.22)),
};

// The first arrow points right, for a closed item; the second points down, for an open one, and
// the two paler bars below are its contents. Stroking the arrows in their own fill ink with round
// joins softens their corners.
constexpr InsertArt toggle[] = {
    path("M8 6.5l5 3-5 3z", fillStroke(Ink::current, 0.5, Ink::current, 0.5, 1, Ends::round)),
    rect(16, 8, 22, 3, 1.5, fill(Ink::current, 0.3)),
    path("M7 15.5h6l-3 5z", fillStroke(Ink::current, 0.5, Ink::current, 0.5, 1, Ends::round)),
    rect(16, 16.5, 18, 3, 1.5, fill(Ink::current, 0.3)),
    rect(16, 23, 20, 2.5, 1.25, fill(Ink::current, 0.14)),
    rect(16, 28, 14, 2.5, 1.25, fill(Ink::current, 0.14)),
};

constexpr InsertArt unsplashScene[] = {
    circle(28.919999999999998, 11.399999999999999, 2.76, fill(Ink::current, 0.22)),
    path("M16.38 27.5 L26.28 16 Q27.599999999999998 14.85 28.919999999999998 16 L37.5 22.900000000000002 "
         "V27.5z",
         fill(Ink::current, 0.14)),
    path("M4.5 27.5 V23.36 L13.08 14.85 Q14.4 13.700000000000001 15.72 14.85 L26.28 27.5z",
         fill(Ink::current, 0.26)),
};
// Built like image, with a magnifier added. The lens is opaque paper and comes after the frame, so
// it covers the frame's lower right corner at (37.5, 27.5). The handle starts at (39, 29), about
// 5.66 from the lens centre and so on its rim of radius 5.5.
constexpr InsertArt unsplash[] = {
    rect(4.5, 4.5, 33, 23, 3, fill(Ink::current, 0.05)),
    group(unsplashScene, std::nullopt, WebIconNode::Rect{4.5, 4.5, 33, 23, 3, 3}),
    rect(4.5, 4.5, 33, 23, 3, stroke(Ink::current, 0.18, 1)),
    circle(35, 25, 5.5, fillStroke(Ink::paper, 1, Ink::current, 0.27, 1.6)),
    path("M39 29l3.5 3.5", fillStroke(Ink::current, 1, Ink::current, 0.27, 2, Ends::roundCaps)),
};

// The dots are 8 apart both ways, five across and four down, with equal margins of 8 at the sides
// and 6 above and below. In the drawn line the s command mirrors the previous control point, so
// the pieces meet smoothly at (19, 17) and (28, 22) before the end at (40, 14).
constexpr InsertArt whiteboard[] = {
    circle(8, 6, 0.8, fill(Ink::current, 0.2)),
    circle(16, 6, 0.8, fill(Ink::current, 0.2)),
    circle(24, 6, 0.8, fill(Ink::current, 0.2)),
    circle(32, 6, 0.8, fill(Ink::current, 0.2)),
    circle(40, 6, 0.8, fill(Ink::current, 0.2)),
    circle(8, 14, 0.8, fill(Ink::current, 0.2)),
    circle(16, 14, 0.8, fill(Ink::current, 0.2)),
    circle(24, 14, 0.8, fill(Ink::current, 0.2)),
    circle(32, 14, 0.8, fill(Ink::current, 0.2)),
    circle(40, 14, 0.8, fill(Ink::current, 0.2)),
    circle(8, 22, 0.8, fill(Ink::current, 0.2)),
    circle(16, 22, 0.8, fill(Ink::current, 0.2)),
    circle(24, 22, 0.8, fill(Ink::current, 0.2)),
    circle(32, 22, 0.8, fill(Ink::current, 0.2)),
    circle(40, 22, 0.8, fill(Ink::current, 0.2)),
    circle(8, 30, 0.8, fill(Ink::current, 0.2)),
    circle(16, 30, 0.8, fill(Ink::current, 0.2)),
    circle(24, 30, 0.8, fill(Ink::current, 0.2)),
    circle(32, 30, 0.8, fill(Ink::current, 0.2)),
    circle(40, 30, 0.8, fill(Ink::current, 0.2)),
    path("M7 25c3-9 8-13 12-8s4 9 9 5 6-12 12-8", stroke(Ink::accent, 1, 2, Ends::round)),
};

// The crossed box stands for an image: its diagonals join the corners of the square from (9, 14)
// to (22, 27), so they depend on that rectangle. The accent shape at the lower right reads as a
// button, its radius of 1.75 being half its height.
constexpr InsertArt wireframe[] = {
    rect(6, 4, 36, 28, 3, fillStroke(Ink::paper, 1, Ink::current, 0.3, 1.2)),
    rect(9, 7, 30, 4, 1, fill(Ink::current, 0.16)),
    rect(9, 14, 13, 13, 1.5, fillStroke(Ink::current, 0.05, Ink::current, 0.25, 1)),
    path("M9 14l13 13M22 14 9 27", stroke(Ink::current, 0.18, 0.8)),
    rect(25, 14, 14, 2.5, 1.25, fill(Ink::current, 0.22)),
    rect(25, 19, 10, 2.5, 1.25, fill(Ink::current, 0.16)),
    rect(25, 24, 10, 3.5, 1.75, fill(Ink::accent, 0.45)),
};

// Ties each key to its artwork. The keys are unique and have to equal the preview text the tiles
// use, since a key missing from the catalog draws an empty frame. The list is kept in alphabetical
// order.
constexpr PictureEntry pictureList[] = {
    {"audio", audio},
    {"bookmark", bookmark},
    {"bulleted", bulleted},
    {"callout", callout},
    {"card", card},
    {"chart", chart},
    {"code", code},
    {"columns2", columns<2>},
    {"columns3", columns<3>},
    {"columns4", columns<4>},
    {"date", date},
    {"embed", embed},
    {"file", file},
    {"flowchart", flowchart},
    {"formula", formula},
    {"gallery", gallery},
    {"h1", h1},
    {"h2", h2},
    {"h3", h3},
    {"image", image},
    {"kanban", kanban},
    {"mermaid", mermaid},
    {"mindmap", mindmap},
    {"monthGrid", monthGrid},
    {"numbered", numbered},
    {"page", page},
    {"quote", quote},
    {"scan", scan},
    {"stickies", stickies},
    {"synced", synced},
    {"table", table},
    {"tabs", tabs},
    {"text", text},
    {"todo", todo},
    {"toggle", toggle},
    {"unsplash", unsplash},
    {"whiteboard", whiteboard},
    {"wireframe", wireframe},
};

} // namespace

// The span refers to a constexpr array at namespace scope, so callers may keep it, and the views
// inside it, for as long as the program runs.
std::span<const PictureEntry> pictures() {
    return pictureList;
}

} // namespace quorin::InsertCatalog
