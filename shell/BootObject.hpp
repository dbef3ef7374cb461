#pragma once
// The boot record a page starts with, and the boot object the bridge script hands the page:
// which host it runs in, which desktop features exist, and which place, mode, start route
// and server its window opens with.
#include "platform/Json.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quorin {

struct ShellServer;

struct Bootstrap {
    // "local", "account" or "unset".
    std::string mode = "unset";
    std::optional<std::string> place;
    // True for a view that runs hidden.
    bool background = false;
    // The route the page opens first; none for the default.
    std::optional<std::string> start;
    std::shared_ptr<const ShellServer> server;
};

// What every boot object says of the host.
struct BootFacts {
    std::string version = "0.0.0";
    std::string build;
    std::string deviceName;
    std::set<std::string> desktop;
    // The server as the page sees it; none until servers are built, and a server then
    // reads as null.
    std::function<json::Json(const ShellServer&)> describeServer;
};

// "version", "build", "debug" (false), "desktop" (sorted) and "shell" {"mode", "deviceName",
// "places" {"current", "background", "server"}, "start"}; absent values are null.
json::Json bootObject(const Bootstrap& bootstrap, const BootFacts& facts);

// Compact JSON with every "/" written as "\/"; none when a text is not valid UTF-8.
std::optional<std::string> bootJson(const json::Json& boot);

} // namespace quorin
