#pragma once
// The "Content-Security-Policy" of the web application's HTML pages, as the app scheme asks for
// it: the server rules make it from the request's inputs.
#include "shell/PagePolicy.hpp"

#include <string>

namespace quorin {

std::string pageSecurityPolicy(const PagePolicyInputs& inputs);

} // namespace quorin
