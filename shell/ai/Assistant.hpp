#pragma once
// The assistant gateway: one generation streamed from a provider (or the on-device model)
// into an answer, the key test, and the capability report. Every provider request goes through
// the HTTP client it is given, to the provider's own origin only, and follows no redirect.
#include "platform/CancelToken.hpp"
#include "platform/HttpClient.hpp"
#include "platform/Json.hpp"
#include "platform/Log.hpp"
#include "platform/Task.hpp"
#include "shell/ai/AiRequest.hpp"
#include "shell/ai/OnDeviceModel.hpp"
#include "shell/ai/ProviderKeys.hpp"
#include "shell/ai/Providers.hpp"

#include <cstddef>
#include <string>

namespace quorin::ai {

// The most of an error answer read before its sentence is chosen.
inline constexpr std::size_t errorBodyBytes = 65536;
// The most bytes one streamed event may hold, its line included.
inline constexpr std::size_t maxEventBytes = 1024 * 1024;

class Assistant {
  public:
    struct Parts {
        HttpClient& http;
        ProviderKeys keys;
        OnDeviceModel& onDevice;
        ProviderEndpoints endpoints = ProviderEndpoints::publicHosts();
        ProviderLimits limits = {};
    };

    explicit Assistant(Parts parts) : parts(std::move(parts)) {}

    // Never fails: failures and cancellation travel in the result. send gets each new piece of
    // text as it arrives, in order, never an empty one.
    Task<AiResult> generate(AiRequest request, ChunkSender send, CancelToken cancel);
    // {"ok": true}, or {"ok": false, "error": sentence}.
    Task<json::Json> testKey(std::string provider);
    // {"onDevice", "onDeviceStatus", "keys", and "onDeviceContext" when available}.
    json::Json capabilities();

    const ProviderKeys& keys() const { return parts.keys; }

  private:
    Task<AiResult> generateWithProvider(AiRequest request, ChunkSender send, CancelToken cancel);

    Parts parts;
    Log log{"com.quorin.assistant", "gateway"};
};

} // namespace quorin::ai
