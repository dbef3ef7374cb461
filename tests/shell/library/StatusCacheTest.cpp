/*
 * Checks an in-memory cache of file statuses, looked up by folder, name and file stat. An entry
 * answers only while the stat is the one it was stored with, and it goes when it is erased, pruned
 * or the root changes.
 */
#include "shell/library/StatusCache.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {
const FileStat seen{7, 10, 1'000};
const StatusCache::Status conflicted{seen, true, true};
} // namespace

TEST(StatusCache, AnswersOnlyForTheSameFileStat) {
    StatusCache cache;
    cache.useRoot("/lib");
    cache.store("notes", "a.qnote", conflicted);
    auto kept = cache.find("notes", "a.qnote", seen);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->hasConflicts);
    // Each stat differs from the stored one in a single field by one, so every field has to take
    // part in the comparison.
    for (const FileStat& changed : {FileStat{8, 10, 1'000}, FileStat{7, 11, 1'000}, FileStat{7, 10, 1'001}})
        EXPECT_FALSE(cache.find("notes", "a.qnote", changed));
    // Folder and name both count: neither the name without its folder nor the whole path given as
    // the folder finds the entry.
    EXPECT_FALSE(cache.find("", "a.qnote", seen));
    EXPECT_FALSE(cache.find("notes/a.qnote", "", seen));
}

TEST(StatusCache, StoreReplacesAndEraseForgets) {
    StatusCache cache;
    cache.store("", "top.json", conflicted);
    cache.store("", "top.json", {seen, false, false});
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_FALSE(cache.find("", "top.json", seen)->hasConflicts);
    cache.erase("", "top.json");
    // Erasing a name that was never stored is allowed and changes nothing.
    cache.erase("", "never.json");
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.find("", "top.json", seen));
}

TEST(StatusCache, PruneKeepsOnlyListedFilesWhenFewerWereListed) {
    StatusCache cache;
    for (const char* name : {"a", "b", "c"})
        cache.store("notes/x", name, conflicted);
    cache.store("", "top", conflicted);

    // As many listed as kept: nothing is pruned.
    cache.prune(4, {"notes/x/a"});
    EXPECT_EQ(cache.size(), 4u);

    // Three listed against four kept, so pruning runs. The count decides whether to prune and the
    // set decides what stays; paths in it are folder, slash and name, or the bare name for the top
    // folder.
    cache.prune(3, {"notes/x/a", "top"});
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.find("notes/x", "a", seen));
    EXPECT_TRUE(cache.find("", "top", seen));
    EXPECT_FALSE(cache.find("notes/x", "b", seen));
}

TEST(StatusCache, AnotherRootStartsEmpty) {
    StatusCache cache;
    cache.useRoot("/one");
    cache.store("", "a", conflicted);
    // Naming the same root again must keep the entries; only a different one clears them.
    cache.useRoot("/one");
    EXPECT_EQ(cache.size(), 1u);
    cache.useRoot("/two");
    EXPECT_EQ(cache.size(), 0u);
}
