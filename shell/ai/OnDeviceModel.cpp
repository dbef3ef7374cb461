/*
 * Plays a request against an on-device model: the earlier messages become a transcript, the last
 * one the prompt, and each snapshot is reduced to its new tail before it is sent. Errors are
 * sorted into a sentence and an optional code, and the result is put together after the try block,
 * so it holds the last snapshot however the answer ended.
 */
#include "shell/ai/OnDeviceModel.hpp"

#include "platform/Uuid.hpp"

namespace quorin::ai {
namespace {

TranscriptEntry entry(TranscriptEntry::Kind kind, std::string text) {
    return {kind, Uuid::random().text(), Uuid::random().text(), std::move(text)};
}

} // namespace

std::unique_ptr<OnDeviceResponse> UnsupportedOnDeviceModel::respond(std::vector<TranscriptEntry>, std::string,
                                                                    OnDeviceOptions, CancelToken) {
    throw OnDeviceError(OnDeviceError::Kind::assetsUnavailable,
                        "There is no on-device model on this system.");
}

std::vector<TranscriptEntry> onDeviceTranscript(const AiRequest& request) {
    std::vector<TranscriptEntry> transcript;
    if (auto instructions = answerInstructions(request))
        transcript.push_back(entry(TranscriptEntry::Kind::instructions, std::move(*instructions)));
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list. Of three
    // messages, the first two become entries and the third is left for the prompt.
    for (std::size_t i = 0; i + 1 < request.messages.size(); ++i) {
        const auto& message = request.messages[i];
        transcript.push_back(
            entry(message.role == "user" ? TranscriptEntry::Kind::prompt : TranscriptEntry::Kind::response,
                  message.content));
    }
    return transcript;
}

OnDeviceFailure onDeviceFailure(const OnDeviceError& error) {
    using Kind = OnDeviceError::Kind;
    switch (error.kind()) {
    case Kind::contextWindowExceeded:
        return {"This is too long for Apple's on-device model.", "context"};
    case Kind::assetsUnavailable:
        return {"Apple's on-device model isn't ready on this device.", "unavailable"};
    case Kind::guardrailViolation:
    case Kind::refusal:
        return {"Apple's on-device model declined to answer this.", std::nullopt};
    case Kind::unsupportedLanguageOrLocale:
        return {"Apple's on-device model doesn't support this language.", std::nullopt};
    case Kind::rateLimited:
    case Kind::concurrentRequests:
        return {"Apple's on-device model is busy. Try again in a moment.", "rate"};
    case Kind::other:
        break;
    }
    // Reached only for Kind::other, whose own description is shown as it stands.
    return {error.what(), std::nullopt};
}

Task<AiResult> generateOnDevice(OnDeviceModel& model, AiRequest request, ChunkSender send,
                                CancelToken cancel) {
    const auto available = model.availability();
    if (available.status != "available")
        co_return failedResult("Apple's on-device model isn't available on this device (" + available.status +
                                   ").",
                               "unavailable");
    OnDeviceOptions options{request.temperature, request.maxTokens};
    std::string previous;
    std::optional<OnDeviceFailure> failure;
    bool cancelled = false;
    try {
        auto transcript = onDeviceTranscript(request);
        // Needs at least one message, since back() on an empty vector is undefined.
        auto prompt = request.messages.back().content;
        auto response = model.respond(std::move(transcript), std::move(prompt), options, cancel);
        while (!cancel.isCancelled()) {
            auto snapshot = co_await response->next();
            if (!snapshot) break;
            // After "Hel", the snapshot "Hello" sends "lo" and a repeated "Hello" sends nothing. A
            // snapshot that rewrites earlier text sends nothing either, yet becomes the new base
            // and the result's text, so the pieces sent need not add up to the final text.
            if (snapshot->starts_with(previous) && snapshot->size() > previous.size())
                send(snapshot->substr(previous.size()));
            previous = std::move(*snapshot);
        }
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (const OnDeviceError& error) {
        if (!cancel.isCancelled()) failure = onDeviceFailure(error);
    } catch (const std::exception& error) {
        if (!cancel.isCancelled()) failure = OnDeviceFailure{error.what(), std::nullopt};
    }
    if (failure) co_return AiResult{previous, "error", failure->sentence, failure->code};
    co_return AiResult{previous, cancelled || cancel.isCancelled() ? "cancelled" : "end", std::nullopt,
                       std::nullopt};
}

} // namespace quorin::ai
