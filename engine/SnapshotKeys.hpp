#pragma once
// Which launch-snapshot keys may be kept on disk. Only the views the windows show at launch
// are listed: the session, home and its statistics and preferences, the folder tree, places,
// notes lists, task counts, the sidebar layout, account details and notifications. Vault,
// end-to-end encryption, security settings and assistant ("ai.") views are never kept,
// whatever key a caller gives them.
#include <string_view>

namespace quorin {

bool isSnapshotKeyAllowed(std::string_view key);

} // namespace quorin
