#pragma once
// What the host configuration reads of a machine, made up inside a test's folder: home,
// working folder and user data folder all lie under it, with the switches given.
#include "shell/HostConfiguration.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace quorin::testing {

inline HostEnvironment testHostEnvironment(const std::filesystem::path& root,
                                           std::map<std::string, std::string> variables) {
    HostEnvironment env;
    env.variables = std::move(variables);
    env.home = root / "home";
    env.workingFolder = root;
    env.userDataFolder = root / "share";
    env.bundle = BundleInfo::built();
    return env;
}

} // namespace quorin::testing
