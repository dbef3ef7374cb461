// The launch snapshot store: deferred, coalesced writes on its queue, reads of pending and
// stored values, clearing and locking, and what it does with files it cannot use.
#include "engine/LaunchSnapshotStore.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace quorin;
using namespace std::chrono_literals;
using json::Json;

namespace {

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. If
// stat fails, the zeroed struct makes the result 0 and the expectation reports the path.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Replacing a file by renaming another one over it puts a new inode under the same path, so an
// unchanged inode shows that no such replacement took place.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// A store on a manual clock whose seal only counts the writes that reach it.
struct SnapshotFixture : ::testing::Test {
    quorin::testing::TempFolder folder;
    // The inner "snapshot" folder is not made by the fixture. A store's first write has to create
    // it, while writeFile creates it for the tests that plant a file.
    std::filesystem::path file = folder.path / "snapshot" / "launch-snapshot";
    ManualRunLoop loop;
    // Atomic because the seal can run on the store's queue while the test's own thread reads the
    // count.
    std::atomic<int> writes = 0;
    std::atomic<bool> sealFails = false;

    // Each call opens another store over the same file, so a second call plays the part of the
    // next launch. The seal captures the fixture and counts for all of its stores together.
    std::unique_ptr<LaunchSnapshotStore> makeStore(LaunchSnapshotStore::Transform open = {},
                                                   LaunchSnapshotStore::KeyFilter allowKey = {}) {
        LaunchSnapshotStore::Options options;
        options.seal = [this](ByteView bytes) -> std::optional<Bytes> {
            // This check comes before the count, so a seal that fails is not counted as a write.
            // Otherwise the bytes pass through unchanged, which is what lets fileJson parse the
            // file directly.
            if (sealFails) return std::nullopt;
            ++writes;
            return Bytes(bytes.begin(), bytes.end());
        };
        options.open = std::move(open);
        options.allowKey = std::move(allowKey);
        options.timers = &loop;
        return std::make_unique<LaunchSnapshotStore>(file, std::move(options));
    }

    // Lets the queue take every set made so far (and arm its timer) before time moves.
    void advance(LaunchSnapshotStore& store, std::chrono::nanoseconds step) {
        store.encodeCount();
        loop.advance(step);
        // Called for its wait, not its number: the write that the timer started has to be through
        // the queue before a test reads the write count or the file.
        store.encodeCount();
    }

    Json fileJson() { return json::parse(ByteView(files::readAll(file))); }
    void writeFile(std::string_view text) {
        files::createFolders(file.parent_path());
        files::writeAtomic(file, asBytes(text));
    }
};

using LaunchSnapshotStoreTest = SnapshotFixture;

const Json homeValue =
    Json::parse(R"({"title":"Home","recent":[{"id":"n1","title":"Groceries"}],"count":3})");

} // namespace

TEST_F(LaunchSnapshotStoreTest, ValuesSurviveInTheFileFormatAndComeBackInANewStore) {
    const std::pair<std::string, Json> entries[] = {
        {"home", homeValue},
        {"session.p1", Json::parse(R"({"place":"p1","user":null})")},
        {"list.p1.current.all.-.updated", Json::parse(R"({"total":2,"complete":true,"rows":[]})")},
        {"sidebar.layout", Json("compact \"quoted\" \u00e9")},
        {"tasks.counts", Json(7)},
    };
    {
        auto store = makeStore();
        for (const auto& [key, value] : entries)
            store->set(value, key);
        store->flush();
    }
    // Five sets and one flush give one seal call: the snapshot is sealed as a whole, not key by
    // key.
    EXPECT_EQ(writes, 1);

    auto object = fileJson();
    ASSERT_TRUE(object.is_object());
    EXPECT_EQ(object.size(), std::size(entries));
    for (const auto& [key, value] : entries) {
        SCOPED_TRACE(key);
        // The file is one flat object. Each member is the Base64 of the value's own JSON text, so
        // the number 7 is stored as the Base64 of "7" and not as a JSON number.
        auto bytes = base64::decode(object.at(key).get<std::string>());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(toString(*bytes), value.dump());
    }

    auto reopened = makeStore();
    for (const auto& [key, value] : entries)
        EXPECT_EQ(reopened->value(key), value) << key;
    EXPECT_EQ(reopened->value("missing"), std::nullopt);
}

