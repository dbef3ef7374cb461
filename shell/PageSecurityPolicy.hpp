#pragma once
// The "Content-Security-Policy" of the web application's HTML pages. The sign-in and servers
// layer owns it; until servers exist a page of an account place connects to the hosted
// service's origin alone.
#include "shell/PagePolicy.hpp"

#include <string>

namespace quorin {

std::string pageSecurityPolicy(const PagePolicyInputs& inputs);

} // namespace quorin
