// The program's launch snapshot: sealed with AES-256-GCM under a keychain key, private on disk,
// empty when the file does not open, and limited to the allowed keys.
#include "engine/SnapshotSeal.hpp"

#include "engine/SnapshotKeys.hpp"
#include "platform/Files.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

using namespace quorin;
using json::Json;

namespace {

// The tests look the key up under the same service and account as the seal, so they can read,
// replace or miss it.
const std::string service(SnapshotSeal::keychainServiceId);
const std::string account(SnapshotSeal::keychainAccount);

// Finds no key and reports that none could be stored, so a key made for sealing could never be
// found again.
class RefusingKeychain final : public Keychain {
  public:
    std::optional<Bytes> read(const std::string&, const std::string&) override { return std::nullopt; }
    bool write(const std::string&, const std::string&, ByteView) override { return false; }
    void remove(const std::string&, const std::string&) override {}
};

mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type and keeps the permission bits along with setuid, setgid and
    // sticky: 0100600 becomes 0600.
    return st.st_mode & 07777;
}

bool contains(const Bytes& haystack, std::string_view needle) {
    auto bytes = asBytes(needle);
    // std::search returns the end of the haystack when there is no match.
    return std::search(haystack.begin(), haystack.end(), bytes.begin(), bytes.end()) != haystack.end();
}

// Members are initialised in the order declared, so root must stay before folder and folder before
// file. The keychain and loop are shared by the stores of one test, which lets a later store open
// what an earlier one sealed.
struct SealedSnapshotTest : ::testing::Test {
    quorin::testing::TempFolder root;
    std::filesystem::path folder = root.path / "data" / "engine";
    std::filesystem::path file = folder / "launch-snapshot";
    MemoryKeychain keychain;
    // No test here turns this loop; they call flush() to get the file written.
    ManualRunLoop loop;

    // The store is given the keychain by reference and the loop by pointer, so both should outlive
    // it.
    std::unique_ptr<LaunchSnapshotStore> makeStore(Keychain& from) {
        return makeSealedLaunchSnapshotStore(folder, from, service, &loop);
    }
    std::unique_ptr<LaunchSnapshotStore> makeStore() { return makeStore(keychain); }

    // The store is gone when this returns, so a value found later by a new store came from the
    // file.
    void writeHome(const Json& value) {
        auto store = makeStore();
        store->set(value, "home");
        store->flush();
    }
};

const Json homeValue = Json::parse(R"({"title":"Home","recent":[{"id":"n1","title":"Tax return 2026"}]})");

} // namespace

TEST_F(SealedSnapshotTest, ValuesComeBackAndTheFileHoldsNoneOfThemInTheClear) {
    writeHome(homeValue);
    auto sealed = files::readAll(file);
    EXPECT_FALSE(contains(sealed, "Tax return"));
    // The names of the keys are sealed along with the values.
    EXPECT_FALSE(contains(sealed, "home"));

    // The first write made this key and stored it. Its 32 bytes are the key size of AES-256.
    auto key = keychain.read(service, account);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    // The file must not carry the key that opens it.
    EXPECT_FALSE(std::search(sealed.begin(), sealed.end(), key->begin(), key->end()) != sealed.end());

    EXPECT_EQ(makeStore()->value("home"), homeValue);
}

TEST_F(SealedSnapshotTest, EachWriteTakesAFreshNonceStoredBeforeTheCiphertextAndTag) {
    writeHome(homeValue);
    auto first = files::readAll(file);
    // A different value goes in between, so the last write is not setting a value the file already
    // holds.
    writeHome(Json("other"));
    writeHome(homeValue);
    auto again = files::readAll(file);

    // The same value seals to the same length, so the inequality below comes from the bytes and
    // not from the size.
    ASSERT_EQ(first.size(), again.size());
    EXPECT_NE(first, again);
    // The first 12 bytes are the nonce. GCM loses its protection when a nonce is used twice under
    // one key, so it must differ even for equal contents.
    EXPECT_FALSE(std::equal(first.begin(), first.begin() + 12, again.begin()));

    // The nonce, then the JSON sealed, then the tag.
    SnapshotSeal seal(keychain, service);
    auto opened = seal.open(again);
    ASSERT_TRUE(opened);
    // 12 bytes of nonce and 16 of tag surround the ciphertext, which is as long as the JSON: 100
    // bytes of JSON would make a file of 128.
    EXPECT_EQ(again.size(), 12 + opened->size() + 16);
    EXPECT_EQ(json::parse(ByteView(*opened)).size(), 1u);
}

