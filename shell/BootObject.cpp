/*
 * Builds the record a page starts from in two steps. bootObject joins what belongs to one view
 * with the facts shared by the whole host, and bootJson turns the result into escaped text.
 */
#include "shell/BootObject.hpp"

#include <vector>

namespace quorin {

json::Json bootObject(const Bootstrap& bootstrap, const BootFacts& facts) {
    // std::set keeps the names in code-point order.
    const std::vector<std::string> desktop(facts.desktop.begin(), facts.desktop.end());
    json::Json server = nullptr;
    // Stays null unless there is both a server and a function to describe it; calling an empty
    // std::function would throw.
    if (bootstrap.server && facts.describeServer) server = facts.describeServer(*bootstrap.server);
    const json::Json places{{"current", bootstrap.place ? json::Json(*bootstrap.place) : json::Json(nullptr)},
                            {"background", bootstrap.background},
                            {"server", std::move(server)}};
    return {{"version", facts.version},
            {"build", facts.build},
            {"debug", false},
            {"desktop", desktop},
            {"shell",
             {{"mode", bootstrap.mode},
              {"deviceName", facts.deviceName},
              {"places", places},
              {"start", bootstrap.start ? json::Json(*bootstrap.start) : json::Json(nullptr)}}}};
}

std::optional<std::string> bootJson(const json::Json& boot) {
    std::string text;
    try {
        // dump() throws on a string that isn't valid UTF-8.
        text = boot.dump();
    } catch (const json::Json::exception&) {
        return std::nullopt;
    }
    // A solidus appears only inside strings in JSON text.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // "\/" reads back as "/", so the value is unchanged, while "</script>" becomes
        // "<\/script>" and can't end a script element early.
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace quorin
