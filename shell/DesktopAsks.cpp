/*
 * Pairs each command sent to a page with the coroutine waiting for its answer, through a table
 * keyed by a random id. Asking files the reply, emits the command and starts a timer; the page's
 * answer or the timer then takes the entry out and resumes the asker.
 */
#include "shell/DesktopAsks.hpp"

#include "platform/Uuid.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/ShellOptions.hpp"

namespace quorin {
namespace {

const json::Json& timedOut() {
    static const json::Json answer{{"ok", false}, {"message", "Quorin didn't answer in time."}};
    return answer;
}

} // namespace

Task<json::Json> DesktopAsks::ask(json::Json command, std::shared_ptr<BridgeEvents> events,
                                  std::chrono::duration<double> timeout) {
    const auto id = Uuid::random().text();
    if (!command.is_object()) command = json::Json::object();
    command["id"] = id;
    const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    auto start = [this, &events, &id, &command, delay](ReplyOnce<json::Json> reply) {
        // Filed before the command goes out, so that even an answer given during the emit finds
        // its entry.
        pending->insert_or_assign(id, Waiting{std::move(reply), events});
        events->emit(std::string(desktopPlugin), "command", command);
        loop.postAfter(delay, [weak = std::weak_ptr<Pending>(pending), id] {
            const auto table = weak.lock();
            if (!table) return;
            const auto found = table->find(id);
            if (found == table->end()) return;
            // The entry is gone before the reply runs, so nothing the reply sets off can answer
            // the same id twice.
            const auto reply = std::move(found->second.reply);
            table->erase(found);
            reply(timedOut());
        });
    };
    co_return co_await awaitReply<json::Json>(loop, start);
}

json::Json DesktopAsks::commandDone(const json::Json& options, const BridgeEvents* from) {
    const auto empty = json::Json::object();
    const auto id = optionString(options, "id");
    if (!id || !from) return empty;
    const auto found = pending->find(*id);
    // A closed page locks to null, which cannot equal `from`, already known to be non-null.
    if (found == pending->end() || found->second.asked.lock().get() != from) return empty;
    const auto reply = std::move(found->second.reply);
    pending->erase(found);
    // A "value" object wins over "ok"; with neither, the answer is {"ok": true}.
    if (auto value = objectOption(options, "value"))
        reply(std::move(*value));
    else
        reply(json::Json{{"ok", optionBool(options, "ok").value_or(true)}});
    return empty;
}

} // namespace quorin
