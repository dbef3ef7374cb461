/*
 * Items sit in one map keyed by service and account, under a single lock, and their bytes are
 * copied in and out, so callers never share storage with it.
 */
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
    // Creates the item or replaces its data.
    items[{service, account}] = Bytes(data.begin(), data.end());
    return true;
}

std::vector<std::string> MemoryKeychain::accounts(const std::string& service) {
    std::lock_guard guard(lock);
    std::vector<std::string> found;
    // Keys sort by service, then account, so the accounts come out sorted.
    for (const auto& [key, data] : items)
        if (key.first == service) found.push_back(key.second);
    return found;
}

void MemoryKeychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard guard(lock);
    // Removing an item that does not exist does nothing.
    items.erase({service, account});
}

} // namespace quorin
