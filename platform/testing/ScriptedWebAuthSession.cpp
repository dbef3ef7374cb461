/*
 * Parks each sign-in as a flow holding its reply, which answer completes oldest first; a cancelled
 * start ends with no callback address.
 */
#include "platform/testing/ScriptedWebAuthSession.hpp"

#include <algorithm>

namespace quorin {

Task<std::optional<std::string>> ScriptedWebAuthSession::start(WebAuthRequest request, CancelToken cancel) {
    ++started;
    // request lives in the coroutine's frame, so the reference stays good while start is
    // suspended.
    auto wait = [this, &request, cancel](ReplyOnce<std::optional<std::string>> reply) {
        flows.push_back(Flow{std::move(request), cancel, std::move(reply)});
    };
    try {
        co_return co_await awaitReply<std::optional<std::string>>(loop, wait, cancel);
    } catch (const Cancelled&) {
        co_return std::nullopt;
    }
}

void ScriptedWebAuthSession::dropCancelled() {
    std::erase_if(flows, [](const Flow& flow) { return flow.cancel.isCancelled(); });
}

std::vector<WebAuthRequest> ScriptedWebAuthSession::waiting() const {
    std::vector<WebAuthRequest> requests;
    for (const auto& flow : flows)
        if (!flow.cancel.isCancelled()) requests.push_back(flow.request);
    return requests;
}

bool ScriptedWebAuthSession::answer(std::optional<std::string> callback) {
    // Cancelled flows stay listed until here; without this step the answer could go to one of them
    // instead of the oldest live flow.
    dropCancelled();
    if (flows.empty()) return false;
    auto flow = std::move(flows.front());
    flows.erase(flows.begin());
    flow.reply(std::move(callback));
    return true;
}

} // namespace quorin
