#pragma once
// Content rule lists compiled into the engine's store under an identifier that changes with
// the rules, reused while the rules stay the same (also on later runs), older versions cleared
// out; and the offline rules that keep every view off the network. Main thread only.
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WebEngine.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

inline constexpr std::string_view offlineRulesBase = "quorin-offline";
inline constexpr std::string_view offlineRules =
    R"([{"trigger":{"url-filter":"^https?://"},"action":{"type":"block"}},)"
    R"({"trigger":{"url-filter":"^wss?://"},"action":{"type":"block"}}])";

// The base, "-" and the first 8 bytes of the SHA-256 of the rules as 16 lower-case hex digits.
std::string contentRuleListIdentifier(std::string_view base, std::string_view rules);

// The identifiers, other than `current`, that are the base itself or begin with the base and "-".
std::vector<std::string> staleRuleLists(std::string_view base, std::string_view current,
                                        const std::vector<std::string>& identifiers);

// The list found under the rules' identifier, else the rules compiled there (none when they do
// not compile) with the stale lists of the base removed after. None without a store.
Task<std::shared_ptr<ContentRuleList>> compileContentRuleList(RunLoop& loop, std::string base,
                                                              std::string rules, ContentRuleStore* store);

} // namespace quorin
