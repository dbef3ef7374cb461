#pragma once
// The import from Apple's Notes application. Linux has no Notes application, so the methods
// answer without it: access is "unavailable", a scan or a read fails with "unavailable" (a read
// checks its options first), and there are no settings to open. The page is not told of the
// feature.
#include "shell/DesktopMethods.hpp"

#include <string_view>

namespace quorin {

inline constexpr std::string_view notesAppMissing = "Apple Notes isn't on this computer.";
inline constexpr std::string_view readBetween = "Read between 1 and 100 notes at a time.";

void addAppleNotesMethods(DesktopMethods& methods);

} // namespace quorin
