/*
 * Holds MemoryKeychain and SecretKeychain to one contract, so code tested with the first can
 * expect the same answers from the second. Further tests cover what only the Secret Service has:
 * labels, names it cannot carry, stopping, failed lookups and calls from several threads. The
 * fixture notes the service and account of what it writes and removes them in TearDown, so a test
 * that writes past its write method must add the names to the list itself. The last test needs a
 * process of its own, because it changes the bus address.
 */
#include "platform/Crypto.hpp"
#include "platform/SecretKeychain.hpp"
#include "platform/testing/MemoryKeychain.hpp"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <type_traits>
#include <utility>
#include <vector>

using namespace quorin;

namespace {

// Every fixture writes under service names of its own, so a run never meets the user's
// items, and removes what it wrote.
template <typename K> class KeychainContract : public ::testing::Test {
  protected:
    // Skipping here keeps the test body from running, while TearDown still runs with nothing to
    // remove. The memory keychain needs no service and never skips.
    void SetUp() override {
        if constexpr (std::is_same_v<K, SecretKeychain>) {
            if (!SecretKeychain::available())
                GTEST_SKIP() << "no Secret Service on the session bus (run the tests through "
                                "scripts/with-keyring.sh)";
        }
    }

    void TearDown() override {
        // The list may hold a pair twice, or one the test has already removed; removing a missing
        // item does nothing.
        for (const auto& [service, account] : written)
            keychain.remove(service, account);
    }

    std::string service(std::string_view name) const { return prefix + std::string(name); }

    bool write(const std::string& service, const std::string& account, ByteView data) {
        // Noted before the attempt, so an item is removed even if the write stored it and then
        // reported failure.
        written.emplace_back(service, account);
        return keychain.write(service, account, data);
    }

    K keychain;
    // Eight random bytes give 16 hex digits. GoogleTest builds a fixture for each test, so tests
    // do not see one another's items either.
    const std::string prefix = "quorin-test-" + crypto::hex(crypto::randomBytes(8)) + ".";
    std::vector<std::pair<std::string, std::string>> written;
};

using Keychains = ::testing::Types<MemoryKeychain, SecretKeychain>;

class KeychainNames {
  public:
    // Gives the suites readable names, KeychainContract/Memory and KeychainContract/Secret, where
    // GoogleTest would otherwise number them.
    template <typename T> static std::string GetName(int) {
        return std::is_same_v<T, MemoryKeychain> ? "Memory" : "Secret";
    }
};

TYPED_TEST_SUITE(KeychainContract, Keychains, KeychainNames);

// The fixture is a template here, so its members are reached through this-> in the typed tests.
TYPED_TEST(KeychainContract, WritingAddsThenReplacesInPlace) {
    const auto service = this->service("library-key");
    EXPECT_EQ(this->keychain.read(service, "lib"), std::nullopt);

    ASSERT_TRUE(this->write(service, "lib", asBytes("first")));
    EXPECT_EQ(this->keychain.read(service, "lib"), toBytes("first"));

    ASSERT_TRUE(this->write(service, "lib", asBytes("second, and longer")));
    EXPECT_EQ(this->keychain.read(service, "lib"), toBytes("second, and longer"));

    // Going from a long value to one byte shows that no tail of the old value is left.
    ASSERT_TRUE(this->write(service, "lib", asBytes("3")));
    EXPECT_EQ(this->keychain.read(service, "lib"), toBytes("3"));
}

TYPED_TEST(KeychainContract, RemovedItemReadsAsNothingAndRemovingTwiceIsHarmless) {
    const auto service = this->service("e2ee");
    ASSERT_TRUE(this->write(service, "device", asBytes("key")));

    this->keychain.remove(service, "device");
    EXPECT_EQ(this->keychain.read(service, "device"), std::nullopt);
    this->keychain.remove(service, "device");
    EXPECT_EQ(this->keychain.read(service, "device"), std::nullopt);
    this->keychain.remove(service, "never-written");

    // A removed item must not block a new one of the same name.
    ASSERT_TRUE(this->write(service, "device", asBytes("again")));
    EXPECT_EQ(this->keychain.read(service, "device"), toBytes("again"));
}

TYPED_TEST(KeychainContract, BytesComeBackExactly) {
    Bytes everyByte(256);
    // Runs from 255 down to 0, so each byte value occurs once.
    for (std::size_t i = 0; i < everyByte.size(); ++i)
        everyByte[i] = static_cast<std::uint8_t>(255 - i);
    // The empty value matters most: it must come back as an item without bytes, which differs from
    // std::nullopt for no item.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"zeros", Bytes(32, 0)},
        {"zero-inside", {'a', 0, 'b', 0, 0, 'c'}},
        {"not-utf8", {0xC3, 0x28, 0xFF, 0xFE, 0x80}},
        {"every-byte", everyByte},
        {"large", crypto::randomBytes(64 * 1024)},
    };
    const auto service = this->service("bytes");
    for (const auto& [account, bytes] : cases) {
        SCOPED_TRACE(account);
        ASSERT_TRUE(this->write(service, account, bytes));
        EXPECT_EQ(this->keychain.read(service, account), bytes);
    }
}