TEST_F(LaunchSnapshotStoreTest, AValueSetIsReadBackAtOnceBeforeAnyWrite) {
    auto store = makeStore();
    store->set(homeValue, "home");
    EXPECT_EQ(store->value("home"), homeValue);
    // The value came from memory: it has not been encoded yet, and reading it did not force that.
    EXPECT_EQ(store->encodeCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LaunchSnapshotStoreTest, ABurstOfSetsIsWrittenOnceThrottleSecondsAfterItsFirstSet) {
    auto store = makeStore();
    for (int i = 0; i < 10; ++i) {
        store->set(Json{{"n", i}}, "home");
        advance(*store, 100ms);
    }
    // One second into the burst; later sets did not move the write.
    EXPECT_EQ(writes, 0);
    // The first set was at 0 ms and the last at 900 ms, and the clock now stands at 1000 ms. These
    // steps take it to 1999 ms and then to 2000 ms, when the write is due. Had each set restarted
    // the wait, it would be due at 2900 ms.
    advance(*store, 999ms);
    EXPECT_EQ(writes, 0);
    advance(*store, 1ms);
    EXPECT_EQ(writes, 1);
    // Encoding waits for the write too, so of the ten values just the last is ever encoded.
    EXPECT_EQ(store->encodeCount(), 1);
    EXPECT_EQ(store->value("home"), (Json{{"n", 9}}));
    EXPECT_EQ(loop.pendingTimers(), 0u);

    store->set(Json{{"n", 10}}, "home");
    advance(*store, 1999ms);
    EXPECT_EQ(writes, 1);
    advance(*store, 1ms);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(store->encodeCount(), 2);
}

TEST_F(LaunchSnapshotStoreTest, ANewThrottleTakesEffectForTheNextWrite) {
    auto store = makeStore();
    store->setThrottle(0.5);
    EXPECT_EQ(store->throttle(), 0.5);
    store->set(homeValue, "home");
    advance(*store, 500ms);
    EXPECT_EQ(writes, 1);
}

TEST_F(LaunchSnapshotStoreTest, AValueEqualToTheLastOneSetSchedulesNothing) {
    auto store = makeStore();
    store->set(homeValue, "home");
    advance(*store, 2s);
    ASSERT_EQ(writes, 1);

    // Parsing the dumped text gives a separate but equal object, so the repeat has to be found by
    // comparing values.
    store->set(Json::parse(homeValue.dump()), "home");
    // Waits until the queue has taken the set. Without it the timer count could be read before a
    // timer had its chance to be armed.
    store->encodeCount();
    EXPECT_EQ(loop.pendingTimers(), 0u);
    store->flush();
    EXPECT_EQ(store->encodeCount(), 1);
    EXPECT_EQ(writes, 1);
}

TEST_F(LaunchSnapshotStoreTest, AValueWhoseBytesAreStoredAlreadyLeavesTheFileUntouched) {
    {
        auto store = makeStore();
        store->set(homeValue, "home");
        store->flush();
    }
    auto inode = inodeOf(file);
    auto store = makeStore();
    // This store has had no set before, so there is no last value to compare with. It encodes
    // once, finds the same bytes already loaded from the file and stops before the seal. The one
    // write counted is the first store's.
    store->set(homeValue, "home");
    advance(*store, 2s);
    EXPECT_EQ(store->encodeCount(), 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(inodeOf(file), inode);
}

TEST_F(LaunchSnapshotStoreTest, FlushWithNothingSetTouchesNoFile) {
    auto store = makeStore();
    store->flush();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(writes, 0);
}

TEST_F(LaunchSnapshotStoreTest, ALockedStoreIgnoresSetsAndWritesNothingUntilUnlocked) {
    auto store = makeStore();
    store->set(homeValue, "home");
    store->flush();
    ASSERT_TRUE(std::filesystem::exists(file));

    store->clear(true);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(store->value("home"), std::nullopt);
    store->set(homeValue, "home");
    store->set(Json(3), "tasks.counts");
    store->flush();
    // Well past the two-second throttle, so a timer armed by one of the ignored sets would have
    // fired by now.
    advance(*store, 5s);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(store->value("home"), std::nullopt);

    store->unlock();
    // Unlocking brings nothing back: sets made while locked were dropped, not queued. The file
    // written below therefore has a single member.
    EXPECT_EQ(store->value("home"), std::nullopt);
    store->set(Json(4), "tasks.counts");
    advance(*store, 2s);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(fileJson().size(), 1u);
    EXPECT_EQ(makeStore()->value("tasks.counts"), Json(4));
}

TEST_F(LaunchSnapshotStoreTest, ClearWithoutLockEmptiesTheStoreAndKeepsTakingValues) {
    auto store = makeStore();
    store->set(homeValue, "home");
    store->flush();
    // Left unwritten on purpose, so that clear meets one value that is in the file and one that is
    // still pending.
    store->set(Json(1), "tasks.counts");
    store->clear(false);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(store->value("home"), std::nullopt);
    EXPECT_EQ(store->value("tasks.counts"), std::nullopt);

    // The write the cleared set had scheduled finds nothing to do.
    advance(*store, 2s);
    EXPECT_FALSE(std::filesystem::exists(file));

    // The same value again is no repeat: the last values were forgotten too.
    store->set(homeValue, "home");
    advance(*store, 2s);
    EXPECT_EQ(makeStore()->value("home"), homeValue);
}

TEST_F(LaunchSnapshotStoreTest, AFileItCannotUseGivesAnEmptyStoreAndTheNextWriteReplacesIt) {
    // A valid entry, placed beside the bad one in several cases. It must read as nothing as well,
    // because one unusable member rejects the whole file.
    const std::string goodValue = base64::encode(asBytes("1"));
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"not JSON", "{\"home\":"},
        {"an array", "[\"" + goodValue + "\"]"},
        {"a member that is no text", "{\"home\":\"" + goodValue + "\",\"tasks.counts\":4}"},
        {"a member that is no Base64", "{\"home\":\"" + goodValue + "\",\"tasks.counts\":\"**\"}"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.content);
        auto store = makeStore();
        EXPECT_EQ(store->value("home"), std::nullopt);
        EXPECT_EQ(store->value("tasks.counts"), std::nullopt);
        store->set(Json(5), "tasks.counts");
        store->flush();
        EXPECT_EQ(makeStore()->value("tasks.counts"), Json(5));
        // The good entry next to the bad member was not carried over into the new file either.
        EXPECT_EQ(makeStore()->value("home"), std::nullopt);
    }
}

