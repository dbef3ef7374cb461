#pragma once
// A library over a fresh home, data folder and Documents folder, with an in-memory keychain
// that can be made to refuse writes, a scripted cloud drive, sleeps that return at once, a
// manual clock and the watcher's run loop on the library queue: as its parts (LibraryPartsTest)
// or as the service its callers use (LibraryServiceTest). Every call into the library goes
// through on(), which runs it on the queue.
#include "FolderFSFixture.hpp"

#include "platform/ActivityGuard.hpp"
#include "platform/AppActivityState.hpp"
#include "platform/Base64.hpp"
#include "platform/Clock.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Sleeper.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "platform/testing/RecordingSleeper.hpp"
#include "platform/testing/ScriptedActivityGuard.hpp"
#include "platform/testing/ScriptedDirWatch.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryId.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryParts.hpp"
#include "shell/library/LibraryService.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace quorin::testing {

// Refuses every write while told to, as a keychain without a running Secret Service does.
class SwitchableKeychain final : public Keychain {
  public:
    std::optional<Bytes> read(const std::string& service, const std::string& account) override {
        return inner.read(service, account);
    }
    bool write(const std::string& service, const std::string& account, ByteView data) override {
        ++writes;
        return !refuse && inner.write(service, account, data);
    }
    void remove(const std::string& service, const std::string& account) override {
        inner.remove(service, account);
    }

    std::atomic<bool> refuse = false;
    std::atomic<int> writes = 0;

  private:
    MemoryKeychain inner;
};

class LibraryEnvironmentTest : public ::testing::Test {
  protected:
    static constexpr std::string_view keyService = "com.quorin.library-key";
    static constexpr std::int64_t testIterations = 1000;

    LibraryEnvironmentTest() {
        home = temp / "home";
        documents = home / "Documents";
        data = temp / "data";
        deviceFolder = documents / "Quorin Library";
        fs::create_directories(documents);
        cloud = std::make_shared<ScriptedCloudItems>(temp / "versions");
        queue.sync([this] { loop = std::make_unique<ManualRunLoop>(clock); });
    }

    ~LibraryEnvironmentTest() override {
        queue.sync([this] { loop.reset(); });
    }

    LibraryEnvironment environment() {
        return {
            .dataFolder = data,
            .documentsFolder = documents,
            .homeFolder = home,
            .customDataFolder = std::nullopt,
            .keychain = keychain,
            .cloud = cloud,
            .clock = clock,
            .sleeper = sleeper,
            .activity = activity,
            .queue = queue,
            .watching = {*loop, folders, app},
        };
    }

    template <class F> auto on(F&& f) { return queue.sync(std::forward<F>(f)); }
    // Runs what the watcher has waiting on the queue's run loop (its seeding, for one).
    void runWatcher() {
        queue.sync([this] { loop->runUntilIdle(); });
    }

    fs::path storedFile() const { return data / "library.json"; }
    json::Json storedJson() const { return json::parse(files::readAll(storedFile())); }
    void putStored(const json::Json& value) const {
        fs::create_directories(data);
        std::ofstream(storedFile(), std::ios::binary) << value.dump();
    }

    static json::Json newManifest(const std::string& id, const json::Json& encryption = nullptr) {
        return {{"format", "quorin-library"},
                {"v", 1},
                {"libraryId", id},
                {"createdAt", 1704067200000},
                {"minWriterVersion", 1},
                {"encryption", encryption}};
    }
    static void putManifest(const fs::path& folder, const json::Json& manifest) {
        fs::create_directories(folder);
        auto bytes = manifestBytes(manifest);
        std::ofstream(folder / "quorin-library.json", std::ios::binary) << toString(bytes);
    }
    static std::string contents(const fs::path& path) { return toString(files::readAll(path)); }
    static mode_t modeOf(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    // A device library chosen on this device, with a plain manifest; answers its id.
    std::string plainDeviceLibrary() {
        auto id = makeId(clock.wallNow());
        putManifest(deviceFolder, newManifest(id));
        putStored({{"v", 1}, {"kind", "device"}, {"libraryId", id}});
        return id;
    }

    struct Protected {
        std::string id;
        Bytes key;
        LibraryCrypto::Header header;
    };
    // A device library protected by a passphrase; its key is in the keychain when told.
    Protected protectedDeviceLibrary(const std::string& passphrase, bool keyInKeychain) {
        auto made = LibraryCrypto::makeHeader(passphrase, testIterations);
        Protected library{makeId(clock.wallNow()), made.libraryKey, made.header};
        putManifest(deviceFolder, newManifest(library.id, headerDictionary(made.header)));
        putStored({{"v", 1}, {"kind", "device"}, {"libraryId", library.id}});
        if (keyInKeychain) storeKey(library.id, library.key);
        return library;
    }
    void storeKey(const std::string& id, ByteView key) {
        keychain.write(std::string(keyService), id, asBytes(base64::encode(key)));
    }
    std::optional<Bytes> keychainKey(const std::string& id) {
        auto text = keychain.read(std::string(keyService), id);
        if (!text) return std::nullopt;
        return base64::decode(toString(*text));
    }

    TempFolder tempFolder;
    const fs::path& temp = tempFolder.path;
    fs::path home;
    fs::path documents;
    fs::path data;
    fs::path deviceFolder;
    ManualClock clock;
    SwitchableKeychain keychain;
    RecordingSleeper sleeper;
    ScriptedActivityGuard activity;
    ScriptedDirWatch folders;
    AppActivityState app;
    std::shared_ptr<ScriptedCloudItems> cloud;
    SerialQueue queue{"com.quorin.library"};
    std::unique_ptr<ManualRunLoop> loop;
};

// The library's parts, each reached by its own interface; the hooks are the test's.
class LibraryPartsTest : public LibraryEnvironmentTest {
  protected:
    LibraryPartsTest() { parts = makeParts(); }
    ~LibraryPartsTest() override {
        queue.sync([this] { parts.reset(); });
    }

    std::unique_ptr<LibraryParts> makeParts() {
        return std::make_unique<LibraryParts>(environment(), onChanges, onCloudWant, iterations);
    }
    // New parts in place of the current ones, as after a relaunch.
    void relaunch() {
        queue.sync([this] { parts.reset(); });
        parts = makeParts();
    }

    OpenLibrary::OnChanges onChanges;
    OpenLibrary::OnCloudWant onCloudWant;
    std::int64_t iterations = testIterations;
    std::unique_ptr<LibraryParts> parts;
};

// The library service as the router, the places and the host use it.
class LibraryServiceTest : public LibraryEnvironmentTest {
  protected:
    LibraryServiceTest() { service = makeService(); }
    ~LibraryServiceTest() override {
        queue.sync([this] { service.reset(); });
    }

    // A new service in place of the current one, as after a relaunch.
    void relaunch() {
        queue.sync([this] { service.reset(); });
        service = makeService();
    }

    std::shared_ptr<LibraryService> makeService() {
        auto made = LibraryService::make(environment());
        made->iterations = testIterations;
        return made;
    }

    std::shared_ptr<LibraryService> service;
};

} // namespace quorin::testing
