#pragma once
// The library and journal methods of the shell bridge: the options each reads on the main
// thread, and the work it then runs on the library queue.
#include "platform/Json.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace quorin {

class LibraryService;

using LibraryWork = std::function<json::Json(LibraryService&)>;

// Reads and checks the options of a library or journal method and gives its work; an option
// error throws before any work exists. Nothing for a method that is not one of these (the
// set-up and the move, which may ask for a folder first, are not).
std::optional<LibraryWork> libraryWork(std::string_view method, const json::Json& options);

// A result that is an object is the reply itself; any other value v gives {"value": v}.
json::Json wrapLibraryReply(json::Json result);

} // namespace quorin
