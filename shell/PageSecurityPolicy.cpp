#include "shell/PageSecurityPolicy.hpp"

#include <algorithm>
#include <vector>

namespace quorin {

std::string pageSecurityPolicy(const PagePolicyInputs& inputs) {
    const bool account = inputs.mode == "account";
    std::vector<std::string> connect = {"'self'"};
    if (account) {
        connect.emplace_back(inputs.serviceOrigin);
        connect.insert(connect.end(), inputs.extraConnect.begin(), inputs.extraConnect.end());
        if (inputs.signIn) {
            connect.emplace_back("https:");
            connect.emplace_back("http:");
        }
    }
    std::vector<std::string> sources;
    for (auto& source : connect)
        if (std::ranges::find(sources, source) == sources.end()) sources.push_back(std::move(source));
    std::string connectSrc = "connect-src";
    for (const auto& source : sources)
        connectSrc += " " + source;

    const std::vector<std::string> directives = {
        "default-src 'self'",
        "script-src 'self' 'unsafe-inline'",
        "style-src 'self' 'unsafe-inline'",
        "img-src 'self' data: blob: https:",
        account ? "media-src 'self' blob: https:" : "media-src 'self' blob:",
        "font-src 'self'",
        connectSrc,
        "frame-src https:",
        "worker-src 'self' blob:",
        "object-src 'none'",
        "base-uri 'self'",
        "form-action 'self'",
    };
    std::string policy;
    for (const auto& directive : directives)
        policy += (policy.empty() ? "" : "; ") + directive;
    return policy;
}

} // namespace quorin
