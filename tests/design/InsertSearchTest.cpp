/*
 * Checks how a catalog of insert tiles is filtered by a typed query and by two feature switches.
 * The `search` helper runs visibleInsertSections and reduces the sections to pairs of title and
 * tile kinds, so most expectations are plain list comparisons. Its default options have the
 * scanner off and stock photos on, the combination under which an empty query gives the catalog
 * unchanged. The last tests call matchesSearch and normalizedInsertQuery directly, to pin the word
 * rule and the trimming apart from the catalog.
 */
#include "design/InsertSearch.hpp"
#include "design/InsertCatalog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorin;

namespace {

InsertSheetOptions sheet(bool scanner, bool stockPhotos) {
    InsertSheetOptions options;
    options.scanner = scanner;
    options.stockPhotos = stockPhotos;
    return options;
}

// Titles with the kinds of their tiles, in order.
using Listing = std::vector<std::pair<std::string_view, std::vector<std::string_view>>>;

// The result holds views, and `search` drops the sections as soon as it returns, so titles and
// kinds must point at text that outlives the sections vector.
Listing listing(const std::vector<VisibleInsertSection>& sections) {
    Listing out;
    for (const auto& section : sections) {
        std::vector<std::string_view> kinds;
        for (const auto& tile : section.tiles)
            kinds.push_back(tile.kind);
        out.emplace_back(section.title, std::move(kinds));
    }
    return out;
}

Listing search(std::string_view query, const InsertSheetOptions& options = sheet(false, true)) {
    return listing(visibleInsertSections(query, options));
}

TEST(InsertSearchTest, EmptyQueryListsTheWholeCatalog) {
    const auto sections = visibleInsertSections("", sheet(false, true));
    const auto catalog = InsertCatalog::sections();
    ASSERT_EQ(sections.size(), catalog.size());
    std::size_t tiles = 0;
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        EXPECT_EQ(sections[i].title, catalog[i].title);
        // The four-iterator form of std::equal compares lengths as well, so a missing or extra
        // tile fails here without reading past the shorter list.
        EXPECT_TRUE(std::equal(sections[i].tiles.begin(), sections[i].tiles.end(), catalog[i].tiles.begin(),
                               catalog[i].tiles.end()));
        tiles += sections[i].tiles.size();
    }
    // The sum runs over sections, so a tile listed twice counts twice: "to-do" is in both
    // "Suggested" and "Lists and tasks".
    EXPECT_EQ(tiles, 47u);
    EXPECT_EQ(search(" \t "), search(""));
}

// Gives an empty list when no "Media" section is left, so callers check the size before they
// index.
std::vector<std::string_view> mediaKinds(const InsertSheetOptions& options) {
    for (const auto& [title, kinds] : search("", options))
        if (title == "Media") return kinds;
    return {};
}

TEST(InsertSearchTest, ScannerAddsTheScanTilesAfterMedia) {
    const auto kinds = mediaKinds(sheet(true, true));
    ASSERT_EQ(kinds.size(), 8u);
    EXPECT_EQ(kinds[6], "scan-document");
    EXPECT_EQ(kinds[7], "scan-from-photos");
    EXPECT_EQ(mediaKinds(sheet(false, true)).size(), 6u);
}

TEST(InsertSearchTest, StockPhotosGateTheUnsplashTile) {
    const auto without = mediaKinds(sheet(false, false));
    // These are five of the six default tiles; the sixth, "image-from-unsplash", is the one the
    // switch removes.
    EXPECT_EQ(without, (std::vector<std::string_view>{"image", "file-attachment", "audio-recording",
                                                      "bookmark", "embed"}));
    // The switch also holds against a direct search: the tile's own word finds nothing while it is
    // off.
    EXPECT_TRUE(search("unsplash", sheet(false, false)).empty());
    EXPECT_EQ(search("unsplash"), (Listing{{"Media", {"image-from-unsplash"}}}));
}

