/*
 * Keeps call bodies and reply bodies in two separate tables under one mutex. The public methods
 * that touch a table take the lock; Table's own methods don't, and rely on their caller holding
 * it. Each map entry carries the iterator of its id in the age list, so a body can be taken from
 * the middle without a search, and the map, the list and the byte total must change together.
 */
#include "shell/BridgeBodies.hpp"

#include "platform/Crypto.hpp"
#include "platform/Uuid.hpp"

#include <algorithm>

namespace quorin {

bool BridgeBodies::isValidId(std::string_view id) {
    return id.size() >= 8 && id.size() <= 64 && std::ranges::all_of(id, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

void BridgeBodies::Table::insert(std::string id, Bytes body, std::size_t tableBytes) {
    // Removing an earlier body under this id first keeps its size from being counted twice and its
    // id from being listed twice.
    take(id);
    // Leaves at most 32 bodies, so the new one makes 33.
    while (bodies.size() > keptBeforeInsert)
        dropOldest();
    // With a limit of 100 and bodies of 60 and 30 held, a new one of 50 drops the 60 and ends at
    // 80. Stopping at an empty table lets an oversized body in alone.
    while (!bodies.empty() && bytes + body.size() > tableBytes)
        dropOldest();
    bytes += body.size();
    // The id is copied here before the next line moves it into the map.
    order.push_back(id);
    bodies.emplace(std::move(id), std::make_pair(std::move(body), std::prev(order.end())));
}

std::optional<Bytes> BridgeBodies::Table::take(std::string_view id) {
    auto found = bodies.find(id);
    if (found == bodies.end()) return std::nullopt;
    auto body = std::move(found->second.first);
    bytes -= body.size();
    order.erase(found->second.second);
    bodies.erase(found);
    return body;
}

// The table must not be empty, since front() on an empty list is undefined.
void BridgeBodies::Table::dropOldest() {
    auto oldest = bodies.find(order.front());
    bytes -= oldest->second.first.size();
    bodies.erase(oldest);
    order.pop_front();
}

bool BridgeBodies::storeCallBody(std::string_view id, Bytes bytes) {
    if (!isValidId(id) || bytes.size() > maxCallBody) return false;
    std::lock_guard lock(mutex);
    calls.insert(std::string(id), std::move(bytes), tableBytes);
    return true;
}

std::optional<Bytes> BridgeBodies::takeCallBody(std::string_view id) {
    std::lock_guard lock(mutex);
    return calls.take(id);
}

std::string BridgeBodies::putReplyBody(Bytes bytes) {
    // The id is made before locking, and its form passes isValidId, so the page can fetch the
    // reply through bodiesResponse.
    auto id = crypto::hex(Uuid::random().bytes());
    std::lock_guard lock(mutex);
    replies.insert(id, std::move(bytes), tableBytes);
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

std::size_t BridgeBodies::callBytes() const {
    std::lock_guard lock(mutex);
    return calls.bytes;
}

std::size_t BridgeBodies::replyBytes() const {
    std::lock_guard lock(mutex);
    return replies.bytes;
}

} // namespace quorin
