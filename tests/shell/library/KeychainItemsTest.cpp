/*
 * Checks how a service id and an optional data folder become a keychain service name, and that
 * reads, writes and deletes go through that name. The naming tests compare against literal
 * strings, so a change in the naming scheme shows up here even if all callers agree with each
 * other. The storage tests share one in-memory keychain between several KeychainItems objects,
 * which leaves the service name as the one thing that can keep their items apart. A last test
 * swaps in a store that refuses each call.
 */
#include "shell/library/KeychainItems.hpp"

#include "platform/testing/MemoryKeychain.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

const std::optional<std::string> noFolder;
// The tag 820a4448 in the expectations below belongs to exactly this spelling, so editing the path
// means updating them too.
const std::optional<std::string> devFolder = "/home/ann/quorin-dev";

// A keychain that refuses everything, as a locked or missing store does.
class RefusingKeychain final : public Keychain {
  public:
    // Refusal is told through return values alone: an empty optional and false. Nothing throws,
    // and a refused read looks the same as a missing item.
    std::optional<Bytes> read(const std::string&, const std::string&) override { return std::nullopt; }
    bool write(const std::string&, const std::string&, ByteView) override { return false; }
    void remove(const std::string&, const std::string&) override {}
};

TEST(KeychainItems, ServiceNames) {
    struct Case {
        std::string_view id;
        std::optional<std::string> folder;
        std::string_view expected;
    };
    // The prefix "com.quorin." is added unless the id already starts with it, dot included and
    // case respected: "com.quorinx.e2ee" misses the dot, so it is prefixed as a whole. With a
    // folder, its tag goes right after the prefix, so "com.quorin.e2ee" with /tmp/q gives
    // "com.quorin.8d1c9d80.e2ee" and not a second prefix.
    const Case cases[] = {
        {keychainServices::libraryKey, noFolder, "com.quorin.library-key"},
        {keychainServices::e2ee, noFolder, "com.quorin.e2ee"},
        {"device-token", noFolder, "com.quorin.device-token"},
        {"com.quorin.", noFolder, "com.quorin."},
        {"com.quorinx.e2ee", noFolder, "com.quorin.com.quorinx.e2ee"},
        {"COM.QUORIN.e2ee", noFolder, "com.quorin.COM.QUORIN.e2ee"},
        {"org.com.quorin.e2ee", noFolder, "com.quorin.org.com.quorin.e2ee"},
        {"", noFolder, "com.quorin."},
        {keychainServices::libraryKey, devFolder, "com.quorin.820a4448.library-key"},
        {keychainServices::shellSecrets, devFolder, "com.quorin.820a4448.shell-secrets"},
        {"device-token", devFolder, "com.quorin.820a4448.device-token"},
        {"com.quorin.e2ee", std::string("/tmp/q"), "com.quorin.8d1c9d80.e2ee"},
        {"com.quorin.e2ee", std::string("/home/zoë/Quorin data"), "com.quorin.4b85d76b.e2ee"},
    };
    MemoryKeychain keychain;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " with " + c.folder.value_or("no folder"));
        EXPECT_EQ(keychainServiceName(c.id, c.folder), c.expected);
        // The member must agree with the free function for the same folder, since stored items are
        // found again by this name.
        EXPECT_EQ(KeychainItems(keychain, c.folder).keychainServiceName(c.id), c.expected);
    }
}

TEST(KeychainItems, DataFolderTagIsTheDigestsFirstFourBytes) {
    EXPECT_EQ(dataFolderTag("/home/ann/quorin-dev"), "820a4448");
    // The path is digested as spelled: a trailing slash gives another tag, and so another set of
    // items.
    EXPECT_EQ(dataFolderTag("/home/ann/quorin-dev/"), "ac69c2b4");
}

