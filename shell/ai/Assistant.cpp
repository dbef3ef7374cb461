/*
 * Carries one request from its first check to its result, and also answers the key test and the
 * capability report. A request for the on-device model is handed over whole; any other becomes an
 * HTTP stream whose bytes are read as server-sent events, then as text deltas, each added to the
 * gathered answer and sent on. The provider, the key, the status and the answering address must
 * pass in that order before answer text is read. Exceptions are kept as pointers and turned into
 * results after their try block, so a broken or cancelled answer still returns the text it had.
 */
#include "shell/ai/Assistant.hpp"

#include "platform/HttpError.hpp"
#include "platform/ServerSentEvents.hpp"
#include "platform/Unicode.hpp"
#include "shell/ai/ProviderEvents.hpp"
#include "shell/ai/ProviderFailures.hpp"

#include <exception>
#include <optional>

namespace quorin::ai {
namespace {

using json::Json;

std::string couldNotReach(const std::string& name) {
    return "Vesk AI couldn't reach " + name + ". Check the connection.";
}

// A building, sending or reading failure, with the text gathered so far.
AiResult afterFailure(std::exception_ptr failure, const std::string& name, const std::string& key,
                      std::string text, const CancelToken& cancel) {
    // An AiError is sorted out before the token is looked at, so a request that cannot be built
    // reads as "invalid" even when it was cancelled too. Anything else falls through the empty
    // handler, where cancellation wins over "network": stopping a read also arrives here as an
    // exception.
    try {
        std::rethrow_exception(failure);
    } catch (const AiError& error) {
        return AiResult{std::move(text), "error", redactKeys(error.what(), key), "invalid"};
    } catch (...) {
    }
    if (cancel.isCancelled()) return AiResult{std::move(text), "cancelled", std::nullopt, std::nullopt};
    return AiResult{std::move(text), "error", couldNotReach(name), "network"};
}

// The start of an error answer: pieces until the end or past the limit. Not UTF-8 reads as "".
Task<std::string> errorBody(HttpStream& stream) {
    std::string body;
    // The size is tested before each read and a piece is added whole, so the body may pass the
    // limit by up to one piece: at 65,536 bytes one more is still read.
    while (body.size() <= errorBodyBytes) {
        auto piece = co_await stream.next();
        if (!piece) break;
        body += toString(*piece);
    }
    co_return unicode::isValidUtf8(body) ? body : std::string();
}

} // namespace

Task<AiResult> Assistant::generate(AiRequest request, ChunkSender send, CancelToken cancel) {
    if (request.provider == "on-device")
        return generateOnDevice(parts.onDevice, std::move(request), std::move(send), std::move(cancel));
    return generateWithProvider(std::move(request), std::move(send), std::move(cancel));
}

Task<AiResult> Assistant::generateWithProvider(AiRequest request, ChunkSender send, CancelToken cancel) {
    const auto provider = request.provider;
    const auto* info = providerInfo(provider);
    if (!info) co_return failedResult("Vesk AI can't use that provider.", "invalid");
    const auto& name = info->displayName;
    const auto key = parts.keys.read(info->keyName);
    if (!key) co_return failedResult("Add your " + name + " key in Settings > Vesk AI first.", "auth");
    const auto model = request.model.value_or(info->defaultModel);

    AnswerSoFar answer;
    std::exception_ptr failure;
    // Optional because the stream is opened inside the try block but read after it.
    std::optional<HttpStream> stream;
    try {
        auto http = buildProviderRequest(provider, request, *key, false, parts.endpoints, parts.limits);
        http.cancel = cancel;
        stream.emplace(co_await parts.http.open(std::move(http)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log.info({"A request to ", Log::Public(name), " did not go through."});
        co_return afterFailure(failure, name, *key, "", cancel);
    }

    const int status = stream->status();
    // This comes before the refusal branch, which would otherwise take a 302 for the provider's
    // own error. A 200 from an address that is not the provider's ends here too, before any of its
    // body is read.
    if ((status >= 300 && status <= 399) || !isProviderAddress(stream->url(), provider, parts.endpoints)) {
        log.info({Log::Public(name), " answered from elsewhere with ", Log::Public(status), "."});
        co_return failedResult(name + " answered from somewhere else; Vesk AI didn't follow.", "network");
    }
    if (status < 200 || status > 299) {
        std::string body;
        try {
            body = co_await errorBody(*stream);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) co_return afterFailure(failure, name, *key, "", cancel);
        log.info({Log::Public(name), " refused a request for ", Log::Public(model), " with ",
                  Log::Public(status), "."});
        const auto refused = providerFailure(provider, status, body, model);
        // The sentence is chosen with the provider's body at hand and may repeat parts of it, so
        // it passes through redactKeys() with the key that was sent.
        co_return AiResult{"", "error", redactKeys(refused.sentence, *key), refused.code};
    }

    ServerSentEventReader reader(
        {.maxEventBytes = maxEventBytes, .lineEnds = ServerSentEventReader::LineEnds::lineFeed});
    bool cancelled = false;
    // One piece can complete several events, so the token is checked before each. If it is
    // cancelled while the first of three is sent, the other two are dropped and the first one's
    // text stays in the answer. The return leaves only this batch; the flag is what ends the
    // reading loop.
    const auto take = [&](const std::vector<ServerSentEvent>& events) {
        for (const auto& event : events) {
            if (cancel.isCancelled()) {
                cancelled = true;
                return;
            }
            const auto delta = providerEventText(provider, event.name, event.data, answer);
            // Skipped only after the call above, because an event without text may still have set
            // the stop reason or error in the answer.
            if (delta.empty()) continue;
            answer.text += delta;
            send(delta);
        }
    };
    try {
        while (!cancelled) {
            // Throws into the handler below, and afterFailure() turns that into "cancelled" with
            // the text so far.
            cancel.throwIfCancelled();
            auto piece = co_await stream->next();
            if (!piece) break;
            take(reader.feed(*piece));
        }
        if (!cancelled) take(reader.finish());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!cancel.isCancelled()) log.info({"The answer from ", Log::Public(name), " broke off."});
        co_return afterFailure(failure, name, *key, std::move(answer.text), cancel);
    }
    if (cancelled) co_return AiResult{std::move(answer.text), "cancelled", std::nullopt, std::nullopt};
    // The stream ended without naming a reason. For Google that counts as a normal end; for the
    // others it means a cut: "Hel" with no closing event returns "Hel" with "error" and "network".
    if (!answer.stopReason) {
        if (provider == "google")
            answer.stopReason = "end";
        else
            co_return AiResult{std::move(answer.text), "error", "The answer from " + name + " was cut off.",
                               "network"};
    }
    std::optional<std::string> error;
    if (answer.error) error = redactKeys(*answer.error, *key);
    co_return AiResult{std::move(answer.text), *answer.stopReason, std::move(error), answer.errorCode};
}

// Sends one tiny request through the same builder as a real one and judges by the status alone:
// any 2xx passes, whatever the model wrote. The body serves only to choose the sentence for a
// refusal.
Task<Json> Assistant::testKey(std::string provider) {
    const auto* info = providerInfo(provider);
    if (!info) co_return Json{{"ok", false}, {"error", "Vesk AI can't use that provider."}};
    const auto& name = info->displayName;
    const auto key = parts.keys.read(info->keyName);
    if (!key) co_return Json{{"ok", false}, {"error", "Add your " + name + " key first."}};

    AiRequest probe;
    probe.provider = provider;
    probe.messages = {{"user", "Say OK."}};
    std::optional<HttpStream> stream;
    std::string body;
    std::exception_ptr failure;
    try {
        auto http = buildProviderRequest(provider, probe, *key, true, parts.endpoints, parts.limits);
        stream.emplace(co_await parts.http.open(std::move(http)));
        body = co_await errorBody(*stream);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_return Json{{"ok", false}, {"error", couldNotReach(name)}};
    const int status = stream->status();
    if (status >= 200 && status <= 299) co_return Json{{"ok", true}};
    log.info({"The key test of ", Log::Public(name), " was answered with ", Log::Public(status), "."});
    const auto refused = providerFailure(provider, status, body, info->defaultModel);
    co_return Json{{"ok", false}, {"error", redactKeys(refused.sentence, *key)}};
}

// Reports for each key name only whether a key is kept, never the key itself.
Json Assistant::capabilities() {
    const auto available = parts.onDevice.availability();
    Json keys = Json::object();
    for (const auto name : providerKeyNames)
        keys[std::string(name)] = parts.keys.read(std::string(name)).has_value();
    Json reply{
        {"onDevice", available.status == "available"}, {"onDeviceStatus", available.status}, {"keys", keys}};
    if (available.status == "available" && available.contextSize)
        reply["onDeviceContext"] = *available.contextSize;
    return reply;
}

} // namespace quorin::ai
