/*
 * Pins the contents and rules of the insert catalog, read through sections, scanTiles, pictures
 * and picture. Some tests check the tile records: labels, keywords, hues and kinds. Others walk
 * the pictures, whose elements are a shape, a text or a group holding further elements; recursive
 * helpers flatten that tree into counts and paints, so totals include what sits inside groups. The
 * remaining tests rebuild chosen pictures with an Expected object and compare them element by
 * element. That object owns the strings and arrays the built elements point to, so it must live
 * until the comparison is over.
 */
#include "design/InsertCatalog.hpp"
#include "design/NamedPalette.hpp"
#include "platform/Unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace quorin;

namespace {

using Ink = InsertInk;

// Copies the section tiles in display order and then the scan tiles into one list, 47 + 2 = 49
// records. A kind that stands in two sections appears twice here, so tests that need distinct
// values collect them into a set.
std::vector<InsertTileSpec> allTiles() {
    std::vector<InsertTileSpec> tiles;
    for (const auto& section : InsertCatalog::sections())
        tiles.insert(tiles.end(), section.tiles.begin(), section.tiles.end());
    // Begin and end come from two separate calls, so this relies on scanTiles returning a view of
    // the same storage both times.
    tiles.insert(tiles.end(), InsertCatalog::scanTiles().begin(), InsertCatalog::scanTiles().end());
    return tiles;
}

// Comparing whole vectors of pairs checks titles, counts and order in one step. The counts add up
// to 47 tiles; adding or moving a tile means changing the number here as well.
TEST(InsertCatalogTest, SectionsInDisplayOrderWithTheirTileCounts) {
    const std::vector<std::pair<std::string_view, std::size_t>> expected{
        {"Suggested", 6}, {"Text", 5},  {"Lists and tasks", 5}, {"Layout", 3},
        {"Visuals", 7},   {"Media", 6}, {"Data and more", 15}};
    std::vector<std::pair<std::string_view, std::size_t>> actual;
    for (const auto& section : InsertCatalog::sections())
        actual.emplace_back(section.title, section.tiles.size());
    EXPECT_EQ(actual, expected);
}

// Indices count from zero, so sections[6].tiles[14] is the last of the fifteen tiles under "Data
// and more". Moving one of these tiles within its section breaks the test even when its record is
// unchanged.
TEST(InsertCatalogTest, TileRecordsAtTheEdgesOfTheTable) {
    const auto sections = InsertCatalog::sections();
    EXPECT_EQ(sections[0].tiles[0],
              (InsertTileSpec{"text", "Text", std::nullopt, "text", std::nullopt, "Text paragraph plain"}));
    EXPECT_EQ(sections[4].tiles[0],
              (InsertTileSpec{
                  "flowchart", "Flowchart", std::nullopt, "flowchart", "plum",
                  "Flowchart flowchart diagram process flow chart shapes boxes arrows whimsical miro"}));
    EXPECT_EQ(sections[5].tiles[1],
              (InsertTileSpec{"image-from-unsplash", "Image from Unsplash", std::nullopt, "unsplash", "ember",
                              "Image from Unsplash picture photo stock unsplash search"}));
    EXPECT_EQ(sections[6].tiles[3], (InsertTileSpec{"calendar", "Calendar", std::nullopt, "monthGrid", "moss",
                                                    "Calendar collection database calendar month dates"}));
    EXPECT_EQ(sections[6].tiles[14], (InsertTileSpec{"page-break", "Page break", std::nullopt, std::nullopt,
                                                     std::nullopt, "page break print pdf separator"}));
}

TEST(InsertCatalogTest, TwoScanTilesShareOnePicture) {
    const auto scans = InsertCatalog::scanTiles();
    // The size is asserted, not just expected, because the lines below index both entries and must
    // not run on a shorter list.
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_EQ(scans[0], (InsertTileSpec{"scan-document", "Scan document", std::nullopt, "scan", "ember",
                                        "Scan document scanner camera paper receipt ocr text"}));
    EXPECT_EQ(scans[1], (InsertTileSpec{"scan-from-photos", "Scan from photos", std::nullopt, "scan", "ember",
                                        "Scan from photos scanner photos paper receipt ocr text"}));
}

// Looks each tile up by kind in the table of names. A kind outside the table must have an empty
// name; a kind inside it must have exactly the listed one, and an empty optional compares unequal
// to any value, so a missing name fails too.
TEST(InsertCatalogTest, OnlyTheDividersHaveNamesAndTheyAndThePageBreakHaveNoPicture) {
    const std::map<std::string_view, std::string_view> names{{"divider-extra-light", "Divider, extra light"},
                                                             {"divider-light", "Divider, light"},
                                                             {"divider-regular", "Divider, regular"},
                                                             {"divider-strong", "Divider, strong"}};
    // Being a set, this ignores how often a kind occurs, and the final comparison works both ways:
    // a sixth tile without a picture fails just as a divider that gains one does.
    std::set<std::string_view> withoutPreview;
    for (const auto& tile : allTiles()) {
        const auto named = names.find(tile.kind);
        if (named == names.end())
            EXPECT_FALSE(tile.name) << tile.kind;
        else
            EXPECT_EQ(tile.name, named->second);
        if (!tile.preview) withoutPreview.insert(tile.kind);
    }
    EXPECT_EQ(withoutPreview,
              (std::set<std::string_view>{"divider-extra-light", "divider-light", "divider-regular",
                                          "divider-strong", "page-break"}));
}

// Checks the link in both directions. Each preview must resolve to a picture, and the set of
// previews must equal the set of picture keys, so a picture that no tile shows fails the last
// comparison.
TEST(InsertCatalogTest, PreviewsAndPicturesNameEachOther) {
    std::set<std::string_view> previews;
    for (const auto& tile : allTiles())
        if (tile.preview) {
            EXPECT_TRUE(InsertCatalog::picture(*tile.preview)) << *tile.preview;
            previews.insert(*tile.preview);
        }
    std::set<std::string_view> keys;
    for (const auto& entry : InsertCatalog::pictures())
        keys.insert(entry.key);
    // The set drops duplicates, so this counts distinct keys. Two tiles may share a preview, as
    // the scan tiles do, without changing the total.
    EXPECT_EQ(keys.size(), 38u);
    EXPECT_EQ(previews, keys);
}

// Strictly ascending keys rule out duplicates as well as disorder. The order is that of the bytes,
// in which capitals come before small letters.
TEST(InsertCatalogTest, PicturesAreSortedAndFoundByExactKey) {
    const auto all = InsertCatalog::pictures();
    // Asserting the count first keeps the loops below from passing without checking anything when
    // the list is empty.
    ASSERT_EQ(all.size(), 38u);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].key, all[i].key);
    for (const auto& entry : all) {
        const auto found = InsertCatalog::picture(entry.key);
        ASSERT_TRUE(found) << entry.key;
        // Compares addresses, not contents: a lookup has to hand back the catalog's own elements,
        // and an equal copy would fail.
        EXPECT_EQ(found->data(), entry.elements.data());
        EXPECT_FALSE(entry.elements.empty());
    }
    // These probe near misses: other capitals, numbers just outside columns2 to columns4, stray
    // spaces and a trailing newline. "a" sorts before the first key, "audio", and "zzz" after the
    // last, "wireframe", so a search that runs off either end is exercised too.
    for (const std::string_view missing :
         {"", "Todo", "TODO", "monthgrid", "columns5", "columns1", " todo", "todo ", "audio\n", "zzz", "a"})
        EXPECT_FALSE(InsertCatalog::picture(missing)) << '"' << missing << '"';
}

