#pragma once
// The names and counts a main window shows for its place: the space, the account and the unread
// notifications, with their fallbacks while the values are not loaded.
#include "engine/contract/ContractTypes.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quorin::WindowNames {

// "Quorin" before the session is known; a local library is "On this computer".
std::string spaceName(const std::optional<contract::SessionValue>& session);
// The profile's name, else its e-mail address; empty before the session is known.
std::string accountName(const std::optional<contract::SessionValue>& session);
// The loaded notifications list wins; before it, the current place's row.
std::int64_t unreadCount(const std::optional<contract::NotificationsValue>& notifications,
                         const std::optional<contract::PlacesValue>& places);

} // namespace quorin::WindowNames
