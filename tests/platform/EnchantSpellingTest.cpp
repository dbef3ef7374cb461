/*
 * Runs the spelling service against the real Enchant library, with its configuration folder and
 * language list redirected through environment variables. The fixtures set these before a test
 * body builds its EnchantSpelling, an order the tests depend on. One fixture uses whatever
 * dictionary is installed, the other adds a four-word German one beside it. Tests skip when the
 * system lacks the dictionary they need.
 */
#include "platform/EnchantSpelling.hpp"

#include "platform/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace quorin;

namespace {

// Enchant keeps learned words under its configuration folder: a temporary one here.
class EnchantSpellingTest : public ::testing::Test {
  protected:
    // The folder member is built before this body runs, so its path already exists. The final 1
    // replaces a value the variable may already have.
    EnchantSpellingTest() { setenv("ENCHANT_CONFIG_DIR", folder.path.c_str(), 1); }
    ~EnchantSpellingTest() override { unsetenv("ENCHANT_CONFIG_DIR"); }

    quorin::testing::TempFolder folder;
};

TEST_F(EnchantSpellingTest, ChecksGuessesAndLearnsWithTheInstalledDictionary) {
    EnchantSpelling spelling;
    if (spelling.languages().empty()) GTEST_SKIP() << "no dictionary is installed";
    const auto language = spelling.languages().front();
    EXPECT_TRUE(spelling.knows("hello", language));
    EXPECT_FALSE(spelling.knows("helo", language));
    const auto guesses = spelling.guesses("helo", language);
    // The place of a suggestion in the list depends on the dictionary, so the test asks just that
    // the word is there.
    EXPECT_NE(std::ranges::find(guesses, "hello"), guesses.end());

    spelling.learn("Quorinish");
    EXPECT_TRUE(spelling.knows("Quorinish", language));
    // Learned words last beyond this dictionary.
    EnchantSpelling later;
    EXPECT_TRUE(later.knows("Quorinish", later.languages().front()));
}

// A small dictionary of the person's second language, in Enchant's own folder of this test, and
// the person's languages set for it; the system's English dictionary is the first language.
class EnchantLanguagesTest : public EnchantSpellingTest {
  protected:
    EnchantLanguagesTest() {
        const auto hunspell = folder.path / "hunspell";
        std::filesystem::create_directories(hunspell);
        // SET names the encoding of the word list, needed for the ß in it, and TRY lists the
        // letters to try when looking for suggestions.
        files::writeAtomic(hunspell / "de_DE.aff",
                           asBytes("SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n"));
        // The first line of a .dic file is the number of words, here 4, and must be kept in step
        // with the list.
        files::writeAtomic(hunspell / "de_DE.dic", asBytes("4\nHaus\nBaum\ngroß\nist\n"));
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // once setenv changes the variable.
        const char* earlier = std::getenv("LANGUAGE");
        if (earlier) earlierLanguage = earlier;
        setenv("LANGUAGE", "en_US:de_DE", 1);
    }
    ~EnchantLanguagesTest() override {
        // An absent variable is put back as absent, not as an empty string, so later tests in the
        // process see the environment they started with.
        if (earlierLanguage)
            setenv("LANGUAGE", earlierLanguage->c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

    std::optional<std::string> earlierLanguage;
};

TEST_F(EnchantLanguagesTest, EveryLanguageOfThePersonWithADictionaryIsUsed) {
    EnchantSpelling spelling;
    const auto languages = spelling.languages();
    if (std::ranges::find(languages, "en_US") == languages.end()) GTEST_SKIP() << "no English dictionary";
    EXPECT_EQ(languages, (std::vector<std::string>{"en_US", "de_DE"}));
    EXPECT_TRUE(spelling.knows("Haus", "de_DE"));
    // Each language answers from its own dictionary: a word of one is not accepted for the other.
    EXPECT_FALSE(spelling.knows("Haus", "en_US"));
    EXPECT_FALSE(spelling.knows("house", "de_DE"));
    const auto guesses = spelling.guesses("Hauss", "de_DE");
    EXPECT_NE(std::ranges::find(guesses, "Haus"), guesses.end());

    // learn takes no language, so the word must afterwards be known under both.
    spelling.learn("Quorinish");
    EXPECT_TRUE(spelling.knows("Quorinish", "en_US"));
    EXPECT_TRUE(spelling.knows("Quorinish", "de_DE"));
}

} // namespace