TYPED_TEST(KeychainContract, ItemsOfOtherServicesAndAccountsStayApart) {
    const auto one = this->service("one");
    // One service name begins with the other, and so do the accounts "device" and "device.user1".
    // A store that matched by prefix would mix them up.
    const auto oneLonger = this->service("one.more");
    ASSERT_TRUE(this->write(one, "device", asBytes("A")));
    ASSERT_TRUE(this->write(one, "device.user1", asBytes("B")));
    ASSERT_TRUE(this->write(oneLonger, "device", asBytes("C")));

    EXPECT_EQ(this->keychain.read(one, "device"), toBytes("A"));
    EXPECT_EQ(this->keychain.read(one, "device.user1"), toBytes("B"));
    EXPECT_EQ(this->keychain.read(oneLonger, "device"), toBytes("C"));
    EXPECT_EQ(this->keychain.read(one, "user1"), std::nullopt);
    EXPECT_EQ(this->keychain.read(this->service("other"), "device"), std::nullopt);

    // Removal has to match just as exactly as reading: the two neighbours stay.
    this->keychain.remove(one, "device");
    EXPECT_EQ(this->keychain.read(one, "device"), std::nullopt);
    EXPECT_EQ(this->keychain.read(one, "device.user1"), toBytes("B"));
    EXPECT_EQ(this->keychain.read(oneLonger, "device"), toBytes("C"));
}

// What the Secret Service holds, looked at with libsecret itself.
class SecretKeychainItems : public KeychainContract<SecretKeychain> {
  protected:
    // Returns the label of each item that carries both attributes, so the size of the result is
    // the number of items.
    std::vector<std::string> labels(const std::string& service, const std::string& account) {
        GError* error = nullptr;
        SecretService* connection = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        EXPECT_EQ(error, nullptr);
        // Made without free functions, so the table only borrows its strings; service and account
        // outlive it.
        GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
        g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
        // Without SECRET_SEARCH_ALL the search gives back one match at most, and a duplicate would
        // go unseen.
        GList* found =
            secret_service_search_sync(connection, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error);
        EXPECT_EQ(error, nullptr);
        std::vector<std::string> out;
        for (GList* item = found; item; item = item->next) {
            // The label is a copy that the caller frees.
            gchar* label = secret_item_get_label(SECRET_ITEM(item->data));
            out.emplace_back(label);
            g_free(label);
        }
        g_list_free_full(found, g_object_unref);
        g_hash_table_unref(attributes);
        g_object_unref(connection);
        return out;
    }
};

TEST_F(SecretKeychainItems, RewritingKeepsOneReadablyLabelledItem) {
    const auto service = this->service("library-key");
    ASSERT_TRUE(write(service, "01HK153X00", asBytes("one")));
    ASSERT_TRUE(write(service, "01HK153X00", asBytes("two")));
    // Comparing with a list of one checks the count and the label together: the second write must
    // not have added an item.
    EXPECT_EQ(labels(service, "01HK153X00"), std::vector<std::string>{"Quorin: " + service + " 01HK153X00"});

    keychain.remove(service, "01HK153X00");
    EXPECT_TRUE(labels(service, "01HK153X00").empty());
}

TEST_F(SecretKeychainItems, NamesTheBusCannotCarryNameNoItem) {
    const auto service = this->service("e2ee");
    ASSERT_TRUE(write(service, "device", asBytes("kept")));

    // The explicit lengths keep the NULs in the strings. Cut off at its NUL, "device\0other" would
    // name the existing item "device", which is why that item is read again at the end.
    const std::pair<std::string, std::string> unusable[] = {
        {service, std::string("device\0other", 12)},
        {service + std::string("\0x", 2), "device"},
        {service, "device\xFF"},
        {"\xC3\x28", "device"},
    };
    for (const auto& [badService, badAccount] : unusable) {
        SCOPED_TRACE(badService + "/" + badAccount);
        EXPECT_EQ(keychain.read(badService, badAccount), std::nullopt);
        // The fixture notes these names as well, so TearDown repeats the removal with them.
        EXPECT_FALSE(write(badService, badAccount, asBytes("overwritten")));
        keychain.remove(badService, badAccount);
    }
    EXPECT_EQ(keychain.read(service, "device"), toBytes("kept"));
}