TEST_F(LaunchSnapshotStoreTest, AnOpenFunctionThatFailsGivesAnEmptyStore) {
    {
        auto store = makeStore();
        store->set(homeValue, "home");
        store->flush();
    }
    auto refusing = makeStore([](ByteView) -> std::optional<Bytes> { return std::nullopt; });
    EXPECT_EQ(refusing->value("home"), std::nullopt);
}

TEST_F(LaunchSnapshotStoreTest, StoredBytesThatAreNoJsonReadAsNothing) {
    // Both members are sound Base64, so the file as a whole is accepted. Only the key whose
    // decoded bytes are cut-off JSON reads as nothing, unlike a member that is no Base64, which
    // costs the whole file.
    writeFile("{\"home\":\"" + base64::encode(asBytes("{\"title\":")) + "\",\"tasks.counts\":\"" +
              base64::encode(asBytes("12")) + "\"}");
    auto store = makeStore();
    EXPECT_EQ(store->value("home"), std::nullopt);
    EXPECT_EQ(store->value("tasks.counts"), Json(12));
}

TEST_F(LaunchSnapshotStoreTest, ASealThatFailsLeavesThePreviousFileAndTheValuesComeLater) {
    auto store = makeStore();
    store->set(Json(1), "tasks.counts");
    store->flush();
    auto before = files::readAll(file);

    sealFails = true;
    store->set(Json(2), "tasks.counts");
    store->flush();
    EXPECT_EQ(files::readAll(file), before);

    sealFails = false;
    // Only another key is set here, yet the 2 reaches the file as well: a failed write keeps its
    // values for the next one.
    store->set(homeValue, "home");
    store->flush();
    auto reopened = makeStore();
    EXPECT_EQ(reopened->value("tasks.counts"), Json(2));
    EXPECT_EQ(reopened->value("home"), homeValue);
}

