#pragma once
// The cloud-mirror methods of the shell bridge: the options each reads on the main thread, and
// the work it then runs on the library queue.
#include "platform/Json.hpp"
#include "shell/ShellLibraryMethods.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace quorin {

class ShellCloud;

// Reads and checks the options of a mirror method and gives its work; an option error throws
// before any work exists. Nothing for a method that is not one of these.
std::optional<LibraryWork> mirrorWork(std::string_view method, const json::Json& options,
                                      std::shared_ptr<const ShellCloud> cloud);

} // namespace quorin
