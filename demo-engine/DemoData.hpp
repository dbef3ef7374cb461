#pragma once
// The demo engine's world in memory: the library it shows and the states of its screens.
#include "engine/contract/ContractTypes.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorin::demo {

struct DemoData {
    std::string place = "acct:demo";
    std::vector<contract::NoteRow> notes;
    std::vector<contract::NotificationRow> notificationRows;
    std::vector<contract::TaskRow> taskRows;
    // Flat, in tree order; each node names its parent.
    std::vector<contract::FolderNode> folders;
    std::vector<contract::TagRow> tags;
    std::string space = "personal";
    std::optional<std::string> avatarUrl;
    std::optional<std::string> logoUrl;
    contract::SyncState syncState = contract::SyncState::saved;
    contract::VaultState vaultState = contract::VaultState::none;
    contract::E2eeLockState e2eeLock = contract::E2eeLockState::unlocked;
    contract::E2eeApprovalState approval = contract::E2eeApprovalState::idle;
    std::optional<std::string> approvalCode;
    std::int64_t pending = 0;
    bool online = true;
    bool ready = true;
    std::optional<std::string> shownNote;
    contract::JSONValue sidebarLayout;
    std::optional<contract::HomeLayout> homeLayout;
    std::optional<std::string> pinnedNote;
    std::vector<contract::CalendarEvent> events;
    // Ids minted by commands count up from here.
    std::int64_t nextId = 100;
};

} // namespace quorin::demo