// A hue is optional, and tiles without one are skipped. The first check limits the choice to five
// names; the second makes sure the palette really knows the name, which catches a colour renamed
// there but not here.
TEST(InsertCatalogTest, HuesAreFiveNamedPaletteColours) {
    const std::set<std::string_view> allowed{"moss", "ember", "marigold", "plum", "coral"};
    for (const auto& tile : allTiles())
        if (tile.hue) {
            EXPECT_TRUE(allowed.contains(*tile.hue)) << tile.kind;
            EXPECT_TRUE(QuorinTokens::Chrome::named(*tile.hue)) << *tile.hue;
        }
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Keywords must start with the label and a space, so at least one character has to follow the
// label. "Text" passes with "Text paragraph plain".
TEST(InsertCatalogTest, KeywordsBeginWithTheLabelsWords) {
    for (const auto& tile : allTiles()) {
        // The page break is the one exception: its label is "Page break" but its keywords begin
        // "page break", so the label is lowered before comparing. Other tiles must match in case
        // as well.
        const std::string label =
            tile.kind == "page-break" ? lowerAscii(tile.label) : std::string(tile.label);
        EXPECT_TRUE(tile.keywords.starts_with(label + " ")) << tile.kind;
        // Together with the next check this keeps the words parted by single spaces, so cutting
        // the keywords at spaces gives no empty word.
        EXPECT_EQ(tile.keywords.find("  "), std::string_view::npos) << tile.kind;
        EXPECT_NE(tile.keywords.back(), ' ') << tile.kind;
    }
}

// Accepts small ASCII letters, digits and single inner hyphens, so "2-columns" passes while "-a",
// "a-", "a--b" and "A" fail. The empty test comes first because front and back need at least one
// character.
bool isKebabCase(std::string_view kind) {
    if (kind.empty() || kind.front() == '-' || kind.back() == '-' ||
        kind.find("--") != std::string_view::npos)
        return false;
    return std::all_of(kind.begin(), kind.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// A kind may stand in more than one section but not twice in the same one, and its copies must
// agree in the fields that equality compares. The 47 section tiles hold 42 distinct kinds, so the
// five repeated ones appear exactly twice each.
TEST(InsertCatalogTest, KindsAreDistinctWithinASectionAndIdenticalWhenRepeated) {
    std::map<std::string_view, std::vector<InsertTileSpec>> byKind;
    for (const auto& section : InsertCatalog::sections()) {
        std::set<std::string_view> kinds;
        for (const auto& tile : section.tiles) {
            EXPECT_TRUE(isKebabCase(tile.kind)) << tile.kind;
            // insert reports false in second when the kind is already there, which is how a
            // duplicate within the section shows up.
            EXPECT_TRUE(kinds.insert(tile.kind).second) << section.title << ": " << tile.kind;
            byKind[tile.kind].push_back(tile);
        }
    }
    std::set<std::string_view> repeated;
    // Each copy is compared with the first one, so a record edited in one section but not in the
    // other is reported under its kind.
    for (const auto& [kind, tiles] : byKind) {
        if (tiles.size() > 1) repeated.insert(kind);
        for (const auto& tile : tiles)
            EXPECT_EQ(tile, tiles.front()) << kind;
    }
    EXPECT_EQ(repeated, (std::set<std::string_view>{"page", "card", "to-do", "table", "image"}));
    // operator[] would add an empty entry for a missing kind, giving size 0 and a failure. It runs
    // after the loop that collects the repeats, so it can't disturb them.
    EXPECT_EQ(byKind["text"].size(), 1u);
    for (const auto& scan : InsertCatalog::scanTiles())
        EXPECT_FALSE(byKind.contains(scan.kind));
}

// What every picture is made of, shapes inside groups included.
struct Makeup {
    // Counts the top level only, unlike the fields below, which also take in what lies inside
    // groups. The order of the fields matters: the table of cases fills them by position.
    int elements = 0;
    int circles = 0;
    int paths = 0;
    int rects = 0;
    int otherNodes = 0;
    // Texts are kept in the order they are met, so "1", "2", "3" in the numbered list must also
    // come in that order.
    std::vector<std::string_view> texts;
    int groups = 0;
    // This and the next field count groups that carry a rotation or a clip; a group with both adds
    // one to each.
    int rotated = 0;
    int clipped = 0;

    bool operator==(const Makeup&) const = default;
};

// Adds to the totals already in makeup, depth first, and leaves the elements field alone because a
// recursive call can't tell the top level from a group. Use makeupOf to get a complete record.
void count(std::span<const InsertArt> elements, Makeup& makeup) {
    for (const auto& element : elements) {
        if (const auto* shape = std::get_if<InsertShape>(&element.item)) {
            const auto& node = shape->node.shape;
            if (std::holds_alternative<WebIconNode::Circle>(node))
                ++makeup.circles;
            else if (std::holds_alternative<WebIconNode::Path>(node))
                ++makeup.paths;
            else if (std::holds_alternative<WebIconNode::Rect>(node))
                ++makeup.rects;
            else
                ++makeup.otherNodes;
        } else if (const auto* text = std::get_if<InsertText>(&element.item)) {
            makeup.texts.push_back(text->text);
        } else {
            // Whatever is neither shape nor text is taken to be a group; std::get throws for any
            // further kind of element, so a new one can't slip by uncounted.
            const auto& group = std::get<InsertGroup>(element.item);
            ++makeup.groups;
            // has_value gives a bool, which adds 0 or 1. The clip's own outline is not counted as
            // a shape: "image" lists two rects, its ground and its border, although its clip is a
            // third.
            makeup.rotated += group.rotate.has_value();
            makeup.clipped += group.clip.has_value();
            count(group.elements(), makeup);
        }
    }
}

Makeup makeupOf(std::span<const InsertArt> elements) {
    Makeup makeup;
    // Set here, outside the recursion. In "columns4" the 7 elements are 4 groups and 3 separating
    // lines, while the 12 rects are the three bars in each of the four groups.
    makeup.elements = static_cast<int>(elements.size());
    count(elements, makeup);
    return makeup;
}

// Ties a picture's key to the kinds of the tiles that show it and to its expected makeup. The list
// of kinds is compared as a set, so its order is free.
struct MakeupCase {
    std::string_view key;
    std::vector<std::string_view> kinds;
    Makeup makeup;
};

// elements, circles, paths, rects, other nodes, texts, groups, rotated, clipped
const std::vector<MakeupCase> makeupCases{
    {"audio", {"audio-recording"}, {12, 1, 1, 10, 0, {}, 0, 0, 0}},
    {"bookmark", {"bookmark"}, {6, 1, 0, 5, 0, {}, 0, 0, 0}},
    {"bulleted", {"bulleted-list"}, {3, 3, 0, 3, 0, {}, 3, 0, 0}},
    {"callout", {"callout"}, {5, 1, 0, 4, 0, {}, 0, 0, 0}},
    {"card", {"card"}, {5, 0, 0, 5, 0, {}, 0, 0, 0}},
    {"chart", {"chart"}, {5, 0, 1, 4, 0, {}, 0, 0, 0}},
    {"code", {"code-block"}, {7, 0, 0, 7, 0, {}, 0, 0, 0}},
    {"columns2", {"2-columns"}, {3, 0, 1, 6, 0, {}, 2, 0, 0}},
    {"columns3", {"3-columns"}, {5, 0, 2, 9, 0, {}, 3, 0, 0}},
    {"columns4", {"4-columns"}, {7, 0, 3, 12, 0, {}, 4, 0, 0}},
    {"date", {"date"}, {5, 0, 1, 3, 0, {"12"}, 0, 0, 0}},
    {"embed", {"embed"}, {2, 0, 1, 1, 0, {}, 0, 0, 0}},
    {"file", {"file-attachment"}, {4, 0, 1, 3, 0, {}, 0, 0, 0}},
    {"flowchart", {"flowchart"}, {5, 0, 2, 3, 0, {}, 0, 0, 0}},
    {"formula", {"tex-formula"}, {2, 0, 1, 0, 0, {"a\u00b2+b\u00b2"}, 0, 0, 0}},
    {"gallery", {"gallery"}, {4, 0, 0, 12, 0, {}, 4, 0, 0}},
    {"h1", {"heading-1"}, {4, 0, 0, 3, 0, {"H1"}, 0, 0, 0}},
    {"h2", {"heading-2"}, {4, 0, 0, 3, 0, {"H2"}, 0, 0, 0}},
    {"h3", {"heading-3"}, {4, 0, 0, 3, 0, {"H3"}, 0, 0, 0}},
    {"image", {"image"}, {3, 1, 2, 2, 0, {}, 1, 0, 1}},
    {"kanban", {"kanban"}, {3, 0, 0, 9, 0, {}, 3, 0, 0}},
    {"mermaid", {"mermaid-diagram"}, {8, 0, 1, 7, 0, {}, 0, 0, 0}},
    {"mindmap", {"mind-map"}, {6, 0, 1, 5, 0, {}, 0, 0, 0}},
    {"monthGrid", {"calendar"}, {23, 0, 0, 23, 0, {}, 0, 0, 0}},
    {"numbered", {"numbered-list"}, {3, 0, 0, 3, 0, {"1", "2", "3"}, 3, 0, 0}},
    {"page", {"page"}, {6, 0, 2, 4, 0, {}, 0, 0, 0}},
    {"quote", {"quote"}, {4, 0, 0, 4, 0, {}, 0, 0, 0}},
    {"scan", {"scan-document", "scan-from-photos"}, {6, 0, 1, 5, 0, {}, 0, 0, 0}},
    {"stickies", {"sticky-notes"}, {3, 0, 0, 7, 0, {}, 3, 3, 0}},
    {"synced", {"synced-block"}, {5, 0, 0, 5, 0, {}, 0, 0, 0}},
    {"table", {"table"}, {5, 0, 1, 4, 0, {}, 0, 0, 0}},
    {"tabs", {"tabs"}, {7, 0, 1, 6, 0, {}, 0, 0, 0}},
    {"text", {"text"}, {4, 0, 0, 4, 0, {}, 0, 0, 0}},
    {"todo", {"to-do"}, {5, 0, 1, 4, 0, {}, 0, 0, 0}},
    {"toggle", {"toggle"}, {6, 0, 2, 4, 0, {}, 0, 0, 0}},
    {"unsplash", {"image-from-unsplash"}, {5, 2, 3, 2, 0, {}, 1, 0, 1}},
    {"whiteboard", {"whiteboard"}, {21, 20, 1, 0, 0, {}, 0, 0, 0}},
    {"wireframe", {"wireframe"}, {7, 0, 1, 6, 0, {}, 0, 0, 0}},
};

// Equal sizes and a successful lookup of every listed key mean that, as the listed keys are
// distinct, no picture is left out of the table. A new picture needs a new row.
TEST(InsertCatalogTest, EveryPictureHasItsMakeupAndItsTiles) {
    ASSERT_EQ(makeupCases.size(), InsertCatalog::pictures().size());
    // Gathers tile kinds under the picture they show. Repeated tiles collapse, while "scan"
    // collects two kinds from its two tiles.
    std::map<std::string_view, std::set<std::string_view>> kindsByPreview;
    for (const auto& tile : allTiles())
        if (tile.preview) kindsByPreview[*tile.preview].insert(tile.kind);
    for (const auto& c : makeupCases) {
        // The lookup is asserted before it is dereferenced, so a wrong key stops the test here and
        // names itself.
        const auto picture = InsertCatalog::picture(c.key);
        ASSERT_TRUE(picture) << c.key;
        EXPECT_EQ(makeupOf(*picture), c.makeup) << c.key;
        EXPECT_EQ(kindsByPreview[c.key], std::set<std::string_view>(c.kinds.begin(), c.kinds.end())) << c.key;
    }
}

// The raised two takes two bytes in UTF-8 and occurs twice; with a, + and b that makes 3 + 2 x 2 =
// 7 bytes for 5 characters. Code that takes bytes for characters would get this text wrong.
TEST(InsertCatalogTest, FormulaTextIsFiveCharactersInSevenBytes) {
    const auto formula = InsertCatalog::picture("formula");
    ASSERT_TRUE(formula);
    const auto& text = std::get<InsertText>(formula->front().item).text;
    EXPECT_EQ(text.size(), 7u);
    EXPECT_EQ(unicode::graphemeCount(text), 5u);
}

// Every paint in every picture, groups included.
void collectPaints(std::span<const InsertArt> elements,
                   std::vector<std::pair<const InsertArt*, InsertPaint>>& out) {
    // Groups add no entry of their own, just those of their contents. The address kept beside each
    // paint points into the viewed elements, so the list must not outlive them; the paint itself
    // is a copy.
    for (const auto& element : elements) {
        if (const auto* shape = std::get_if<InsertShape>(&element.item))
            out.emplace_back(&element, shape->paint);
        else if (const auto* text = std::get_if<InsertText>(&element.item))
            out.emplace_back(&element, text->paint);
        else
            collectPaints(std::get<InsertGroup>(element.item).elements(), out);
    }
}

// Takes a census of all paints and checks it against fixed totals, so nearly any recolouring of a
// picture shows up here, including in pictures without a test of their own.
TEST(InsertCatalogTest, PaintsKeepTheCatalogsRules) {
    // The bool in the key is true for a fill and false for a stroke. A paint with both, such as
    // the lens of "unsplash", is counted once under each.
    std::map<std::pair<bool, Ink>, int> inks;
    std::map<double, int> fillOpacities;
    std::set<double> strokeOpacities;
    std::set<double> strokeWidths;
    for (const auto& entry : InsertCatalog::pictures()) {
        std::vector<std::pair<const InsertArt*, InsertPaint>> paints;
        collectPaints(entry.elements, paints);
        for (const auto& [element, paint] : paints) {
            EXPECT_TRUE(paint.dash.empty()) << entry.key;
            if (paint.fill) {
                ++inks[{true, *paint.fill}];
                ++fillOpacities[paint.fillOpacity];
            } else {
                // Without a fill ink the opacity must stay at 1, so a stray value that belongs to
                // no fill is caught. The same holds for stroke opacity and width below.
                EXPECT_EQ(paint.fillOpacity, 1) << entry.key;
            }
            if (paint.stroke) {
                ++inks[{false, *paint.stroke}];
                strokeOpacities.insert(paint.strokeOpacity);
                strokeWidths.insert(paint.strokeWidth);
            } else {
                EXPECT_EQ(paint.strokeOpacity, 1) << entry.key;
                EXPECT_EQ(paint.strokeWidth, 1) << entry.key;
            }
            if (const auto* shape = std::get_if<InsertShape>(&element->item)) {
                if (const auto* rect = std::get_if<WebIconNode::Rect>(&shape->node.shape)) {
                    // Corners must be circular: both radii are equal, which the rect helper below
                    // takes for granted by accepting a single radius.
                    EXPECT_EQ(rect->rx, rect->ry) << entry.key;
                }
            }
        }
    }
    EXPECT_EQ(inks, (std::map<std::pair<bool, Ink>, int>{{{true, Ink::current}, 193},
                                                         {{true, Ink::paper}, 29},
                                                         {{true, Ink::accent}, 21},
                                                         {{false, Ink::current}, 50},
                                                         {{false, Ink::accent}, 5},
                                                         {{false, Ink::paper}, 1}}));
    EXPECT_EQ(strokeWidths, (std::set<double>{0.8, 1, 1.2, 1.5, 1.6, 2}));
    // The map is ordered by opacity, so its first key is the smallest and its last the largest.
    // 0.05 is what the photo's ground uses.
    EXPECT_EQ(fillOpacities.begin()->first, 0.05);
    EXPECT_EQ(fillOpacities.rbegin()->first, 1);
    // max_element returns the first of several equal maxima, so the count that follows must find
    // exactly one entry with that number; otherwise 0.22 might just be one of a tie.
    const auto commonest = std::max_element(fillOpacities.begin(), fillOpacities.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(commonest->first, 0.22);
    EXPECT_EQ(std::count_if(fillOpacities.begin(), fillOpacities.end(),
                            [&](const auto& entry) { return entry.second == commonest->second; }),
              1);
    EXPECT_EQ(*strokeOpacities.begin(), 0.12);
    EXPECT_EQ(*strokeOpacities.rbegin(), 1);
}

// Builds expected pictures with storage that outlives the comparison.
class Expected {
  public:
    // Sets the fill and leaves the stroke fields at their defaults, as the census of paints above
    // requires for a paint without stroke.
    static InsertPaint fill(Ink ink, double opacity) {
        InsertPaint paint;
        paint.fill = ink;
        paint.fillOpacity = opacity;
        return paint;
    }
    static InsertPaint stroke(Ink ink, double opacity, double width, bool roundCap, bool roundJoin) {
        InsertPaint paint;
        paint.stroke = ink;
        paint.strokeOpacity = opacity;
        paint.strokeWidth = width;
        paint.roundCap = roundCap;
        paint.roundJoin = roundJoin;
        return paint;
    }
    static InsertArt rect(double x, double y, double width, double height, double radius, InsertPaint paint) {
        return {InsertShape{WebIconNode::Rect{x, y, width, height, radius, radius}, paint}};
    }
    static InsertArt circle(double cx, double cy, double r, InsertPaint paint) {
        return {InsertShape{WebIconNode::Circle{cx, cy, r}, paint}};
    }
    // The node holds a view of its text, so the string is stored first and the view taken from the
    // stored copy. Calling this on a temporary Expected would leave the view dangling.
    InsertArt path(std::string data, InsertPaint paint) {
        strings.push_back(std::move(data));
        return {InsertShape{WebIconNode::Path{strings.back()}, paint}};
    }
    InsertArt group(std::vector<InsertArt> elements, std::optional<InsertRotation> rotate = std::nullopt,
                    std::optional<WebIconNode> clip = std::nullopt) {
        // The group keeps a pointer and a count, both read after the elements have moved to their
        // final place. Later calls add new vectors and leave this one's array where it is.
        groups.push_back(std::move(elements));
        return {InsertGroup{rotate, clip, groups.back().data(), groups.back().size()}};
    }

  private:
    // A deque keeps its elements in place when more are pushed at the end. In a vector, growth
    // would move the strings, and short ones that store their characters inside themselves would
    // leave earlier views dangling.
    std::deque<std::string> strings;
    std::deque<std::vector<InsertArt>> groups;
};

// The shortest text that reads back as the same number; whole numbers without a fraction.
std::string number(double value) {
    // The shortest form of a double needs at most 24 characters, so the conversion fits. No
    // terminator is written, which is why the end comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Compares element by element so that a failure names the key and the position, counted from 1.
// The assertions leave this helper, not the test that called it.
void expectPicture(std::string_view key, const std::vector<InsertArt>& expected) {
    const auto actual = InsertCatalog::picture(key);
    ASSERT_TRUE(actual) << key;
    ASSERT_EQ(actual->size(), expected.size()) << key;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ((*actual)[i], expected[i]) << key << " element " << i + 1;
}

// The outlined box and the filled one take up the same width: 5.6 less half of the 1.2 stroke is
// 5, and 5.6 + 7.8 + 0.6 is 14, which matches 5 + 9.
TEST(InsertCatalogTest, ToDoIsAsGiven) {
    Expected e;
    expectPicture("todo", {
                              Expected::rect(5, 7, 9, 9, 2.5, Expected::fill(Ink::accent, 0.42)),
                              e.path("M7.5 11.6l2 2 3.2-4", Expected::stroke(Ink::paper, 1, 1.5, true, true)),
                              Expected::rect(18, 10, 24, 3, 1.5, Expected::fill(Ink::current, 0.16)),
                              Expected::rect(5.6, 20.6, 7.8, 7.8, 2.2,
                                             Expected::stroke(Ink::current, 0.27, 1.2, false, false)),
                              Expected::rect(18, 23, 18, 3, 1.5, Expected::fill(Ink::current, 0.22)),
                          });
}

// The rule below the text runs from 10 to 38, so its middle is 24, the same x at which the text is
// anchored.
TEST(InsertCatalogTest, FormulaIsAsGiven) {
    Expected e;
    expectPicture("formula",
                  {
                      {InsertText{"a\u00b2+b\u00b2", 24, 20, 13, 400, true, true, true,
                                  Expected::fill(Ink::current, 0.55)}},
                      e.path("M10 26.5h28", Expected::stroke(Ink::current, 0.15, 1.2, true, false)),
                  });
}

// Every note turns about the middle of its own sheet, its first rect: 5 + 15 / 2 = 12.5 and 6 + 15
// / 2 = 13.5 for the first. Moving a sheet means moving its centre of rotation too.
TEST(InsertCatalogTest, StickyNotesAreAsGiven) {
    Expected e;
    const auto note = [](double x, double y, double w, double h, double r, Ink ink, double opacity) {
        return Expected::rect(x, y, w, h, r, Expected::fill(ink, opacity));
    };
    expectPicture(
        "stickies",
        {
            e.group({note(5, 6, 15, 15, 1.5, Ink::current, 0.12), note(8, 10, 9, 2, 1, Ink::current, 0.3),
                     note(8, 14, 6, 2, 1, Ink::current, 0.3)},
                    InsertRotation{-6, 12.5, 13.5}),
            e.group({note(26, 5, 15, 15, 1.5, Ink::accent, 0.32), note(29, 9, 9, 2, 1, Ink::current, 0.3)},
                    InsertRotation{5, 33.5, 12.5}),
            e.group({note(15.5, 19.5, 15, 14, 1.5, Ink::current, 0.18),
                     note(18.5, 23.5, 8, 2, 1, Ink::current, 0.3)},
                    InsertRotation{-2, 23, 26.5}),
        });
}

TEST(InsertCatalogTest, ColumnsFollowTheirRule) {
    for (int n = 2; n <= 4; ++n) {
        Expected e;
        // Columns share the 40 units from 4 to 44 after gaps of 3 are taken off: 18.5 wide for
        // two, 34 / 3 for three, 7.75 for four. The cast keeps the division from dropping the
        // fraction.
        const double w = (40 - 3 * (n - 1)) / static_cast<double>(n);
        std::vector<InsertArt> expected;
        for (int k = 0; k < n; ++k) {
            const double x = 4 + k * (w + 3);
            expected.push_back(e.group({
                Expected::rect(x, 9, w, 2.5, 1.25, Expected::fill(Ink::current, k == 0 ? 0.4 : 0.3)),
                Expected::rect(x, 15, 0.85 * w, 2.5, 1.25, Expected::fill(Ink::current, 0.22)),
                Expected::rect(x, 21, 0.7 * w, 2.5, 1.25, Expected::fill(Ink::current, 0.14)),
            }));
        }
        // The separating lines come after all the groups, in the middle of each gap. For two
        // columns that is 4 + 18.5 + 1.5 = 24, the centre of the canvas.
        for (int k = 0; k + 1 < n; ++k) {
            // The number is compared as text, so the order of these operations counts: adding the
            // same terms in another order may round to a different last digit.
            const double x = 4 + k * (w + 3) + w + 1.5;
            expected.push_back(
                e.path("M" + number(x) + " 7v18", Expected::stroke(Ink::current, 0.14, 1.2, true, false)));
        }
        expectPicture("columns" + std::to_string(n), expected);
    }
    // Element 3 is the first line after the three groups. Spelling its path out, rounding digits
    // included, checks the catalog against a fixed text instead of one worked out by number.
    const auto three = InsertCatalog::picture("columns3");
    ASSERT_TRUE(three);
    EXPECT_EQ(std::get<WebIconNode::Path>(std::get<InsertShape>((*three)[3].item).node.shape).data,
              "M16.833333333333336 7v18");
}

// Builds the three elements of a photo from its frame, with the parts placed as fractions of width
// and height. The path strings and the group's array live in e, so the returned elements stay
// usable as long as e does.
std::vector<InsertArt> photo(Expected& e, double x, double y, double w, double h) {
    const auto n = [](double value) { return number(value); };
    // The hill on the right: it rises from 36% of the width to a rounded top near 70% and runs
    // down to the right edge. With width 39 the start is 4.5 + 0.36 x 39 = 18.54.
    const std::string far = "M" + n(x + 0.36 * w) + " " + n(y + h) + " L" + n(x + 0.66 * w) + " " +
                            n(y + 0.5 * h) + " Q" + n(x + 0.7 * w) + " " + n(y + 0.45 * h) + " " +
                            n(x + 0.74 * w) + " " + n(y + 0.5 * h) + " L" + n(x + w) + " " + n(y + 0.8 * h) +
                            " V" + n(y + h) + "z";
    const std::string near = "M" + n(x) + " " + n(y + h) + " V" + n(y + 0.82 * h) + " L" + n(x + 0.26 * w) +
                             " " + n(y + 0.45 * h) + " Q" + n(x + 0.3 * w) + " " + n(y + 0.4 * h) + " " +
                             n(x + 0.34 * w) + " " + n(y + 0.45 * h) + " L" + n(x + 0.66 * w) + " " +
                             n(y + h) + "z";
    // The ground comes first, then sun and hills, then the border. The hills reach the square
    // lower corners, so the clip trims them to the rounded frame; the border lies outside the
    // group and keeps its full stroke.
    return {
        Expected::rect(x, y, w, h, 3, Expected::fill(Ink::current, 0.05)),
        e.group(
            {
                Expected::circle(x + 0.74 * w, y + 0.3 * h, 0.12 * h, Expected::fill(Ink::current, 0.22)),
                e.path(far, Expected::fill(Ink::current, 0.14)),
                e.path(near, Expected::fill(Ink::current, 0.26)),
            },
            std::nullopt, WebIconNode::Rect{x, y, w, h, 3, 3}),
        Expected::rect(x, y, w, h, 3, Expected::stroke(Ink::current, 0.18, 1, false, false)),
    };
}

TEST(InsertCatalogTest, PhotosFollowTheirRule) {
    Expected e;
    expectPicture("image", photo(e, 4.5, 4.5, 39, 27));

    // The same rule in a smaller frame, 33 by 23, which leaves room at the lower right for the
    // magnifier.
    std::vector<InsertArt> unsplash = photo(e, 4.5, 4.5, 33, 23);
    InsertPaint lens = Expected::stroke(Ink::current, 0.27, 1.6, false, false);
    // The paper fill covers the part of the photo behind the lens, which works because the lens is
    // drawn after the photo.
    lens.fill = Ink::paper;
    unsplash.push_back(Expected::circle(35, 25, 5.5, lens));
    InsertPaint handle = Expected::stroke(Ink::current, 0.27, 2, true, false);
    // A straight line encloses no area, so this fill paints nothing, but it is part of the record
    // and is counted among the fill inks.
    handle.fill = Ink::current;
    unsplash.push_back(e.path("M39 29l3.5 3.5", handle));
    expectPicture("unsplash", unsplash);

    const auto image = InsertCatalog::picture("image");
    ASSERT_TRUE(image);
    // The group holds the sun first, so index 1 is the right-hand hill. Its path is written out in
    // full to check the numbers without going through the photo helper.
    const auto& hills = std::get<InsertGroup>((*image)[1].item).elements();
    EXPECT_EQ(std::get<WebIconNode::Path>(std::get<InsertShape>(hills[1].item).node.shape).data,
              "M18.54 31.5 L30.240000000000002 18 Q31.799999999999997 16.65 33.36 18 L43.5 26.1 V31.5z");
}

} // namespace
