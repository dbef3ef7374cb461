#pragma once
// Where the running program is: its own file, and the folder its "bin"-like folder sits in,
// which holds "share/quorin" and "lib/quorin" both in the build tree and once installed.
#include <filesystem>

namespace quorin {

// Empty when the system doesn't say.
std::filesystem::path thisProgram();
std::filesystem::path programPrefix();

} // namespace quorin
