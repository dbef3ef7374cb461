/*
 * Chooses the space name, account name and unread count from values that may not be loaded yet,
 * with a fallback for each.
 */
#include "screens/WindowNames.hpp"

#include "screens/ThisDevice.hpp"

namespace quorin::WindowNames {

std::string spaceName(const std::optional<contract::SessionValue>& session) {
    if (!session) return "Quorin";
    if (session->mode == contract::SessionValue::Mode::local)
        return "On this " + std::string(ThisDevice::noun);
    for (const auto& space : session->spaces)
        if (space.id == session->space) return space.name;
    // Reached when no listed space has the session's space id.
    return "Personal";
}

std::string accountName(const std::optional<contract::SessionValue>& session) {
    if (!session) return {};
    return session->profile.name.empty() ? session->profile.email : session->profile.name;
}

std::int64_t unreadCount(const std::optional<contract::NotificationsValue>& notifications,
                         const std::optional<contract::PlacesValue>& places) {
    // A loaded list with 0 unread still ends the search here, so a higher count in the place's row
    // isn't used.
    if (notifications) return notifications->unread;
    if (!places || !places->current) return 0;
    for (const auto& row : places->places)
        if (row.id == *places->current) return row.unread;
    return 0;
}

} // namespace quorin::WindowNames
