/*
 * Keeps the sentences shown to the user in one place as compile-time constants, so that the code
 * raising an error and the code showing it share the same wording. They are views of string
 * literals, valid for the whole run, and inline lets many source files include them with one
 * definition. An error that wants a std::string must copy explicitly, as setup does. Sizes and
 * limits inside a sentence are plain text: changing a limit in the code doesn't change them.
 */
#pragma once
// The library layer's own sentences, exactly as the user reads them.
#include <string_view>

namespace quorin::texts {

// Paths and file systems
inline constexpr std::string_view noSuchFile = "No such file.";
inline constexpr std::string_view keptChanging = "The file kept changing while it was read.";
inline constexpr std::string_view changedSinceRead = "Changed since read.";
inline constexpr std::string_view invalidLibraryPath = "Invalid library path.";
inline constexpr std::string_view outsideLibrary = "Outside the library.";
inline constexpr std::string_view linkNotFile = "A link, not a file.";
inline constexpr std::string_view nothingRead = "Nothing was read.";
inline constexpr std::string_view nothingWritten = "Nothing was written.";
inline constexpr std::string_view vanishedAfterWriting = "The file vanished after writing.";
inline constexpr std::string_view couldNotRead = "The file couldn't be read.";

// Manifest
inline constexpr std::string_view notALibrary = "Not a Quorin library.";
inline constexpr std::string_view missingFields = "The library file is missing fields.";

// Journal
inline constexpr std::string_view journalCantOpen = "The journal can't be opened.";
inline constexpr std::string_view journalCantWrite = "The journal couldn't be written.";
// Names two conditions in one sentence, the type and the size of a record. The 16 MB is written
// out here and has to be kept equal to the limit the journal applies.
inline constexpr std::string_view journalRecordTooLarge = "A journal record is bytes, at most 16 MB.";
inline constexpr std::string_view truncateWholeNumber = "truncate takes a whole number.";

// Keys and envelopes
inline constexpr std::string_view invalidIterationCount = "Invalid iteration count.";
inline constexpr std::string_view couldNotStretch = "The passphrase couldn't be stretched.";
inline constexpr std::string_view unsupportedEncryption = "Unsupported library encryption.";
inline constexpr std::string_view wrappedKeyDamaged = "The wrapped key is damaged.";
// 32 bytes are a 256-bit key.
inline constexpr std::string_view masterKeySize = "The master key must be 32 bytes.";
inline constexpr std::string_view notEncryptedFile = "Not an encrypted Quorin file.";
inline constexpr std::string_view unknownEnvelopeMode = "Unknown envelope mode.";
inline constexpr std::string_view fileIncomplete = "The file is incomplete.";
// Lists several causes because an integrity check can't tell them apart: one altered byte, a
// missing end and a different key all just fail to match.
inline constexpr std::string_view integrityFailed =
    "The file failed its integrity check (damaged, incomplete, or a different key).";
inline constexpr std::string_view notEncryptedStream = "Not an encrypted Quorin stream.";
inline constexpr std::string_view invalidChunkSize = "Invalid chunk size.";
inline constexpr std::string_view nonceSize = "The nonce must be 12 bytes.";
// Shorter than the full nonce of the sentence above: 8 of 12 bytes, which leaves 4 beside the
// prefix.
inline constexpr std::string_view noncePrefixSize = "The nonce prefix must be 8 bytes.";
inline constexpr std::string_view rangeOutOfBounds = "Range out of bounds.";

// Manifest writing
inline constexpr std::string_view manifestCantWrite = "The library file couldn't be written.";

// Encrypted file system
inline constexpr std::string_view libraryKeySize = "The library key must be 32 bytes.";

// Library service
inline constexpr std::string_view notSetUp = "No library has been set up on this device.";
// Speaks of the library already in use, while the next sentence speaks of a place the user names;
// the two aren't interchangeable.
inline constexpr std::string_view libraryUnreachable = "The library can't be reached right now.";
inline constexpr std::string_view placeUnreachable = "That place can't be reached right now.";
// iCloud Drive does not exist on Linux: the sentence says so instead of sending the user to its settings.
inline constexpr std::string_view iCloudSignedOut = "iCloud Drive isn't available on Linux.";
inline constexpr std::string_view noFolderChosen = "No folder was chosen.";
inline constexpr std::string_view cantKeepUsingFolder = "Quorin can't keep using that folder.";
inline constexpr std::string_view unknownLibraryKind = "Unknown library kind.";
// Raised by adoptOrCreateLibrary() when the write probe fails, before the manifest is looked at,
// so a folder that can't be written is refused even if it holds a library.
inline constexpr std::string_view cantWriteFolder = "Quorin can't write to that folder.";
// Raised once the ten seconds of waiting for a manifest have passed. Trying again makes sense
// because nothing was written and the download may have gone on.
inline constexpr std::string_view placeStillDownloading =
    "The library in that place is still downloading. Try again in a moment.";
// Raised when a new manifest couldn't be placed because a file was in the way, and no id could be
// read from that file either.
inline constexpr std::string_view libraryFileNotReadableYet =
    "The library file in that folder can't be read yet.";
// Covers two refusals of useCloudLibrary(): a kind other than "dropbox" or "gdrive", and a library
// id of the wrong form.
inline constexpr std::string_view notACloudLibrary = "Not a cloud library.";
inline constexpr std::string_view libraryLocked = "The library is encrypted: enter its passphrase.";
inline constexpr std::string_view libraryFileCantBeRemoved = "The library file can't be removed.";
inline constexpr std::string_view libraryFileUnreadable = "The library file can't be read right now.";
inline constexpr std::string_view libraryFileKeptChanging = "The library file kept changing; try again.";
// The range starts at 1, so an empty passphrase is refused; it isn't the same as the absent one
// that setPassphrase() can be given.
inline constexpr std::string_view passphraseLength = "A passphrase is 1 to 1024 characters.";
inline constexpr std::string_view passphraseIsText = "A passphrase is text.";
inline constexpr std::string_view notAProvider = "Not a provider.";
inline constexpr std::string_view moveNotBuilt = "Moving a library isn't in this build yet.";
inline constexpr std::string_view encryptionJobNotBuilt =
    "Rewriting the library's files isn't in this build yet.";

// Library descriptions
inline constexpr std::string_view aFolderYouChose = "A folder you chose";
// The escape is a single angle mark that takes three bytes in UTF-8, so size() gives 23 for these
// 21 characters. Don't use it as a display width.
inline constexpr std::string_view iCloudDriveQuorin = "iCloud Drive \u203A Quorin";
// Display names only. The stored record uses the separate literals "dropbox" and "gdrive", so
// rewording these two touches no saved choice.
inline constexpr std::string_view dropboxName = "Dropbox";
inline constexpr std::string_view googleDriveName = "Google Drive";

} // namespace quorin::texts