TEST_F(LaunchSnapshotStoreTest, AValueThatCannotBeEncodedKeepsTheKeysEarlierBytes) {
    auto store = makeStore();
    store->set(Json("fine"), "sidebar.layout");
    store->flush();
    store->set(Json(std::string("bad \xff utf-8")), "sidebar.layout");
    store->set(Json(9), "tasks.counts");
    store->flush();
    // The attempt that fails counts too: "fine", the bad text and 9 make three. The byte 0xff
    // occurs nowhere in UTF-8, so the JSON library refuses to dump that text.
    EXPECT_EQ(store->encodeCount(), 3);
    auto reopened = makeStore();
    EXPECT_EQ(reopened->value("sidebar.layout"), Json("fine"));
    EXPECT_EQ(reopened->value("tasks.counts"), Json(9));
}

TEST_F(LaunchSnapshotStoreTest, AKeyThatIsNoUtf8IsRefusedAndHoldsBackNoOtherKey) {
    auto store = makeStore();
    // 0xc3 opens a two-byte sequence that ends there. As a member name it would make the dump of
    // the whole file object fail, which is why the key is refused by itself.
    store->set(Json(1), std::string("bad\xc3"));
    store->set(Json(2), "tasks.counts");
    store->flush();
    EXPECT_EQ(store->value(std::string("bad\xc3")), std::nullopt);
    EXPECT_EQ(makeStore()->value("tasks.counts"), Json(2));
}

TEST_F(LaunchSnapshotStoreTest, KeysTheFilterRefusesAreNeitherTakenNorLoaded) {
    {
        auto store = makeStore();
        store->set(homeValue, "home");
        store->set(Json("secret"), "vault.summary");
        store->flush();
    }
    auto onlyHome = [](std::string_view key) { return key == "home"; };
    auto store = makeStore({}, onlyHome);
    EXPECT_EQ(store->value("home"), homeValue);
    EXPECT_EQ(store->value("vault.summary"), std::nullopt);
    store->set(Json("other"), "vault.summary");
    EXPECT_EQ(store->value("vault.summary"), std::nullopt);
    // Changes an allowed key so that the flush really writes. The refused key was not loaded, so
    // the rewritten file no longer has it.
    store->set(Json("again"), "home");
    store->flush();
    EXPECT_FALSE(fileJson().contains("vault.summary"));
}

TEST_F(LaunchSnapshotStoreTest, TheFileIsPrivateInAPrivateFolder) {
    auto store = makeStore();
    store->set(homeValue, "home");
    store->flush();
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
}

TEST_F(LaunchSnapshotStoreTest, ReleasingTheStoreWritesNothingAndStopsItsTimer) {
    {
        auto store = makeStore();
        store->set(homeValue, "home");
        // Makes sure the timer is armed before the store goes. Otherwise the test could pass
        // without there ever having been a timer to stop.
        store->encodeCount();
        EXPECT_EQ(loop.pendingTimers(), 1u);
    }
    EXPECT_EQ(loop.pendingTimers(), 0u);
    loop.advance(5s);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LaunchSnapshotStoreTest, WithoutAnInjectedLoopTheWriteComesOnTheStoresOwnQueue) {
    LaunchSnapshotStore store(file, {});
    store.setThrottle(0.001);
    store.set(homeValue, "home");
    // The limit only bounds a failing run; the loop ends as soon as the file appears.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(store.encodeCount(), 1);
}
