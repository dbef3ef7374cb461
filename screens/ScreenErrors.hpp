#pragma once
// The one sentence a screen shows for whatever an engine request ended in.
#include <exception>
#include <string>

namespace quorin::ScreenErrors {

// The engine's own message for an error it sent; a fixed sentence for everything else.
std::string message(const std::exception_ptr& error);

} // namespace quorin::ScreenErrors
