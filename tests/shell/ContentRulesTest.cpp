/*
 * Checks how content rule lists are named, found again and cleared out. The name joins a base with
 * part of a digest of the rules, so changed rules get a new name and older lists of the same base
 * can be recognised as stale. The first tests cover those two functions alone; the rest run the
 * whole compile task on a manual loop against an in-memory store that records what was compiled
 * and removed.
 */
#include "shell/ContentRules.hpp"

#include "platform/Crypto.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/shell/ScriptedWebEngine.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using quorin::testing::MemoryRuleStore;

namespace {

TEST(ContentRuleIdentifiers, TheBaseAndTheFirstEightBytesOfTheDigest) {
    const auto digest = crypto::hex(crypto::sha256(asBytes(offlineRules)));
    // Sixteen hex digits are eight bytes of the SHA-256 digest.
    EXPECT_EQ(contentRuleListIdentifier("quorin-offline", offlineRules),
              "quorin-offline-" + digest.substr(0, 16));
    // A fixed value pins the format, which the comparison above can't do alone because it computes
    // its digest with the same library code.
    EXPECT_EQ(contentRuleListIdentifier("b", "[]"), "b-4f53cda18c2baa0c");
    EXPECT_NE(contentRuleListIdentifier("b", "[]"), contentRuleListIdentifier("b", "[ ]"));
}

TEST(ContentRuleIdentifiers, StaleListsAreThoseOfTheBaseOnly) {
    // Near misses of the base: "quorin-offline2" has no dash after it, "quorin-offlin" is too
    // short, and the last has it in the middle. The bare base counts as stale, and the current
    // list is kept.
    const std::vector<std::string> known{"quorin-offline",         "quorin-offline-0123456789abcdef",
                                         "quorin-offline-current", "quorin-offline2",
                                         "quorin-library-00",      "quorin-offlin",
                                         "other-quorin-offline-1"};
    EXPECT_EQ(staleRuleLists("quorin-offline", "quorin-offline-current", known),
              (std::vector<std::string>{"quorin-offline", "quorin-offline-0123456789abcdef"}));
    EXPECT_TRUE(staleRuleLists("quorin-offline", "x", {}).empty());
}

class CompileContentRuleList : public ::testing::Test {
  protected:
    std::shared_ptr<ContentRuleList> compile(const std::string& base, const std::string& rules,
                                             ContentRuleStore* into) {
        quorin::testing::Outcome<std::shared_ptr<ContentRuleList>> outcome;
        spawn(loop, quorin::testing::capture(compileContentRuleList(loop, base, rules, into), outcome));
        quorin::testing::pumpUntil(loop, [&] { return outcome.done; });
        // A thrown error is passed on to the test, so a null result means that the task itself
        // returned null.
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    ManualRunLoop loop;
    MemoryRuleStore store;
};

TEST_F(CompileContentRuleList, ASecondCallFindsTheListAndChangesNothing) {
    const auto id = contentRuleListIdentifier("quorin-offline", offlineRules);
    store.lists = {"quorin-offline-old"};
    const auto first = compile("quorin-offline", std::string(offlineRules), &store);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->identifier(), id);
    EXPECT_EQ(store.compiled.size(), 1u);
    EXPECT_EQ(store.removed, (std::vector<std::string>{"quorin-offline-old"}));

    const auto second = compile("quorin-offline", std::string(offlineRules), &store);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->identifier(), id);
    // The counts add up over both calls, so staying at 1 shows that the second one neither
    // compiled nor removed anything.
    EXPECT_EQ(store.compiled.size(), 1u);
    EXPECT_EQ(store.removed.size(), 1u);
}

TEST_F(CompileContentRuleList, NewRulesReplaceTheOldListsOfTheirBaseOnly) {
    store.lists = {"quorin-offline-1111111111111111", "quorin-library-2222222222222222", "quorin-offline2"};
    const auto list = compile("quorin-offline", "[]", &store);
    ASSERT_TRUE(list);
    EXPECT_EQ(store.compiled, (std::vector<std::pair<std::string, std::string>>{{list->identifier(), "[]"}}));
    EXPECT_EQ(store.lists, (std::set<std::string>{list->identifier(), "quorin-library-2222222222222222",
                                                  "quorin-offline2"}));
}

TEST_F(CompileContentRuleList, RulesThatDoNotCompileStillClearTheStaleLists) {
    store.lists = {"quorin-offline-1111111111111111"};
    store.refuseCompiling = true;
    // A refused compile gives null, not an exception, and the stale list is removed all the same.
    EXPECT_EQ(compile("quorin-offline", "not rules", &store), nullptr);
    EXPECT_TRUE(store.lists.empty());
}

TEST_F(CompileContentRuleList, WithoutAStoreThereIsNoList) {
    EXPECT_EQ(compile("quorin-offline", "[]", nullptr), nullptr);
}

} // namespace
