/*
 * Checks that a spelling service built by a factory on another thread can be used at once through
 * the same interface, and that its loaded callback arrives through the run loop. A small word list
 * stands behind it, so each answer can be traced to the made object.
 */
#include "platform/BackgroundSpelling.hpp"

#include "platform/testing/ManualRunLoop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace quorin;

namespace {

// Knows the words it was given, and which thread made it.
class ListSpelling final : public Spelling {
  public:
    // Set while the object is being constructed, so it names the thread the factory ran on.
    std::thread::id madeOn = std::this_thread::get_id();
    std::vector<std::string> learned;

    std::vector<std::string> languages() override { return {"en_GB", "de_DE"}; }
    // Ignores the language, which is why a word learnt below is also known in de_DE.
    bool knows(const std::string& word, const std::string&) override {
        return word == "colour" || std::ranges::find(learned, word) != learned.end();
    }
    std::vector<std::string> guesses(const std::string& word, const std::string&) override {
        return word == "colr" ? std::vector<std::string>{"colour"} : std::vector<std::string>{};
    }
    void learn(const std::string& word) override { learned.push_back(word); }
};

TEST(BackgroundSpelling, IsMadeOffTheCallersThreadAndAnswersAsTheMadeOne) {
    ManualRunLoop loop;
    ListSpelling* made = nullptr;
    int loaded = 0;
    BackgroundSpelling spelling(
        [&] {
            auto list = std::make_unique<ListSpelling>();
            made = list.get();
            return list;
        },
        loop, [&] { ++loaded; });
    // Asked straight after construction, so the call has to wait for the list to be made. It must
    // come before made is read, since the factory sets that pointer on another thread.
    EXPECT_EQ(spelling.languages(), (std::vector<std::string>{"en_GB", "de_DE"}));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->madeOn, std::this_thread::get_id());
    EXPECT_TRUE(spelling.knows("colour", "en_GB"));
    EXPECT_FALSE(spelling.knows("Quorin", "en_GB"));
    EXPECT_EQ(spelling.guesses("colr", "en_GB"), std::vector<std::string>{"colour"});
    spelling.learn("Quorin");
    EXPECT_TRUE(spelling.knows("Quorin", "de_DE"));
    // Told once, on the loop.
    EXPECT_EQ(loaded, 0);
    loop.runUntilIdle();
    EXPECT_EQ(loaded, 1);
    loop.runUntilIdle();
    EXPECT_EQ(loaded, 1);
}

TEST(BackgroundSpelling, OneGoneBeforeTheLoopRunsIsNotToldOfIt) {
    ManualRunLoop loop;
    int loaded = 0;
    {
        // Destroyed before the loop has had a turn, so a callback already on its way must be
        // dropped.
        BackgroundSpelling spelling([] { return std::make_unique<ListSpelling>(); }, loop, [&] { ++loaded; });
    }
    loop.runUntilIdle();
    EXPECT_EQ(loaded, 0);
}

} // namespace
