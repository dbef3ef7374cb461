#include "shell/BridgeBodies.hpp"

#include "platform/Crypto.hpp"

#include <algorithm>

namespace quorin {

bool BridgeBodies::isValidId(std::string_view id) {
    return id.size() >= 8 && id.size() <= 64 && std::ranges::all_of(id, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

void BridgeBodies::Table::insert(std::string id, Bytes bytes) {
    take(id);
    while (bodies.size() > keptBeforeInsert) {
        bodies.erase(order.front());
        order.pop_front();
    }
    order.push_back(id);
    bodies.emplace(std::move(id), std::make_pair(std::move(bytes), std::prev(order.end())));
}

std::optional<Bytes> BridgeBodies::Table::take(std::string_view id) {
    auto found = bodies.find(id);
    if (found == bodies.end()) return std::nullopt;
    auto bytes = std::move(found->second.first);
    order.erase(found->second.second);
    bodies.erase(found);
    return bytes;
}

bool BridgeBodies::storeCallBody(std::string_view id, Bytes bytes) {
    if (!isValidId(id) || bytes.size() > maxCallBody) return false;
    std::lock_guard lock(mutex);
    calls.insert(std::string(id), std::move(bytes));
    return true;
}

std::optional<Bytes> BridgeBodies::takeCallBody(std::string_view id) {
    std::lock_guard lock(mutex);
    return calls.take(id);
}

std::string BridgeBodies::putReplyBody(Bytes bytes) {
    auto id = crypto::hex(crypto::randomBytes(16));
    std::lock_guard lock(mutex);
    replies.insert(id, std::move(bytes));
    return id;
}

std::optional<Bytes> BridgeBodies::takeReplyBody(std::string_view id) {
    std::lock_guard lock(mutex);
    return replies.take(id);
}

std::size_t BridgeBodies::callCount() const {
    std::lock_guard lock(mutex);
    return calls.bodies.size();
}

std::size_t BridgeBodies::replyCount() const {
    std::lock_guard lock(mutex);
    return replies.bodies.size();
}

} // namespace quorin
