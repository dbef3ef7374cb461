#pragma once
// Views of the local library stay away from the hosted service: a content rule list blocks
// every request to its hosts, over HTTP and WebSocket, plain or secure. And the settings that
// keep hidden views that must go on working from being slowed down.
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WebEngine.hpp"
#include "shell/ViewRole.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

inline constexpr std::string_view localRulesName = "quorin-library";

// The text with a backslash before every character that has a meaning in a regular expression,
// so that it matches itself.
std::string escapedPattern(std::string_view text);

// The rule list's JSON: one blocking rule per pattern, sorted, each pattern once. The patterns
// are the two scheme prefixes, each followed by the product's web domain, any subdomain of it,
// any host under the backend's cloud and site domains and, when not empty, the service host in
// lower case; each host must be followed by a port or a path.
std::string localRulesJSON(std::string_view serviceHost);

// The list compiled into the engine's store under localRulesName; none without a store or
// when it does not compile.
Task<std::shared_ptr<ContentRuleList>> compileLocalRules(RunLoop& loop, std::string serviceHost,
                                                         ContentRuleStore* store);

// The local list's compilation begun ahead of the first view that needs it, while the rest of
// the program starts: it begins when made. `list` gives its result (or its error) for the same
// service host, waiting while it runs, and compiles anew for another host. Main thread only.
class LocalRulesAhead {
  public:
    LocalRulesAhead(RunLoop& loop, std::string serviceHost, ContentRuleStore* store);
    Task<std::shared_ptr<ContentRuleList>> list(std::string serviceHost);

  private:
    struct Compilation;
    static Task<void> run(RunLoop& loop, ContentRuleStore* store, std::shared_ptr<Compilation> compilation);

    RunLoop& loop;
    ContentRuleStore* store;
    std::shared_ptr<Compilation> begun;
};

// The rule lists a new view gets: the local list for views of the library, whatever their role,
// once it is compiled; nothing for any other view.
std::vector<std::shared_ptr<ContentRuleList>> ruleListsFor(const std::shared_ptr<ContentRuleList>& localRules,
                                                           const std::optional<std::string>& place,
                                                           ViewRole role);

// Runner and menu-note views keep their timers and process running at full rate while hidden.
void configureWebView(WebViewSetup& setup, const std::optional<std::string>& place, ViewRole role);

} // namespace quorin
