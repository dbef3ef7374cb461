#pragma once
// Engine rows as cards and rows word them: the time texts, the spoken description of a list
// row and the sync indicator, so that every list, home and picture says the same thing.
// Times are worded in the user's locale and time zone.
#include "screens/ScreenClock.hpp"

#include "design/SyncIndicator.hpp"
#include "engine/contract/ContractTypes.hpp"

#include <string>

namespace quorin::CardMapping {

using Instant = ScreenClock::Instant;

// "Created " and the age of the note.
std::string cardCreatedText(const contract::NoteRow& row, Instant now);
// The age of the last edit; in the trash, "Deleted " and the age of the deletion (of the last
// edit when the row has no deletion time).
std::string cardTimeText(const contract::NoteRow& row, bool inTrash, Instant now);
// As cardTimeText, with the age capitalised outside the trash: row subtitles.
std::string timeText(const contract::NoteRow& row, bool inTrash, Instant now);
// Title, folder, time, bookmark and sync state, joined by ", "; the time against the screens'
// clock.
std::string rowAccessibility(const contract::NoteRow& row, bool inTrash, bool starred);
SyncIndicator sync(const contract::SyncStatusValue& status);

} // namespace quorin::CardMapping
