#pragma once
// Secret byte strings kept under a service name and an account.
#include "platform/Bytes.hpp"

#include <optional>
#include <string>

namespace quorin {

// What a lookup found: the item's bytes, nothing when the item is missing, or a failure.
struct KeychainLookup {
    std::optional<Bytes> data;
    // The store could not be asked, or refused to answer: whether the item exists is unknown.
    bool failed = false;
};

class Keychain {
  public:
    virtual ~Keychain() = default;

    // The item's bytes, or nothing when it is missing or the store refuses.
    virtual std::optional<Bytes> read(const std::string& service, const std::string& account) = 0;
    // Tells a missing item from a store that cannot answer; a store that never fails need not
    // override it.
    virtual KeychainLookup lookup(const std::string& service, const std::string& account) {
        return {read(service, account)};
    }
    // Adds the item or replaces its bytes in place; false when the store refuses.
    virtual bool write(const std::string& service, const std::string& account, ByteView data) = 0;
    // Removing a missing item is no failure; a refused removal is ignored.
    virtual void remove(const std::string& service, const std::string& account) = 0;
    // Answers every call that waits on the store as refused and refuses later calls at once.
    // Called first on quit, so that no queue that quitting drains waits on a prompt. A store
    // that never waits ignores it.
    virtual void stop() {}
};

} // namespace quorin
