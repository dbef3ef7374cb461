#pragma once
// Engine rows as the design's card models, and as cards and rows word them: the time texts,
// the spoken description of a list row and the sync indicator, so that every list, home and picture says the
// same thing. Times are worded in the user's locale and time zone.
#include "screens/ScreenClock.hpp"

#include "design/FolderCardModel.hpp"
#include "design/NoteCardModel.hpp"
#include "design/NoteCover.hpp"
#include "design/SyncStatus.hpp"
#include "engine/contract/ContractTypes.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin::CardMapping {

using Instant = ScreenClock::Instant;

// A note row as its card; `starred` overrides the row's own mark when given.
NoteCardModel noteCard(const contract::NoteRow& row, std::optional<bool> starred, bool inTrash, Instant now);
// A folder with its first five preview notes and its ages.
FolderCardModel folderCard(const contract::FolderCard& card, std::optional<std::string> parentName,
                           Instant now);
// A folder of the tree: no times, no previews.
FolderCardModel folderCard(const contract::FolderNode& node);
// Art themes the design knows, stored pictures (only where `images`), one or two hex colours;
// anything else is plain.
NoteCover cover(const contract::CardCover& cover, bool images);
NoteFontType fontType(const contract::CardStyle& style);
std::vector<CardPreviewLine> previewLines(const std::optional<std::vector<contract::PreviewLine>>& lines);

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
