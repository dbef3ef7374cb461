#pragma once
// The three outside providers: their names, default models and key headers, where their
// interfaces live, and the HTTP request one assistant request becomes for each.
#include "platform/HttpClient.hpp"
#include "shell/ai/AiRequest.hpp"

#include <chrono>
#include <map>
#include <string>

namespace quorin::ai {

struct ProviderInfo {
    std::string displayName;
    std::string defaultModel;
    // The keychain account of its key.
    std::string keyName;
};

// The row of "openai", "anthropic" or "google"; nothing for any other name.
const ProviderInfo* providerInfo(const std::string& provider);

// Where one provider's interface answers: a scheme, a host and a port when it is not the
// scheme's own.
struct ProviderOrigin {
    std::string scheme = "https";
    std::string host;
    int port = -1;
};

// The origins keys are sent to. The program only ever uses the providers' own public hosts;
// another table can only be handed in by code that builds the host.
struct ProviderEndpoints {
    std::map<std::string, ProviderOrigin> origins;

    static ProviderEndpoints publicHosts();
    // The origin's text, "scheme://host[:port]"; empty for a provider without one.
    std::string origin(const std::string& provider) const;
};

// True when the address has exactly the provider's scheme, host and port, and no user name or
// password. With the public hosts: https, the API host, no port.
bool isProviderAddress(const std::string& url, const std::string& provider,
                       const ProviderEndpoints& endpoints);

struct ProviderLimits {
    // The longest wait for the answer's head and then between two pieces of it.
    std::chrono::milliseconds generationIdle{90'000};
    std::chrono::milliseconds probeIdle{30'000};
    // A streamed answer larger than this ends as a broken connection.
    std::size_t streamBytes = 16 * 1024 * 1024;
};

// The streaming request of a generation, or the minimal probe of the key test. Throws AiError
// with a sentence when the model name or the address is not one to send.
HttpRequest buildProviderRequest(const std::string& provider, const AiRequest& request,
                                 const std::string& key, bool probe, const ProviderEndpoints& endpoints,
                                 const ProviderLimits& limits = {});

} // namespace quorin::ai
