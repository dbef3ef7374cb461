#include "shell/SpellChecker.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedSpelling.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "shell/QuorinWebView.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(SpellingWord, TrimsSpaceAndPunctuationAndRefusesWhatIsNoWord) {
    const struct {
        std::string word;
        std::optional<std::string> checked;
    } cases[] = {
        {"word", "word"},
        {"  word\n", "word"},
        {"\"word\",", "word"},
        {"¿qué?", "qué"},
        {"«mot»", "mot"},
        {"don't", "don't"},
        {"e-mail", "e-mail"},
        {"two words", std::nullopt},
        {"two\u00a0words", std::nullopt},
        {"", std::nullopt},
        {" ... ", std::nullopt},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(65, 'a'), std::nullopt},
        // 64 characters of two bytes each.
        {[] {
             std::string text;
             for (int i = 0; i < 64; ++i)
                 text += "é";
             return text;
         }(),
         [] {
             std::string text;
             for (int i = 0; i < 64; ++i)
                 text += "é";
             return text;
         }()},
        {std::string("wo\xff"
                     "rd"),
         std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(spellingWord(row.word), row.checked) << row.word;
}

TEST(SpellChecker, AViewsIgnoredWordsGoWithIt) {
    ManualRunLoop loop;
    ScriptedSpelling spelling;
    SpellChecker checker(spelling);
    auto makeView = [&] {
        return std::make_shared<QuorinWebView>("library", ViewRole::main, ViewFrame{},
                                               std::make_shared<ScriptedWebView>(), ViewEvents::make(loop));
    };
    auto first = makeView();
    EXPECT_EQ(checker.ignore("Quorin", first), "Quorin");
    EXPECT_FALSE(checker.check("Quorin", first).misspelled);
    EXPECT_TRUE(checker.check("Quorin", nullptr).misspelled);
    // Without a view nothing is ignored.
    EXPECT_EQ(checker.ignore("Vesk", nullptr), "Vesk");
    EXPECT_TRUE(checker.check("Vesk", first).misspelled);

    first.reset();
    // A view made where the old one lived starts without ignored words.
    auto second = makeView();
    EXPECT_TRUE(checker.check("Quorin", second).misspelled);
}

} // namespace
