#pragma once
// The content types a library file may be served as. Everything else goes out as opaque
// bytes, so that no served file can act as a page, a script or a picture with script in it.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view opaqueFileType = "application/octet-stream";

// A bare lower-case type: image/png, jpeg, gif, webp, avif, heic, heif, bmp or tiff; any
// audio/ or video/ subtype of lower-case letters, digits, ".", "+" and "-"; application/pdf,
// text/plain, text/csv, text/markdown or application/json.
bool isAllowedFileType(std::string_view type);

// The first candidate that names an allowed type once its parameters are dropped, it is
// trimmed of spaces and lower-cased; a candidate holding a control character is skipped.
// When none does, opaqueFileType.
std::string pickFileType(std::initializer_list<std::optional<std::string_view>> candidates);

} // namespace quorin
