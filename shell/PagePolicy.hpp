#pragma once
// What the content security policy of the application's HTML pages is made from. The policy
// itself belongs to the sign-in and servers layer; the app scheme is handed the function.
#include "shell/AppRequest.hpp"

#include <functional>
#include <string>
#include <vector>

namespace quorin {

struct PagePolicyInputs {
    std::string_view mode;
    std::string_view serviceOrigin;
    const std::vector<std::string>& extraConnect;
    const ShellServer* server;
    bool signIn;
};

using PagePolicy = std::function<std::string(const PagePolicyInputs&)>;

} // namespace quorin
