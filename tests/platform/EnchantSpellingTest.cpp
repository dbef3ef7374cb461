#include "platform/EnchantSpelling.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace quorin;

namespace {

// Enchant keeps learned words under its configuration folder: a temporary one here.
class EnchantSpellingTest : public ::testing::Test {
  protected:
    EnchantSpellingTest() { setenv("ENCHANT_CONFIG_DIR", folder.path.c_str(), 1); }
    ~EnchantSpellingTest() override { unsetenv("ENCHANT_CONFIG_DIR"); }

    quorin::testing::TempFolder folder;
};

TEST_F(EnchantSpellingTest, ChecksGuessesAndLearnsWithTheInstalledDictionary) {
    EnchantSpelling spelling;
    if (spelling.language().empty()) GTEST_SKIP() << "no dictionary is installed";
    EXPECT_TRUE(spelling.knows("hello"));
    EXPECT_FALSE(spelling.knows("helo"));
    const auto guesses = spelling.guesses("helo");
    EXPECT_NE(std::ranges::find(guesses, "hello"), guesses.end());

    spelling.learn("Quorinish");
    EXPECT_TRUE(spelling.knows("Quorinish"));
    // Learned words last beyond this dictionary.
    EnchantSpelling later;
    EXPECT_TRUE(later.knows("Quorinish"));
}

} // namespace
