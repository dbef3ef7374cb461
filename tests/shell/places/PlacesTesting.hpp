/*
 * Support for testing the saved places list on its own, without a real keychain or user folder.
 * The fixture builds the list over a temporary folder, a settings file, simple server records and
 * a keychain that can be told to fail. Tests set the fixture's fields to steer the list, which
 * reads them through callbacks, and can rebuild it over the same folder to see what was really
 * stored.
 */
#pragma once
// A saved places list over a private data folder, settings file and keychain.
#include "platform/Files.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "shell/places/SavedPlaces.hpp"
#include "tests/support/TempFolder.hpp"

#include <memory>

namespace quorin::places::testing {

// Server records reduced to what the list relies on: an object with a text "origin", optional
// "hostnames" reachable over https and an optional "active".
class TestServerForms final : public ServerForms {
  public:
    std::optional<json::Json> decode(const json::Json& stored) const override {
        if (!stored.is_object() || !stored.contains("origin") || !stored["origin"].is_string())
            return std::nullopt;
        return stored;
    }
    std::vector<std::string> candidateOrigins(const json::Json& stored) const override {
        std::vector<std::string> out{stored["origin"].get<std::string>()};
        for (const auto& host : stored.value("hostnames", json::Json::array()))
            out.push_back("https://" + host.get<std::string>());
        return out;
    }
    json::Json pageForm(const json::Json& stored) const override {
        return {{"origin", stored.value("active", stored["origin"].get<std::string>())}};
    }
};

inline json::Json server(const std::string& origin) {
    return {{"origin", origin}, {"hostnames", {"nas.local"}}};
}

// A keychain whose writes can be refused, over a memory one.
class RefusingKeychain final : public Keychain {
  public:
    bool refuseWrites = false;
    bool refuseReads = false;
    // A refused read looks the same as a missing entry.
    std::optional<Bytes> read(const std::string& service, const std::string& account) override {
        return refuseReads ? std::nullopt : memory.read(service, account);
    }
    bool write(const std::string& service, const std::string& account, ByteView data) override {
        // A refused write leaves the earlier value in place, as the memory keychain is not
        // reached.
        return !refuseWrites && memory.write(service, account, data);
    }
    void remove(const std::string& service, const std::string& account) override {
        memory.remove(service, account);
    }

  private:
    MemoryKeychain memory;
};

inline constexpr const char* tokenService = "com.quorin.device-token.test";

struct PlacesFixture {
    quorin::testing::TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    RefusingKeychain keychain;
    TestServerForms servers;
    SaveTargets targets{defaults, keychain, tokenService};
    std::optional<std::string> caller;
    int changes = 0;
    // Has to stay below the other fields: members are initialised in order of declaration, and
    // make uses those above.
    std::unique_ptr<SavedPlaces> places = make();

    std::unique_ptr<SavedPlaces> make() {
        return std::make_unique<SavedPlaces>(SavedPlaces::Options{folder.path / "data", defaults, servers,
                                                                  targets, [this] { return caller; },
                                                                  [this] { ++changes; }});
    }
    // A new process over the same folder and settings.
    void restart() { places = make(); }
    void writePlacesFile(const std::string& text) {
        // The data folder may not exist yet when a test writes the file before the list has saved
        // anything.
        std::filesystem::create_directories(folder.path / "data");
        files::writeAtomic(places->placesFile(), asBytes(text));
    }
    std::string placesFileText() {
        const auto bytes = files::readAll(places->placesFile());
        return {bytes.begin(), bytes.end()};
    }
    std::optional<json::Json> setting(const std::string& key) { return defaults.value(key); }
};

} // namespace quorin::places::testing
