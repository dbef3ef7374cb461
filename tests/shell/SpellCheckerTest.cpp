/*
 * Checks how a word is prepared for spelling and how the checker answers, using scripted
 * dictionaries in place of the system's. The context around a word decides which language checks
 * it, and the answer says whether it is misspelled and which guesses to offer. Ignored words
 * belong to one view and end with it, while learned words go to the checker as a whole and hold in
 * both languages.
 */
#include "shell/SpellChecker.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedSpelling.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "shell/QuorinWebView.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(SpellingWord, TrimsSpaceAndPunctuationAndRefusesWhatIsNoWord) {
    // Punctuation is trimmed only at the ends, so don't and e-mail stay whole. A space inside
    // means more than one word and is refused, the no-break space included, as is text that is not
    // UTF-8.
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
             // In UTF-8 this makes 128 bytes but 64 characters. It passes, so the limit of 64
             // counts characters, not bytes.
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
    // The views are made with the same name and role, so only the object itself can tell them
    // apart.
    auto makeView = [&] {
        return std::make_shared<QuorinWebView>("library", ViewRole::main, ViewFrame{},
                                               std::make_shared<ScriptedWebView>(), ViewEvents::make(loop));
    };
    auto first = makeView();
    EXPECT_EQ(checker.ignore("Quorin", first), "Quorin");
    EXPECT_FALSE(checker.check("Quorin", "", first).misspelled);
    // The same word without the view is still misspelled: ignoring it did not teach it to the
    // dictionary.
    EXPECT_TRUE(checker.check("Quorin", "", nullptr).misspelled);
    // Without a view nothing is ignored.
    EXPECT_EQ(checker.ignore("Vesk", nullptr), "Vesk");
    EXPECT_TRUE(checker.check("Vesk", "", first).misspelled);

    // Drops the test's only handle to the view. The next one may get the same address, so ignored
    // words filed under the bare address would pass to it.
    first.reset();
    // A view made where the old one lived starts without ignored words.
    auto second = makeView();
    EXPECT_TRUE(checker.check("Quorin", "", second).misspelled);
}

// English and German, the person preferring English.
class SpellCheckerLanguages : public ::testing::Test {
  protected:
    SpellCheckerLanguages() {
        spelling.languageList = {"en_US", "de_DE"};
        spelling.knownIn["en_US"] = {"the", "house", "is", "big"};
        spelling.knownIn["de_DE"] = {"das", "haus", "ist", "groß"};
        // Neither language knows Hauss, and each has its own guess, so the guess that comes back
        // shows which language was used.
        spelling.suggestionsIn["en_US"]["Hauss"] = {"House"};
        spelling.suggestionsIn["de_DE"]["Hauss"] = {"Haus"};
    }

    ScriptedSpelling spelling;
    // Declared after spelling, which it is built from. The constructor body fills the languages
    // and words only afterwards, so the checker has to look them up when it checks.
    SpellChecker checker{spelling};
};

TEST_F(SpellCheckerLanguages, TheContextsLanguageChecksTheWord) {
    // In "Das house ist groß", German knows three words, letter case aside, and English only
    // house, so house is checked as German and is misspelled. With an empty context Haus is right
    // because one of the languages knows it.
    const struct {
        std::string word;
        std::string context;
        SpellAnswer answer;
    } cases[] = {
        {"Hauss", "Das Hauss ist groß.", {true, {"Haus"}}},
        {"Hauss", "The Hauss is big!", {true, {"House"}}},
        // A German word in an English text is misspelled there, but not alone.
        {"Haus", "The Haus is big", {true, {}}},
        {"Haus", "", {false, {}}},
        {"house", "Das house ist groß", {true, {}}},
        // The context holds the word only inside another: the word is checked alone.
        {"Haus", "The Hausboot is big", {false, {}}},
        {"Hauss", "", {true, {"House"}}},
        // A tie goes to the preferred language.
        {"Hauss", "Hauss", {true, {"House"}}},
    };
    // No view is given, so ignored words play no part in these answers.
    for (const auto& row : cases)
        EXPECT_EQ(checker.check(row.word, row.context, nullptr), row.answer)
            << row.word << " in " << row.context;
}

TEST_F(SpellCheckerLanguages, LearnedWordsHoldInEveryLanguage) {
    EXPECT_TRUE(checker.check("Quorin", "Das Quorin ist groß", nullptr).misspelled);
    // Learned without naming a view or a language; the same sentence that failed above must now
    // pass.
    checker.learn("Quorin");
    EXPECT_FALSE(checker.check("Quorin", "Das Quorin ist groß", nullptr).misspelled);
    EXPECT_FALSE(checker.check("Quorin", "The Quorin is big", nullptr).misspelled);
}

TEST(SpellChecker, AtMostEightGuessesAreGiven) {
    ScriptedSpelling spelling;
    // Ten guesses are scripted. The first eight must come back in their order, both with and
    // without a context.
    spelling.suggestions["teh"] = {"the", "ten", "tea", "tech", "tel", "tet", "Te", "eh", "heh", "yeh"};
    SpellChecker checker(spelling);
    const SpellAnswer first8{true, {"the", "ten", "tea", "tech", "tel", "tet", "Te", "eh"}};
    EXPECT_EQ(checker.check("teh", "", nullptr), first8);
    EXPECT_EQ(checker.check("teh", "see teh cat", nullptr), first8);
}

TEST(SpellChecker, WithoutADictionaryNothingIsMisspelled) {
    ScriptedSpelling spelling;
    spelling.languageList.clear();
    SpellChecker checker(spelling);
    EXPECT_EQ(checker.check("qwzx", "a qwzx here", nullptr), SpellAnswer{});
    // With no language to check in, the spelling service is not asked about the word at all.
    EXPECT_TRUE(spelling.checked.empty());
}

} // namespace
