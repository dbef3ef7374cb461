#pragma once
// The orientation tag of EXIF data (1 to 8: how the stored picture is turned or mirrored from
// upright), for files whose loader does not read it itself.
#include "platform/Bytes.hpp"

#include <optional>

namespace quorin {

// The tag of the first directory of a TIFF-structured EXIF block ("II" or "MM" first, an
// "Exif\0\0" header before it allowed); none when it is missing, malformed or out of range.
std::optional<int> exifOrientation(ByteView exif);
// The tag of a PNG file's "eXIf" chunk; none for a file without one, or no PNG.
std::optional<int> pngOrientation(ByteView file);

} // namespace quorin
