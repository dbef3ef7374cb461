#include "platform/testing/MemoryKeychain.hpp"

namespace quorin {

std::optional<Bytes> MemoryKeychain::read(const std::string& service, const std::string& account) {
    std::lock_guard guard(lock);
    auto found = items.find({service, account});
    if (found == items.end()) return std::nullopt;
    return found->second;
}

bool MemoryKeychain::write(const std::string& service, const std::string& account, ByteView data) {
    std::lock_guard guard(lock);
    items[{service, account}] = Bytes(data.begin(), data.end());
    return true;
}

void MemoryKeychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard guard(lock);
    items.erase({service, account});
}

} // namespace quorin
