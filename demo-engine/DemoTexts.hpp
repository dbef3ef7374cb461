/*
 * Holds constant text as views of string literals, which stay valid for the whole run, so callers
 * may keep a view without copying it. The seed takes its names and shared ids from here, so that a
 * row and the rows that refer to it cannot drift apart.
 */
#pragma once
// The demo engine's fixed texts: error messages, labels and the demo identity.
#include <string_view>

namespace quorin::demo::texts {

inline constexpr std::string_view unknownMessage = "Unknown message.";
// Ends in a space so that a name can be put straight after it.
inline constexpr std::string_view noViewNamed = "No view named ";
inline constexpr std::string_view noCommandNamed = "No command named ";
inline constexpr std::string_view folderIdRequired = "folderId must be a folder id or null.";
inline constexpr std::string_view folderGone = "That folder is gone.";
inline constexpr std::string_view folderIntoItself = "A folder can't move into itself or a folder inside it.";
inline constexpr std::string_view badViewArguments = "The arguments of the view ";

inline constexpr std::string_view wrongRecoveryKey =
    "That recovery key didn't unlock your notes. Check it and try again.";
// The 36 leaves out separators: 9 groups of 4 joined by hyphens make 44 characters.
inline constexpr std::string_view recoveryKeyFormat =
    "A recovery key has 36 letters and numbers in 9 groups of 4. Check it and try again.";
inline constexpr std::string_view wrongPassphrase =
    "That passphrase didn't unlock your notes. Check it and try again.";

inline constexpr std::string_view openingTitle = "Opening your sheaf\u2026";

// A fixed day, not the clock's. The due dates and overdue mark in the seed are written to fit it,
// so they change together.
inline constexpr std::string_view today = "2026-10-24";
inline constexpr std::string_view timeZone = "Asia/Dhaka";
inline constexpr std::string_view profileId = "u_demo";
inline constexpr std::string_view profileName = "Demo User";
inline constexpr std::string_view demoEmail = "demo@example.com";
inline constexpr std::string_view workEmail = "work@example.com";

// Chosen names of the demo data.
inline constexpr std::string_view firstCollaborator = "Maya";
inline constexpr std::string_view secondCollaborator = "Jonas";
inline constexpr std::string_view workCalendarId = "cal_work";
// Used both for the folder row and for the chip on the launch note; the recount needs the two to
// be equal.
inline constexpr std::string_view launchFolderId = "fld_launch";
inline constexpr std::string_view breadChore = "Feed the starter";

} // namespace quorin::demo::texts