TEST(InsertSearchTest, QueryIsTrimmedAndLowerCased) {
    EXPECT_EQ(search(" \tTODO  "), search("todo"));
    // A tile that sits in two sections is reported in both; results are not merged.
    EXPECT_EQ(search("todo"), (Listing{{"Suggested", {"to-do"}}, {"Lists and tasks", {"to-do"}}}));
}

TEST(InsertSearchTest, SectionsWithoutTilesDisappearButQuickTableWordsKeepDataAndMore) {
    // No tile matches "size", yet the section stays with an empty tile list, so code that shows
    // sections must cope with one that has no tiles.
    EXPECT_EQ(search("size"), (Listing{{"Data and more", {}}}));
    EXPECT_EQ(search("zebra"), Listing{});
    EXPECT_EQ(search("heading"), (Listing{{"Text", {"heading-1", "heading-2", "heading-3"}}}));
}

TEST(InsertSearchTest, SampleTitlesKeepCatalogOrderAndCompareExactly) {
    InsertSheetOptions options = sheet(false, true);
    // The titles are given in the reverse of catalog order; the result still has "Text" first, so
    // the list acts as a filter and not as an ordering.
    options.sampleTitles = std::vector<std::string>{"Media", "Text"};
    const auto sections = search("", options);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].first, "Text");
    EXPECT_EQ(sections[1].first, "Media");
    // Unlike the query, these titles are not case-folded, so "media" selects nothing.
    options.sampleTitles = std::vector<std::string>{"media"};
    EXPECT_TRUE(search("", options).empty());
}

struct MatchCase {
    const char* query;
    const char* keywords;
    bool matches;
};

TEST(InsertSearchTest, MatchRule) {
    // A query without a space must begin a word: "pho" begins "photo", while "oto" only occurs
    // inside it.
    const MatchCase cases[] = {
        {"", "anything", true},
        {"pho", "Image picture photo upload", true},
        {"oto", "Image picture photo upload", false},
        {"image", "Image picture photo upload", true},
        // Hyphens, slashes and punctuation separate words.
        {"it", "Sticky notes post-it board", true},
        {"do", "To-do todo task", true},
        {"pdf", "file/pdf", true},
        {"3", "Heading 3 h3", true},
        {"h3", "Heading 3 h3", true},
        // With a space the query is a substring of the lower-cased keywords.
        {"side by", "2 columns columns side by side layout", true},
        {"by side", "2 columns columns side by side layout", true},
        {"side  by", "2 columns columns side by side layout", false},
        {"e by s", "2 columns columns side by side layout", true},
        // Letters beyond ASCII, and characters rather than code points.
        {"\u00e9c", "\u00c9clair cake", true},
        {"e", "e\u0301clair", false},
        {"e\u0301", "e\u0301clair", true},
        {"caf", "cafe\u0301 au lait", true},
        {"lait", "cafe\u0301-au lait", true},
    };
    // All cases share one expectation, so the message prints the query and keywords to show which
    // one failed.
    for (const auto& c : cases)
        EXPECT_EQ(matchesSearch(c.query, c.keywords), c.matches)
            << '"' << c.query << "\" in \"" << c.keywords << '"';
}

TEST(InsertSearchTest, NormalisingTrimsSpacesAndTabsOnly) {
    EXPECT_EQ(normalizedInsertQuery("  Zebra\t"), "zebra");
    // The no-break space and the em space go too, so trimming covers Unicode space characters and
    // not just the ASCII one.
    EXPECT_EQ(normalizedInsertQuery("\u00a0Zebra\u2003"), "zebra");
    // A line break is kept, so a query ending in one differs from the same word without it.
    EXPECT_EQ(normalizedInsertQuery("zebra\n"), "zebra\n");
    EXPECT_EQ(normalizedInsertQuery("\u00c9CLAIR"), "\u00e9clair");
    EXPECT_EQ(normalizedInsertQuery(" \t "), "");
}

} // namespace
