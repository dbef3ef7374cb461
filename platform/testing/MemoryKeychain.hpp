#pragma once
// A keychain that lives only as long as the process: for tests, and for a session
// without a Secret Service.
#include "platform/Keychain.hpp"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace quorin {

class MemoryKeychain final : public Keychain {
  public:
    std::optional<Bytes> read(const std::string& service, const std::string& account) override;
    bool write(const std::string& service, const std::string& account, ByteView data) override;
    void remove(const std::string& service, const std::string& account) override;

    // The accounts of the service's items, in order.
    std::vector<std::string> accounts(const std::string& service);

  private:
    std::mutex lock;
    std::map<std::pair<std::string, std::string>, Bytes> items;
};

} // namespace quorin
