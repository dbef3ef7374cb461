#pragma once
// The one wording of the engine's sync status: the indicator, a headline, a sentence of detail
// and whether retrying makes sense. Cards and the sidebars' sync rows both read it.
#include "design/SyncStatus.hpp"

#include "engine/contract/ContractTypes.hpp"

#include <string>

namespace quorin::SyncWords {

// Syncing carries "Syncing {have} of {total}" of the first downloading space, with the locale's
// digit grouping, when that space knows a total above 0.
SyncIndicator indicator(const contract::SyncStatusValue& status);
std::string headline(const contract::SyncStatusValue& status);
// Counts in plain digits.
std::string detail(const contract::SyncStatusValue& status);
bool canRetry(const contract::SyncStatusValue& status);

} // namespace quorin::SyncWords
