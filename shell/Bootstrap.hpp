#pragma once
// The role a web view is made for and the boot record its page starts with.
#include "shell/AppRequest.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quorin {

enum class ViewRole { main, runner, quickAdd, floating, menuNote };

struct Bootstrap {
    std::string mode; // "local", "account" or "unset"
    std::optional<std::string> place;
    bool background = false;
    std::optional<std::string> start;
    std::shared_ptr<const ShellServer> server;
};

} // namespace quorin
