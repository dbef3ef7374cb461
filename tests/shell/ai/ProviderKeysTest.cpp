/*
 * Checks the rules for keeping provider keys in the keychain: which names are accepted, which
 * values pass as a key, and what a failure looks like to the caller. ProviderKeys runs on top of a
 * counting wrapper around an in-memory keychain, so a test can see the calls made, make writes
 * fail, or look at the stored bytes behind the class's back. GoogleTest builds a new fixture for
 * each test, so counts and keys start empty.
 */
#include "shell/ai/ProviderKeys.hpp"

#include "platform/testing/MemoryKeychain.hpp"
#include "shell/library/LibraryError.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::ai;

namespace {

// Counts the keychain calls, to show which operations never touch it.
class CountingKeychain final : public Keychain {
  public:
    std::optional<Bytes> read(const std::string& service, const std::string& account) override {
        ++calls;
        return inner.read(service, account);
    }
    bool write(const std::string& service, const std::string& account, ByteView data) override {
        ++calls;
        // A refused write is still counted but does not reach inner, so a later read finds what
        // was there before the attempt.
        return refuses ? false : inner.write(service, account, data);
    }
    void remove(const std::string& service, const std::string& account) override {
        ++calls;
        inner.remove(service, account);
    }
    // Public so that tests can plant or inspect bytes directly. Calls made on it this way bypass
    // the counter and the refusal.
    MemoryKeychain inner;
    int calls = 0;
    bool refuses = false;
};

class ProviderKeysTest : public ::testing::Test {
  protected:
    // Returns the error that storing must raise, so that callers can check both its code and its
    // message.
    LibraryError storeFailure(const std::string& name, const std::string& value) {
        try {
            keys.store(name, value);
        } catch (const LibraryError& error) {
            return error;
        }
        ADD_FAILURE() << "stored " << name;
        // Reached when store did not throw. The test is already marked as failed; this placeholder
        // just gives the caller something to compare.
        return LibraryError(LibraryError::Code::notFound, "");
    }

    CountingKeychain keychain;
    // Must stay below keychain: members are built in order of declaration, and this one is handed
    // the keychain when it is built.
    ProviderKeys keys{KeychainItems(keychain, std::nullopt)};
};

TEST_F(ProviderKeysTest, AKeyIsStoredTrimmedUnderTheSecretsService) {
    // Spaces and line ends around a pasted key are trimmed before storing. The check on inner
    // proves that the trimmed form is what was kept, not merely what read returns.
    keys.store("ai.openai", "  sk-abc123 \r\n");
    EXPECT_EQ(keys.read("ai.openai"), "sk-abc123");
    EXPECT_EQ(keychain.inner.read("com.quorin.shell-secrets", "ai.openai"), toBytes("sk-abc123"));
    keys.store("ai.openai", "second");
    EXPECT_EQ(keys.read("ai.openai"), "second");
    EXPECT_EQ(keys.read("ai.google"), std::nullopt);
}

TEST_F(ProviderKeysTest, ValuesThatAreNoKeyAreRefused) {
    const std::string bad = "That doesn't look like a key.";
    // A line break inside the value is refused, though one at the end is trimmed. Blank text trims
    // to nothing and counts as empty.
    for (const std::string& value :
         {std::string("a\nb"), std::string(""), std::string("   \t "), std::string(4097, 'k')}) {
        const auto error = storeFailure("ai.anthropic", value);
        EXPECT_EQ(error.code, LibraryError::Code::invalidArgument) << value.size();
        EXPECT_EQ(error.message, bad) << value.size();
    }
    EXPECT_EQ(keys.read("ai.anthropic"), std::nullopt);
    // The limit is inclusive: 4096 characters are kept, 4097 were refused above.
    keys.store("ai.anthropic", std::string(4096, 'k'));
    EXPECT_EQ(keys.read("ai.anthropic")->size(), 4096u);
}

TEST_F(ProviderKeysTest, OtherNamesAreRefusedOrReadAsNothingWithoutAskingTheKeychain) {
    // Names are matched exactly, including case, so AI.OPENAI is as foreign as an unknown
    // provider. Storing and removing throw, whereas reading answers with nothing.
    for (const std::string name : {"", "ai.mistral", "session.x", "AI.OPENAI"}) {
        const auto error = storeFailure(name, "key");
        EXPECT_EQ(error.code, LibraryError::Code::invalidArgument);
        EXPECT_EQ(error.message, "Quorin doesn't keep that.");
        EXPECT_THROW(keys.remove(name), LibraryError);
        EXPECT_EQ(keys.read(name), std::nullopt);
    }
    EXPECT_EQ(keychain.calls, 0);
}

TEST_F(ProviderKeysTest, AKeychainThatRefusesKeepsNothingAnywhere) {
    keychain.refuses = true;
    const auto error = storeFailure("ai.google", "AIza-key");
    EXPECT_EQ(error.code, LibraryError::Code::io);
    EXPECT_EQ(error.message, "Quorin couldn't keep that key.");
    EXPECT_EQ(keys.read("ai.google"), std::nullopt);
}

TEST_F(ProviderKeysTest, DeletingRemovesAndAMissingKeyIsNoFailure) {
    keys.store("ai.google", "g-key");
    keys.remove("ai.google");
    EXPECT_EQ(keys.read("ai.google"), std::nullopt);
    EXPECT_NO_THROW(keys.remove("ai.google"));
}

TEST_F(ProviderKeysTest, BytesThatAreNotUtf8CountAsNoKey) {
    // The bytes 0xff and 0xfe cannot occur in UTF-8. They are planted through inner, as if
    // something else had written the entry.
    const Bytes broken{0x73, 0x6b, 0xff, 0xfe};
    keychain.inner.write("com.quorin.shell-secrets", "ai.openai", broken);
    EXPECT_EQ(keys.read("ai.openai"), std::nullopt);
}

} // namespace