TEST(KeychainItems, BaseQueryNamesTheServiceAndTheAccountUnchanged) {
    MemoryKeychain keychain;
    EXPECT_EQ(KeychainItems(keychain, noFolder).keychainBaseQuery(keychainServices::e2ee, "device.u 1"),
              (KeychainQuery{"com.quorin.e2ee", "device.u 1"}));
    // An id that is already prefixed still receives the tag, and an empty account is passed on as
    // empty.
    EXPECT_EQ(KeychainItems(keychain, devFolder).keychainBaseQuery("com.quorin.e2ee", ""),
              (KeychainQuery{"com.quorin.820a4448.e2ee", ""}));
}

TEST(KeychainItems, WritesReadsAndDeletesUnderTheServiceName) {
    MemoryKeychain keychain;
    KeychainItems items(keychain, devFolder);
    // A zero byte first and bytes that are not valid UTF-8 would expose handling of the data as
    // text.
    const Bytes key = {0x00, 0x01, 0xFE, 0xFF};

    EXPECT_EQ(items.keychainReadData(keychainServices::cloudTokens, "dropbox"), std::nullopt);
    ASSERT_TRUE(items.keychainWriteData(keychainServices::cloudTokens, "dropbox", key));
    EXPECT_EQ(items.keychainReadData(keychainServices::cloudTokens, "dropbox"), key);
    // Asks the store itself under the literal name. A write and a read that shared a wrong name
    // would still agree with each other.
    EXPECT_EQ(keychain.read("com.quorin.820a4448.cloud-tokens", "dropbox"), key);

    // Writes over the existing item, which must be replaced. The text is stored as its UTF-8 bytes
    // with no terminator, so "zoë" becomes four bytes.
    ASSERT_TRUE(items.keychainWriteString(keychainServices::cloudTokens, "dropbox", "zoë"));
    EXPECT_EQ(items.keychainReadData(keychainServices::cloudTokens, "dropbox"),
              (Bytes{'z', 'o', 0xC3, 0xAB}));

    items.keychainDelete(keychainServices::cloudTokens, "dropbox");
    EXPECT_EQ(items.keychainReadData(keychainServices::cloudTokens, "dropbox"), std::nullopt);
    // Deleting an item that is already gone must pass quietly.
    items.keychainDelete(keychainServices::cloudTokens, "dropbox");
}

TEST(KeychainItems, CustomDataFolderKeepsItsItemsApart) {
    MemoryKeychain keychain;
    KeychainItems standard(keychain, noFolder);
    KeychainItems dev(keychain, devFolder);
    KeychainItems other(keychain, std::string("/tmp/q"));

    // The same service id and account are used with all three objects, so a hit from dev or other
    // would mean that their names had run together.
    ASSERT_TRUE(standard.keychainWriteString(keychainServices::libraryKey, "01HK153X00", "standard key"));
    EXPECT_EQ(dev.keychainReadData(keychainServices::libraryKey, "01HK153X00"), std::nullopt);
    EXPECT_EQ(other.keychainReadData(keychainServices::libraryKey, "01HK153X00"), std::nullopt);

    ASSERT_TRUE(dev.keychainWriteString(keychainServices::libraryKey, "01HK153X00", "dev key"));
    EXPECT_EQ(standard.keychainReadData(keychainServices::libraryKey, "01HK153X00"), toBytes("standard key"));
    EXPECT_EQ(dev.keychainReadData(keychainServices::libraryKey, "01HK153X00"), toBytes("dev key"));

    // Both items exist at this point, so a delete that ignored the folder would take the standard
    // key with it.
    dev.keychainDelete(keychainServices::libraryKey, "01HK153X00");
    EXPECT_EQ(standard.keychainReadData(keychainServices::libraryKey, "01HK153X00"), toBytes("standard key"));
}

TEST(KeychainItems, RefusedKeychainReadsNothingAndWritesFail) {
    RefusingKeychain keychain;
    KeychainItems items(keychain, noFolder);
    EXPECT_EQ(items.keychainReadData(keychainServices::shellAuth, "account"), std::nullopt);
    EXPECT_FALSE(items.keychainWriteData(keychainServices::shellAuth, "account", asBytes("token")));
    EXPECT_FALSE(items.keychainWriteString(keychainServices::shellAuth, "account", "token"));
    EXPECT_NO_THROW(items.keychainDelete(keychainServices::shellAuth, "account"));
}

} // namespace