TEST_F(SecretKeychainItems, AStoppedKeychainRefusesWhileAnotherStillAnswers) {
    const auto service = this->service("library-key");
    ASSERT_TRUE(write(service, "lib", asBytes("kept")));

    // A second keychain on the same store: stopping it must not touch the fixture's own.
    SecretKeychain stopped;
    stopped.stop();
    EXPECT_EQ(stopped.read(service, "lib"), std::nullopt);
    EXPECT_FALSE(stopped.write(service, "lib", asBytes("replaced")));
    // Removal reports nothing, so only the read through the other keychain shows that it had no
    // effect.
    stopped.remove(service, "lib");

    EXPECT_EQ(keychain.read(service, "lib"), toBytes("kept"));
}

// Only a failed lookup may be taken as "unknown": callers create items where one is missing.
TEST_F(SecretKeychainItems, LookupTellsAMissingItemFromAStoreThatCannotAnswer) {
    const auto service = this->service("e2ee");
    ASSERT_TRUE(write(service, "device", asBytes("kept")));
    const auto present = keychain.lookup(service, "device");
    EXPECT_FALSE(present.failed);
    EXPECT_EQ(present.data, toBytes("kept"));
    const auto missing = keychain.lookup(service, "never-written");
    EXPECT_FALSE(missing.failed);
    EXPECT_EQ(missing.data, std::nullopt);

    SecretKeychain stopped;
    stopped.stop();
    // The item does exist, so an empty answer without the failed flag would pass for a missing
    // one.
    const auto refused = stopped.lookup(service, "device");
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.data, std::nullopt);
}

// Each call waits on a context of its own: calls from several threads at once, one of them
// from inside a running loop's dispatch, all answer.
TEST_F(SecretKeychainItems, CallsFromSeveralThreadsAtOnceAllAnswer) {
    const auto service = this->service("threads");
    const std::vector<std::string> accounts = {"one", "two", "three", "four"};
    // Noted up front on the test's own thread, because the fixture's write appends to this list
    // without a lock. The threads therefore call the keychain directly.
    for (const auto& account : accounts)
        written.emplace_back(service, account);
    // Each account stores its own name, so an answer that reached the wrong thread would not
    // compare equal.
    auto roundTrip = [&](const std::string& account) {
        return keychain.write(service, account, asBytes(account)) &&
               keychain.read(service, account) == toBytes(account);
    };
    std::vector<std::future<bool>> done;
    // Starts at 1, as the first account is left to the thread with the running loop. The launch
    // policy forces a thread for each call.
    for (std::size_t i = 1; i < accounts.size(); ++i)
        done.push_back(std::async(std::launch::async, roundTrip, accounts[i]));
    done.push_back(std::async(std::launch::async, [&] {
        GMainContext* context = g_main_context_new();
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        bool answered = false;
        // The C callback below gets only a data pointer, so it is handed the address of this
        // function object, which lives until the loop has ended.
        std::function<void()> inLoop = [&] {
            // The blocking calls happen inside the dispatch, and only then is the loop told to
            // quit.
            answered = roundTrip(accounts[0]);
            g_main_loop_quit(loop);
        };
        GSource* idle = g_idle_source_new();
        g_source_set_callback(
            idle,
            [](gpointer data) {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            &inLoop, nullptr);
        g_source_attach(idle, context);
        // The context holds its own reference once the source is attached.
        g_source_unref(idle);
        // Makes the busy context this thread's default. A keychain call that waited on the default
        // context would wait on the very one that is dispatching it.
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
        return answered;
    }));
    // get waits for the thread, and would rethrow an exception from it here.
    for (auto& answer : done)
        EXPECT_TRUE(answer.get());
}

// A fresh process without a reachable session bus: nothing to read, writes refused, no throw.
TEST(SecretKeychainUnreachable, ReadsNothingAndRefusesWrites) {
    // This style runs the test binary anew for the child, so it inherits no bus connection opened
    // by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if each answer was the expected one. Removal has no result to
    // check and just has to return; the changed environment ends with the child.
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorin-test-bus", 1);
            SecretKeychain keychain;
            bool quiet = !SecretKeychain::available();
            quiet = quiet && !keychain.read("quorin-test", "account");
            quiet = quiet && keychain.lookup("quorin-test", "account").failed;
            quiet = quiet && !keychain.write("quorin-test", "account", asBytes("secret"));
            keychain.remove("quorin-test", "account");
            std::_Exit(quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
