#pragma once
// One device-key holder over a keychain in memory, for an account the test chooses.
#include "platform/testing/MemoryKeychain.hpp"
#include "shell/keys/E2eeError.hpp"
#include "shell/keys/E2eeKeys.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {

// Refuses every write, as a locked store does.
class RefusingKeychain final : public Keychain {
  public:
    explicit RefusingKeychain(Keychain& inner) : inner(inner) {}
    std::optional<Bytes> read(const std::string& service, const std::string& account) override {
        return inner.read(service, account);
    }
    bool write(const std::string&, const std::string&, ByteView) override { return false; }
    void remove(const std::string& service, const std::string& account) override {
        inner.remove(service, account);
    }

  private:
    Keychain& inner;
};

// Answers its lookups as failed, as a store that cannot be reached does; reads give nothing.
class UnansweringKeychain final : public Keychain {
  public:
    explicit UnansweringKeychain(Keychain& inner) : inner(inner) {}
    std::optional<Bytes> read(const std::string&, const std::string&) override { return std::nullopt; }
    KeychainLookup lookup(const std::string&, const std::string&) override { return {std::nullopt, true}; }
    bool write(const std::string& service, const std::string& account, ByteView data) override {
        return inner.write(service, account, data);
    }
    void remove(const std::string& service, const std::string& account) override {
        inner.remove(service, account);
    }

  private:
    Keychain& inner;
};

inline std::optional<std::string> noAccount(const std::optional<std::string>&) {
    return std::nullopt;
}

class E2eeKeysTest : public ::testing::Test {
  protected:
    std::optional<Bytes> item(const std::string& account) {
        return keychain.read("com.quorin.e2ee", account);
    }
    void putItem(const std::string& account, std::string_view data) {
        ASSERT_TRUE(keychain.write("com.quorin.e2ee", account, asBytes(data)));
    }

    Bytes open(Bytes box, std::string context) {
        Outcome<Bytes> outcome;
        spawn(main, capture(keys->openBox({}, std::move(box), std::move(context)), outcome));
        pumpUntil(main, [&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    ManualRunLoop main;
    MemoryKeychain keychain;
    // The current account; a call from an account's page acts for that page's account.
    std::optional<std::string> account;
    std::unique_ptr<E2eeKeys> keys = std::make_unique<E2eeKeys>(
        main, KeychainItems(keychain, std::nullopt), [this](const std::optional<std::string>& place) {
            return place && place->starts_with("acct:") ? std::optional(place->substr(5)) : account;
        });
};

} // namespace quorin::testing
