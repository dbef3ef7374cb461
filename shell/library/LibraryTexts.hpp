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
inline constexpr std::string_view journalRecordTooLarge = "A journal record is bytes, at most 16 MB.";
inline constexpr std::string_view truncateWholeNumber = "truncate takes a whole number.";

// Keys and envelopes
inline constexpr std::string_view invalidIterationCount = "Invalid iteration count.";
inline constexpr std::string_view couldNotStretch = "The passphrase couldn't be stretched.";
inline constexpr std::string_view unsupportedEncryption = "Unsupported library encryption.";
inline constexpr std::string_view wrappedKeyDamaged = "The wrapped key is damaged.";
inline constexpr std::string_view masterKeySize = "The master key must be 32 bytes.";
inline constexpr std::string_view notEncryptedFile = "Not an encrypted Quorin file.";
inline constexpr std::string_view unknownEnvelopeMode = "Unknown envelope mode.";
inline constexpr std::string_view fileIncomplete = "The file is incomplete.";
inline constexpr std::string_view integrityFailed =
    "The file failed its integrity check (damaged, incomplete, or a different key).";
inline constexpr std::string_view notEncryptedStream = "Not an encrypted Quorin stream.";
inline constexpr std::string_view invalidChunkSize = "Invalid chunk size.";
inline constexpr std::string_view nonceSize = "The nonce must be 12 bytes.";
inline constexpr std::string_view noncePrefixSize = "The nonce prefix must be 8 bytes.";
inline constexpr std::string_view rangeOutOfBounds = "Range out of bounds.";

// Manifest writing
inline constexpr std::string_view manifestCantWrite = "The library file couldn't be written.";

// Encrypted file system
inline constexpr std::string_view libraryKeySize = "The library key must be 32 bytes.";

} // namespace quorin::texts
