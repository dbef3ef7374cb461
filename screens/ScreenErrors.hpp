#pragma once
// The one sentence a screen, or a main window's toast, shows for whatever an engine request
// ended in. The two sets differ on purpose: windows keep the failures' own sentences.
#include <exception>
#include <string>

namespace quorin::ScreenErrors {

// The engine's own message for an error it sent (the general sentence when it is blank); a
// fixed sentence for everything else.
std::string message(const std::exception_ptr& error);

// A window's sentence: "That isn't available in this version yet." for the codes
// "unknown_command" and "unknown_view", the failure's own message for other engine failures,
// "Something went wrong. Try again." for anything else.
std::string frameMessage(const std::exception_ptr& error);

} // namespace quorin::ScreenErrors
