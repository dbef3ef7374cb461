#pragma once
// The system's own on-device language model, behind an interface: this build's model is one
// the desktop does not have, and tests play a scripted one. The generation over it turns the
// model's snapshots (each the whole answer so far) into the new pieces the page appends.
#include "platform/CancelToken.hpp"
#include "platform/Task.hpp"
#include "shell/ai/AiRequest.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorin::ai {

struct OnDeviceAvailability {
    // "available", "notSupported", "notEnabled", "notReady" or "unknown".
    std::string status;
    // Tokens, only when available.
    std::optional<int> contextSize;
};

struct TranscriptEntry {
    enum class Kind { instructions, prompt, response };
    Kind kind;
    std::string id;
    std::string segmentId;
    std::string text;
};

struct OnDeviceOptions {
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;
};

// A failure of the model while it answers.
class OnDeviceError : public std::runtime_error {
  public:
    enum class Kind {
        contextWindowExceeded,
        assetsUnavailable,
        guardrailViolation,
        refusal,
        unsupportedLanguageOrLocale,
        rateLimited,
        concurrentRequests,
        // Anything else: the message is the description shown.
        other,
    };
    OnDeviceError(Kind kind, const std::string& description)
        : std::runtime_error(description), errorKind(kind) {}
    Kind kind() const { return errorKind; }

  private:
    Kind errorKind;
};

// One answer as it streams: each snapshot is the whole answer so far.
class OnDeviceResponse {
  public:
    virtual ~OnDeviceResponse() = default;
    // The next snapshot, or nothing at the end; fails with OnDeviceError or Cancelled.
    virtual Task<std::optional<std::string>> next() = 0;
};

class OnDeviceModel {
  public:
    virtual ~OnDeviceModel() = default;
    virtual OnDeviceAvailability availability() = 0;
    // Answers the prompt after the transcript.
    virtual std::unique_ptr<OnDeviceResponse> respond(std::vector<TranscriptEntry> transcript,
                                                      std::string prompt, OnDeviceOptions options,
                                                      CancelToken cancel) = 0;
};

// The desktop offers no on-device model: always "notSupported".
class UnsupportedOnDeviceModel final : public OnDeviceModel {
  public:
    OnDeviceAvailability availability() override { return {"notSupported", std::nullopt}; }
    std::unique_ptr<OnDeviceResponse> respond(std::vector<TranscriptEntry>, std::string, OnDeviceOptions,
                                              CancelToken) override;
};

// The transcript of every message but the last, after the instructions; fresh ids throughout.
std::vector<TranscriptEntry> onDeviceTranscript(const AiRequest& request);

struct OnDeviceFailure {
    std::string sentence;
    std::optional<std::string> code;
};
OnDeviceFailure onDeviceFailure(const OnDeviceError& error);

using ChunkSender = std::function<void(const std::string& text)>;

// Never fails: failures and cancellation travel in the result.
Task<AiResult> generateOnDevice(OnDeviceModel& model, AiRequest request, ChunkSender send,
                                CancelToken cancel);

} // namespace quorin::ai
