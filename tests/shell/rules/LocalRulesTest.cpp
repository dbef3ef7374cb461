// The local rule list's JSON, which requests its patterns block (matched the way the engine
// matches them: a search of the whole address, case-insensitive, anchored by "^"), the lists
// and settings a new view gets.
#include "shell/rules/LocalRules.hpp"

#include "platform/Crypto.hpp"
#include "shell/ContentRules.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/shell/ScriptedWebEngine.hpp"

#include <gtest/gtest.h>

#include <regex>

using namespace quorin;
using json::Json;

namespace {

// Returns the url-filter of each rule in the list's order and checks the rest of the rule on the
// way, so tests that compare only patterns cover the format too.
std::vector<std::string> patternsOf(const std::string& rules) {
    std::vector<std::string> patterns;
    for (const auto& rule : json::parse(rules)) {
        // The filter is copied from the rule itself and so matches by design. What is compared is
        // everything around it: the case setting, the block action and the absence of other keys.
        EXPECT_EQ(
            rule,
            (Json{{"trigger",
                   {{"url-filter", rule["trigger"]["url-filter"]}, {"url-filter-is-case-sensitive", false}}},
                  {"action", {{"type", "block"}}}}));
        patterns.push_back(rule["trigger"]["url-filter"]);
    }
    return patterns;
}

// One matching pattern is enough, since every rule has the same action. The search may begin
// anywhere, so only the "^" in a pattern ties it to the start of the address.
bool blocks(const std::string& rules, const std::string& address) {
    for (const auto& pattern : patternsOf(rules))
        if (std::regex_search(address, std::regex(pattern, std::regex::ECMAScript | std::regex::icase)))
            return true;
    return false;
}

// Compares the exact text, because the list's identifier is derived from it. Four hosts in two
// scheme families make eight rules. "[" sorts before "q", so the subdomain patterns precede those
// for quorin.com itself. The doubled backslashes are JSON escapes: each pattern holds a single one
// before the dot.
TEST(LocalRulesJSON, WithoutAServiceHostHoldsTheFixedPatternsSortedInTheRuleFormat) {
    EXPECT_EQ(
        localRulesJSON(""),
        R"([{"trigger":{"url-filter":"^https?://[^/]*\\.convex\\.cloud[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^https?://[^/]*\\.convex\\.site[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^https?://[^/]*\\.quorin\\.com[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^https?://quorin\\.com[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^wss?://[^/]*\\.convex\\.cloud[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^wss?://[^/]*\\.convex\\.site[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^wss?://[^/]*\\.quorin\\.com[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^wss?://quorin\\.com[:/]","url-filter-is-case-sensitive":false},"action":{"type":"block"}}])");
}

TEST(LocalRulesJSON, TheServiceHostIsAddedInLowerCaseEscapedAndOnce) {
    struct Case {
        std::string host;
        std::size_t count;
        std::vector<std::string> added;
    };
    // A new host adds two patterns to the eight fixed ones, one for http and one for web sockets,
    // which makes 10. App.Quorin.COM is added even though the subdomain pattern already covers it;
    // quorin.com in any case repeats fixed patterns exactly and leaves 8.
    const Case cases[] = {
        {"App.Quorin.COM", 10, {"^https?://app\\.quorin\\.com[:/]", "^wss?://app\\.quorin\\.com[:/]"}},
        {"localhost", 10, {"^https?://localhost[:/]", "^wss?://localhost[:/]"}},
        {"quorin.com", 8, {}},
        {"QUORIN.COM", 8, {}},
    };
    const auto fixed = patternsOf(localRulesJSON(""));
    for (const auto& c : cases) {
        const auto patterns = patternsOf(localRulesJSON(c.host));
        EXPECT_EQ(patterns.size(), c.count) << c.host;
        EXPECT_TRUE(std::ranges::is_sorted(patterns)) << c.host;
        // The expected list is the fixed patterns plus the added ones, sorted together, so a
        // host's patterns must stand in their sorted place and not at the end.
        auto expected = fixed;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        std::ranges::sort(expected);
        EXPECT_EQ(patterns, expected) << c.host;
    }
}

TEST(EscapedPattern, EveryCharacterWithAMeaningMatchesItself) {
    // The dash, underscore and colon mean nothing special outside brackets and stay as they are;
    // only the dot gains a backslash.
    EXPECT_EQ(escapedPattern("a.b-c_d:8"), "a\\.b-c_d:8");
    EXPECT_EQ(escapedPattern(R"(^$.|?*+()[]{}\)"), R"(\^\$\.\|\?\*\+\(\)\[\]\{\}\\)");
    const std::string strange = "x.y+(z)[1]{2}|w?*^$\\";
    EXPECT_TRUE(std::regex_match(strange, std::regex(escapedPattern(strange))));
    // Unescaped, the dot would match the "z" and this would be true.
    EXPECT_FALSE(std::regex_match("xzy", std::regex(escapedPattern("x.y"))));
}

TEST(LocalRules, BlockTheHostedServiceOverHttpAndWebSocketsAndNothingElse) {
    const auto rules = localRulesJSON("App.Quorin.COM");
    struct Case {
        std::string address;
        bool blocked;
    };
    const Case cases[] = {
        {"https://quorin.com/", true},
        {"http://quorin.com:8080/notes", true},
        {"wss://quorin.com/socket", true},
        {"https://www.quorin.com/", true},
        {"https://a.b.quorin.com/x", true},
        {"wss://happy-otter-123.convex.cloud/api/sync", true},
        {"https://happy-otter-123.convex.site/http", true},
        {"ws://happy-otter-123.convex.cloud:443/", true},
        {"https://app.quorin.com/documents", true},
        {"HTTPS://APP.QUORIN.COM/", true},
        {"wss://app.quorin.com:8443/", true},
        // Other hosts, and these names anywhere but in the host.
        {"https://notquorin.com/", false},
        {"https://quorin.com.example.org/", false},
        {"https://quorin.company/", false},
        {"https://convex.cloud/", false},
        {"https://example.org/quorin.com/", false},
        {"https://example.org/?next=https://quorin.com/", false},
        {"https://other.quorin.app/", false},
        {"ftp://quorin.com/", false},
        {"app://quorin/_files/abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blocks(rules, c.address), c.blocked) << c.address;
}

// Stands in for a compiled list. The tests compare the pointer, so the identifier plays no part in
// the result.
struct NamedList final : ContentRuleList {
    std::string identifier() const override { return "quorin-library-test"; }
};

TEST(RuleListsFor, OnlyViewsOfTheLibraryGetTheCompiledList) {
    const auto list = std::make_shared<NamedList>();
    using Lists = std::vector<std::shared_ptr<ContentRuleList>>;
    struct Case {
        std::optional<std::string> place;
        ViewRole role;
        bool gets;
    };
    // The place alone decides: every role tried gets the list in the library and none in an
    // account. The name is compared exactly, so "Library" gets nothing, and neither does a view
    // without a place.
    const Case cases[] = {
        {"library", ViewRole::main, true},       {"library", ViewRole::runner, true},
        {"library", ViewRole::menuNote, true},   {"library", ViewRole::quickAdd, true},
        {"acct:someone", ViewRole::main, false}, {"acct:someone", ViewRole::runner, false},
        {std::nullopt, ViewRole::main, false},   {"Library", ViewRole::main, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ruleListsFor(list, c.place, c.role), c.gets ? Lists{list} : Lists{})
            << c.place.value_or("(none)") << " " << viewRoleName(c.role);
        // A list that is still null must give an empty vector, not a vector holding a null
        // pointer.
        EXPECT_EQ(ruleListsFor(nullptr, c.place, c.role), Lists{}) << "before the list is compiled";
    }
}

TEST(ConfigureWebView, OnlyViewsThatWorkUnseenRunAtFullRateWhileHidden) {
    struct Case {
        std::optional<std::string> place;
        ViewRole role;
        bool throttled;
    };
    // Here the role decides and the place does not: a runner is not throttled in the library or in
    // an account, while the main view is throttled in both.
    const Case cases[] = {
        {"acct:someone", ViewRole::runner, false}, {"library", ViewRole::runner, false},
        {"library", ViewRole::menuNote, false},    {"library", ViewRole::main, true},
        {"acct:someone", ViewRole::main, true},    {std::nullopt, ViewRole::main, true},
        {"library", ViewRole::quickAdd, true},     {"library", ViewRole::floating, true},
    };
    for (const auto& c : cases) {
        WebViewSetup setup;
        // Set beforehand to show that configuring leaves the name alone. The rule lists are not
        // filled in here either, even for the library.
        setup.applicationName = "QuorinDesktop";
        configureWebView(setup, c.place, c.role);
        EXPECT_EQ(setup.hiddenPageThrottling, c.throttled)
            << c.place.value_or("(none)") << " " << viewRoleName(c.role);
        EXPECT_EQ(setup.applicationName, "QuorinDesktop");
        EXPECT_TRUE(setup.ruleLists.empty());
    }
}

class CompileLocalRules : public ::testing::Test {
  protected:
    // Runs the compilation to its end and rethrows its error. The store is passed as a pointer
    // because null is one of the cases tested.
    std::shared_ptr<ContentRuleList> compile(const std::string& host, ContentRuleStore* into) {
        quorin::testing::Outcome<std::shared_ptr<ContentRuleList>> outcome;
        spawn(loop, quorin::testing::capture(compileLocalRules(loop, host, into), outcome));
        quorin::testing::pumpUntil(loop, [&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    ManualRunLoop loop;
    quorin::testing::MemoryRuleStore store;
};

TEST_F(CompileLocalRules, TheListIsNamedForItsRulesAndReplacesOlderOnes) {
    // The store begins with one library list under another identifier and one list of a different
    // family.
    store.lists = {"quorin-library-0000000000000000", "quorin-offline-1111111111111111"};
    const auto list = compile("app.quorin.com", &store);
    ASSERT_TRUE(list);
    const auto rules = localRulesJSON("app.quorin.com");
    // The identifier is made from the prefix and the rules' text, so other rules get another name
    // and a stored list can't be mistaken for the current one.
    EXPECT_EQ(list->identifier(), contentRuleListIdentifier("quorin-library", rules));
    EXPECT_EQ(store.compiled,
              (std::vector<std::pair<std::string, std::string>>{{list->identifier(), rules}}));
    // The older list with the library's prefix is removed once the new one is there. The offline
    // list has another prefix and must survive.
    EXPECT_EQ(store.lists, (std::set<std::string>{list->identifier(), "quorin-offline-1111111111111111"}));
}

TEST_F(CompileLocalRules, NoStoreOrAFailedCompileGivesNoList) {
    // Having no store and a store that refuses both end in a null list rather than an error, so a
    // caller has to check the pointer.
    EXPECT_EQ(compile("app.quorin.com", nullptr), nullptr);
    store.refuseCompiling = true;
    EXPECT_EQ(compile("app.quorin.com", &store), nullptr);
}

// Holds every answer of the store it wraps until `answer`, as the engine's store answers later
// from its own queue.
class HeldRuleStore final : public ContentRuleStore {
  public:
    // Keeps only a reference, so the wrapped store has to outlive this one.
    explicit HeldRuleStore(ContentRuleStore& store) : store(store) {}
    void lookUp(const std::string& identifier, ListDone done) override {
        // The identifier and the callback are captured by value, because the call returns at once
        // and the caller's arguments may be gone when the answer is finally given.
        held.push_back([this, identifier, done] { store.lookUp(identifier, done); });
    }
    void compile(const std::string& identifier, const std::string& rules, ListDone done) override {
        held.push_back([this, identifier, rules, done] { store.compile(identifier, rules, done); });
    }
    void identifiers(std::function<void(std::vector<std::string>)> done) override {
        held.push_back([this, done] { store.identifiers(done); });
    }
    void remove(const std::string& identifier, std::function<void(bool)> done) override {
        held.push_back([this, identifier, done] { store.remove(identifier, done); });
    }
    // Answers what is held, and what those answers lead to, until nothing is asked any more.
    void answer(ManualRunLoop& loop) {
        // Lets tasks that are ready to run put their first questions to the store; without this
        // there might be nothing held yet.
        loop.runUntilIdle();
        while (!held.empty()) {
            // The batch is moved out before it is run. An answer may lead straight to another
            // question, which would add to the list being walked and invalidate the loop.
            auto next = std::exchange(held, {});
            for (const auto& each : next)
                each();
            // Tasks woken by these answers run now and may ask again, for example to compile after
            // a look-up. The outer loop then takes those questions as its next batch.
            loop.runUntilIdle();
        }
    }

    // Open to the tests, which check that something is held or drop it unanswered.
    std::vector<std::function<void()>> held;

  private:
    ContentRuleStore& store;
};

using ListOutcome = quorin::testing::Outcome<std::shared_ptr<ContentRuleList>>;

class LocalRulesAheadTest : public CompileLocalRules {
  protected:
    // Only starts the request, so a test can look at the state before the answer comes. The
    // outcome must stay alive until the loop has finished the task, since the result is written
    // into it.
    void ask(LocalRulesAhead& ahead, const std::string& host, ListOutcome& outcome) {
        spawn(loop, quorin::testing::capture(ahead.list(host), outcome));
    }
};

TEST_F(LocalRulesAheadTest, CompilesWhenMadeAndTheSameHostTakesThatListWithoutCompilingAgain) {
    LocalRulesAhead ahead(loop, "app.quorin.com", &store);
    // Nobody has asked yet, so whatever the store has compiled by now was started by the
    // constructor alone.
    loop.runUntilIdle();
    const auto identifier = contentRuleListIdentifier("quorin-library", localRulesJSON("app.quorin.com"));
    ASSERT_EQ(store.compiled.size(), 1u) << "the compilation begins before anyone asks";
    EXPECT_EQ(store.compiled[0].first, identifier);

    ListOutcome first;
    ask(ahead, "app.quorin.com", first);
    quorin::testing::pumpUntil(loop, [&] { return first.done; });
    ASSERT_FALSE(first.error);
    ASSERT_TRUE(*first.value);
    EXPECT_EQ((*first.value)->identifier(), identifier);
    // Both counts are still one after the ask: the finished list is handed over without another
    // compilation or even another look-up.
    EXPECT_EQ(store.compiled.size(), 1u);
    EXPECT_EQ(store.lookups.size(), 1u);
}

TEST_F(LocalRulesAheadTest, AnAskWhileTheStoreIsStillCompilingWaitsForItsList) {
    HeldRuleStore held(store);
    LocalRulesAhead ahead(loop, "app.quorin.com", &held);
    ListOutcome outcome;
    ask(ahead, "app.quorin.com", outcome);
    loop.runUntilIdle();
    // The loop has nothing left to run, yet the ask is open, because the store's answer is still
    // held back.
    EXPECT_FALSE(outcome.done);
    ASSERT_FALSE(held.held.empty()) << "the store was asked before the ask";

    held.answer(loop);
    quorin::testing::pumpUntil(loop, [&] { return outcome.done; });
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(*outcome.value);
    EXPECT_EQ((*outcome.value)->identifier(),
              contentRuleListIdentifier("quorin-library", localRulesJSON("app.quorin.com")));
    // The ask joined the compilation under way. Had it started its own, the store would have
    // compiled twice.
    EXPECT_EQ(store.compiled.size(), 1u);
}

TEST_F(LocalRulesAheadTest, AnotherHostCompilesItsOwnListAndAFailedCompileGivesNone) {
    LocalRulesAhead ahead(loop, "app.quorin.com", &store);
    ListOutcome other;
    // The list being made is for app.quorin.com and would block the wrong host here, so this ask
    // must end with a list built from its own host's rules.
    ask(ahead, "my-server.local", other);
    quorin::testing::pumpUntil(loop, [&] { return other.done; });
    ASSERT_FALSE(other.error);
    ASSERT_TRUE(*other.value);
    EXPECT_EQ((*other.value)->identifier(),
              contentRuleListIdentifier("quorin-library", localRulesJSON("my-server.local")));

    // Set before the next object is made, so that the compilation begun in its constructor is the
    // one refused. The ask for the same host then gets a null list and no error.
    store.refuseCompiling = true;
    LocalRulesAhead refused(loop, "refused.example", &store);
    ListOutcome none;
    ask(refused, "refused.example", none);
    quorin::testing::pumpUntil(loop, [&] { return none.done; });
    ASSERT_FALSE(none.error);
    EXPECT_EQ(*none.value, nullptr);
}

// A store that drops its answer fails the compilation; the error reaches whoever asks, as it
// would reach the one compiling.
TEST_F(LocalRulesAheadTest, AStoreThatNeverAnswersFailsTheAsk) {
    HeldRuleStore held(store);
    LocalRulesAhead ahead(loop, "app.quorin.com", &held);
    ListOutcome outcome;
    ask(ahead, "app.quorin.com", outcome);
    // The store must have been asked before the answers are dropped, or there would be nothing to
    // drop.
    loop.runUntilIdle();
    // Destroys the held callbacks without calling them. That must wake the waiting task with an
    // error; if it didn't, the ask would stay open for good.
    held.held.clear();
    quorin::testing::pumpUntil(loop, [&] { return outcome.done; });
    EXPECT_TRUE(outcome.error);
}

} // namespace
