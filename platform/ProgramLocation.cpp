/*
 * Follows the /proc/self/exe link to the program and goes two levels up for its prefix:
 * "/usr/bin/app" gives "/usr".
 */
#include "platform/ProgramLocation.hpp"

namespace quorin {

std::filesystem::path thisProgram() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program;
}

std::filesystem::path programPrefix() {
    const auto program = thisProgram();
    if (program.empty()) return {};
    return program.parent_path().parent_path();
}

} // namespace quorin
