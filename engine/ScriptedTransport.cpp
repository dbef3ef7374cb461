/*
 * Answers engine requests in process: a call decodes the request, records it if asked, awaits the
 * responder and encodes an envelope with the request's id and either a value or an error. Batches
 * and lifecycle events go straight to the handlers, and are dropped when none is set.
 */
#include "engine/ScriptedTransport.hpp"

#include "engine/EngineFailure.hpp"
#include "engine/contract/Coding.hpp"

namespace quorin {

using contract::JSONValue;

ScriptedTransport::ScriptedTransport(Responder respond, Recording recording)
    : respond(std::make_shared<const Responder>(std::move(respond))), recording(recording) {}

Task<std::string> ScriptedTransport::call(std::string request) {
    auto decoded = contract::decode<JSONValue>(request);
    if (recording == Recording::on) requests.push_back(decoded);
    std::string id;
    // A request whose id is missing or not a string is still answered, with an empty id in the
    // reply.
    if (const auto* member = decoded["id"]) id = member->string().value_or("");

    // Nothing below touches the transport: it may be released while the responder runs.
    auto responder = respond;
    JSONValue::Object reply{{"kind", JSONValue("reply")}, {"id", JSONValue(std::move(id))}};
    try {
        // Both the responder's call and the wait are inside the try, so an engine failure thrown
        // at either point becomes an error reply.
        auto answer = (*responder)(std::move(decoded));
        auto value = co_await std::move(answer);
        reply.emplace("ok", JSONValue(true));
        reply.emplace("value", std::move(value));
    } catch (const EngineFailure& failure) {
        if (failure.kind() != EngineFailure::Case::engine) throw;
        reply.emplace("ok", JSONValue(false));
        reply.emplace("error", JSONValue::from(*failure.engineError()));
    }
    co_return contract::encode(JSONValue(std::move(reply)));
}

void ScriptedTransport::push(const JSONValue& batch) {
    std::string text;
    try {
        text = contract::encode(batch);
    } catch (const contract::EncodeError&) {
        return;
    }
    if (onBatch) onBatch(std::move(text));
}

void ScriptedTransport::pushJson(const std::string& json) {
    if (onBatch) onBatch(json);
}

void ScriptedTransport::simulate(PageLifecycle event) {
    if (onLifecycle) onLifecycle(event);
}

} // namespace quorin
