/*
 * Checks which entries of a context menu remain once browser items are removed and separators that
 * lead, trail or repeat are dropped.
 */
#include "platform/ContextMenuPruning.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

// The first flag marks a separator and the second a browser item.
constexpr MenuEntry item{false, false};
constexpr MenuEntry separator{true, false};
constexpr MenuEntry browser{false, true};

TEST(ContextMenuPruning, BrowserItemsGoThenStraySeparators) {
    struct Case {
        std::vector<MenuEntry> entries;
        std::vector<std::size_t> kept;
    };
    // Results are positions in the original list. In {item, separator, browser, separator, item},
    // removing entry 2 brings separators 1 and 3 together, so 3 goes too and {0, 1, 4} remains.
    const Case cases[] = {
        // Reload, -, Copy, -, -, Look Up, -: Copy, -, Look Up.
        {{browser, separator, item, separator, separator, item, separator}, {2, 3, 5}},
        {{browser, separator, browser, separator}, {}},
        {{browser}, {}},
        {{item, separator, separator, separator}, {0}},
        {{separator, separator, item}, {2}},
        {{item, separator, separator, separator, item}, {0, 1, 4}},
        {{item, separator, browser, separator, item}, {0, 1, 4}},
        {{}, {}},
    };
    for (const auto& [entries, kept] : cases)
        EXPECT_EQ(keptMenuEntries(entries), kept) << entries.size();
}

} // namespace
