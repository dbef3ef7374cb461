/*
 * Answers the page's bridge calls: each takes its options apart, hands them to the shared
 * assistant and wraps the outcome as JSON. A generation is also entered in the page's task table
 * before it starts and taken out once it ends, so a cancel call arriving in between finds its
 * token. Text leaves as events along the way, and the reply carries the final result.
 */
#include "shell/ai/AssistantMethods.hpp"

#include "platform/Unicode.hpp"
#include "shell/ShellOptions.hpp"

namespace quorin::shellMethods {
namespace {

using json::Json;

constexpr std::size_t maxIdCharacters = 64;

// An absent option reads as "", so the callee decides what an empty name or value means.
std::string stringOption(const ShellCall& call, std::string_view key) {
    return optionString(call.options, key).value_or("");
}

// The generation's table of the calling page; a router always hands one over.
ai::AiTasks& tasksOf(const ShellCall& call) {
    if (!call.aiTasks) throw shellMethodNotInThisBuild(call.method);
    return *call.aiTasks;
}

} // namespace

Task<Json> secretsHas(ShellCall call, std::shared_ptr<ai::Assistant> assistant) {
    co_return Json{{"value", assistant->keys().read(stringOption(call, "name")).has_value()}};
}

Task<Json> secretsSet(ShellCall call, std::shared_ptr<ai::Assistant> assistant) {
    assistant->keys().store(stringOption(call, "name"), stringOption(call, "value"));
    co_return Json::object();
}

Task<Json> secretsDelete(ShellCall call, std::shared_ptr<ai::Assistant> assistant) {
    assistant->keys().remove(stringOption(call, "name"));
    co_return Json::object();
}

Task<Json> secretsReveal(ShellCall call, std::shared_ptr<ai::Assistant> assistant) {
    const auto key = assistant->keys().read(stringOption(call, "name"));
    co_return Json{{"value", key ? Json(*key) : Json(nullptr)}};
}

Task<Json> aiCapabilities(ShellCall, std::shared_ptr<ai::Assistant> assistant) {
    co_return assistant->capabilities();
}

Task<Json> aiGenerate(ShellCall call, std::shared_ptr<ai::Assistant> assistant) {
    auto& tasks = tasksOf(call);
    const auto id = optionString(call.options, "id");
    const auto req = call.options.find("req");
    const auto idCharacters = id ? unicode::graphemeCount(*id) : std::nullopt;
    // The id is measured in graphemes, not bytes: 64 pass, 65 do not. A malformed call throws,
    // whereas a request object that breaks a rule gets an ordinary "invalid" result below.
    if (!idCharacters || *idCharacters > maxIdCharacters || req == call.options.end() || !req->is_object())
        throw BridgeError("invalid_argument", "Not a request Vesk AI can send.");
    auto parsed = ai::parseAiRequest(*req);
    if (const auto* refused = std::get_if<std::string>(&parsed))
        co_return ai::aiResultReply(ai::failedResult(*refused, "invalid"));

    CancelToken cancel;
    // The table and the generation each get the token, which is how aiCancel() reaches a running
    // answer.
    const auto mark = tasks.add(*id, cancel);
    ai::ChunkSender send = [events = call.bridge.events, id = *id](const std::string& text) {
        if (events) events->emit("QuorinShell", "aiChunk", Json{{"id", id}, {"text", text}});
    };
    auto generation =
        assistant->generate(std::move(std::get<ai::AiRequest>(parsed)), std::move(send), cancel);
    std::exception_ptr failure;
    ai::AiResult result;
    try {
        result = co_await std::move(generation);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs before a failure is rethrown, or the id would stay listed as running. The mark protects
    // a successor: if this entry had mark 1 and the same id was added again with mark 2, nothing
    // is removed.
    tasks.remove(*id, mark);
    if (failure) std::rethrow_exception(failure);
    co_return ai::aiResultReply(result);
}

Task<Json> aiCancel(ShellCall call, std::shared_ptr<ai::Assistant>) {
    tasksOf(call).cancel(stringOption(call, "id"));
    co_return Json::object();
}

Task<Json> aiTestKey(ShellCall call, std::shared_ptr<ai::Assistant> assistant) {
    auto provider = stringOption(call, "provider");
    co_return co_await assistant->testKey(std::move(provider));
}

} // namespace quorin::shellMethods