TEST_F(SealedSnapshotTest, AFileThatDoesNotOpenGivesAnEmptyStore) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    // Byte 0 lies in the nonce, byte 20 is the ninth of the ciphertext, and the last byte belongs
    // to the tag. A length of 27 is one less than the 12 + 16 that even an empty text needs.
    const Case cases[] = {
        {"nonce changed", [](Bytes& b) { b[0] ^= 1; }},
        {"ciphertext changed", [](Bytes& b) { b[20] ^= 0x80; }},
        {"tag changed", [](Bytes& b) { b.back() ^= 1; }},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"shorter than nonce and tag", [](Bytes& b) { b.resize(27); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"a byte more", [](Bytes& b) { b.push_back(0); }},
        {"in the clear", [](Bytes& b) { b = toBytes(R"({"home":"eyJ0aXRsZSI6IkhvbWUifQ=="})"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a good file under the same keychain, so only the damage can
        // explain the empty store.
        writeHome(homeValue);
        auto bytes = files::readAll(file);
        c.spoil(bytes);
        files::writeAtomic(file, bytes);
        auto store = makeStore();
        EXPECT_EQ(store->value("home"), std::nullopt);

        // The next write replaces the bad file.
        store->set(Json(3), "tasks.counts");
        store->flush();
        // Read by a third store, so the value comes from the rewritten file and not from memory.
        EXPECT_EQ(makeStore()->value("tasks.counts"), Json(3));
    }
}

TEST_F(SealedSnapshotTest, AFileUnderAnotherKeyOrWithoutAKeyGivesAnEmptyStore) {
    writeHome(homeValue);
    MemoryKeychain otherKeychain;
    EXPECT_EQ(makeStore(otherKeychain)->value("home"), std::nullopt);
    // Opening only looks for a key. Making one here would leave a key behind that opens nothing.
    EXPECT_FALSE(otherKeychain.read(service, account)) << "opening made a key";

    // A key of the right size but with other bytes, so the tag does not match.
    keychain.write(service, account, Bytes(32, 7));
    EXPECT_EQ(makeStore()->value("home"), std::nullopt);

    // A key of 16 bytes is too short for AES-256 and must give an empty store too, not an error.
    keychain.write(service, account, Bytes(16, 7));
    EXPECT_EQ(makeStore()->value("home"), std::nullopt);
}

TEST_F(SealedSnapshotTest, WithoutAKeychainThatKeepsTheKeyNothingIsWritten) {
    RefusingKeychain refusing;
    auto store = makeStore(refusing);
    store->set(homeValue, "home");
    store->flush();
    EXPECT_FALSE(std::filesystem::exists(file));
    // The value is still served from this store's memory; only the file is left out.
    EXPECT_EQ(store->value("home"), homeValue);
}

TEST_F(SealedSnapshotTest, TheFileIsPrivateAndAWiderFolderIsNarrowed) {
    // The mode given at creation is cut by the umask, so the chmod that follows makes sure the
    // folder really starts at 0755.
    files::createFolders(folder, 0755);
    ::chmod(folder.c_str(), 0755);
    writeHome(homeValue);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(SealedSnapshotTest, OnlyAllowedKeysAreKept) {
    const char* refused[] = {"vault.summary",     "vault.items",         "e2ee.state",
                             "settings.security", "ai.conversations.p1", "ai.capabilities.p1"};
    {
        auto store = makeStore();
        for (const char* key : refused)
            store->set(Json("secret"), key);
        // One allowed value is set as well, so a file is written and the refused keys can be shown
        // to be absent from it.
        store->set(homeValue, "home");
        store->flush();
    }
    SnapshotSeal seal(keychain, service);
    auto opened = seal.open(files::readAll(file));
    ASSERT_TRUE(opened);
    auto object = json::parse(ByteView(*opened));
    // Checked on the opened JSON itself, so a refused key could not hide behind a store that
    // merely declines to return it.
    EXPECT_EQ(object.size(), 1u);
    EXPECT_TRUE(object.contains("home"));

    auto store = makeStore();
    for (const char* key : refused)
        EXPECT_EQ(store->value(key), std::nullopt) << key;
}

TEST(SnapshotKeys, TheWindowsViewsAreAllowedAndSecretViewsAreNot) {
    // Names match by whole parts and by case: "home.p1.current" passes, but "homework" and "Home"
    // do not. A trailing dot with nothing after it is refused, and so is a name on neither side,
    // such as "graph.views", because the list says what is allowed.
    const std::pair<const char*, bool> cases[] = {
        {"session", true},
        {"session.p1", true},
        {"home", true},
        {"home.p1.current", true},
        {"home.stats.p1.current", true},
        {"home.prefs.p1", true},
        {"folders.tree", true},
        {"folders.tree.p1.s2", true},
        {"places.list", true},
        {"places", true},
        {"list.p1.current.all.-.updated", true},
        {"tasks.counts", true},
        {"tasks.p1.today", true},
        {"sidebar.layout", true},
        {"account.p1", true},
        {"notifications.p1", true},
        {"vault.summary", false},
        {"vault", false},
        {"e2ee.state", false},
        {"e2ee", false},
        {"settings.security", false},
        {"settings.account", false},
        {"ai.conversations.p1", false},
        {"ai.capabilities.p1", false},
        {"ai", false},
        {"list.", false},
        {"session.", false},
        {"", false},
        {"Home", false},
        {"homework", false},
        {"graph.views", false},
        {"sync.status", false},
    };
    for (const auto& [key, allowed] : cases)
        EXPECT_EQ(isSnapshotKeyAllowed(key), allowed) << '"' << key << '"';
}
