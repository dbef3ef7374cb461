#pragma once
// The keychain of the user's session: items of the freedesktop Secret Service, through libsecret.
#include "platform/Keychain.hpp"

#include <chrono>
#include <memory>
#include <mutex>
#include <set>

namespace quorin {

struct SecretCall;

// Names with a NUL or that are not UTF-8 cannot name an item: they read as nothing and
// cannot be written.
//
// The Secret Service may hold a call on a prompt (a locked collection, or no default one yet)
// for as long as nobody answers it. So every call has a time limit: past it the call is
// cancelled, which also dismisses its prompt, and answers as a refusing store does. Calls may
// come from any thread; each waits on a main context of its own, never on the caller's loop.
class SecretKeychain final : public Keychain {
  public:
    // A prompt still open then is dismissed, and the caller keeps its secret for the session.
    static constexpr std::chrono::milliseconds defaultTimeLimit{10'000};

    explicit SecretKeychain(std::chrono::milliseconds timeLimit = defaultTimeLimit);

    // Whether a Secret Service answers on the session bus within the limit. Without one,
    // every read gives nothing and every write fails, so callers keep secrets for the session only.
    static bool available(std::chrono::milliseconds timeLimit = defaultTimeLimit);

    std::optional<Bytes> read(const std::string& service, const std::string& account) override;
    // Failed when the service cannot be reached, the call runs out of time or the service
    // answers with an error; a name that cannot name an item is a missing item.
    KeychainLookup lookup(const std::string& service, const std::string& account) override;
    bool write(const std::string& service, const std::string& account, ByteView data) override;
    void remove(const std::string& service, const std::string& account) override;
    void stop() override;

  private:
    // Drives the call on the calling thread, unless the keychain has stopped.
    void run(std::unique_ptr<SecretCall> call);

    const std::chrono::milliseconds timeLimit;
    std::mutex lock;
    bool stopped = false;
    std::set<SecretCall*> inFlight;
};

} // namespace quorin
