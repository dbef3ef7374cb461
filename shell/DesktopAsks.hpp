#pragma once
// Commands the host sends a page and waits on: each goes out as a "command" event with an id of
// its own, and the page answers it with the desktop method "commandDone". Whichever comes first,
// the answer or the timeout, ends the wait; the other then finds nothing. Main thread only.
#include "platform/Awaitables.hpp"
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/BridgeContext.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace quorin {

class DesktopAsks {
  public:
    explicit DesktopAsks(RunLoop& loop) : loop(loop) {}
    DesktopAsks(const DesktopAsks&) = delete;
    DesktopAsks& operator=(const DesktopAsks&) = delete;

    // Sends the command (its "id" replaced by the ask's own) to the page of `events` and answers
    // the page's "value" object, {"ok": true|false}, or the timeout object. Never fails.
    Task<json::Json> ask(json::Json command, BridgeEvents& events, std::chrono::duration<double> timeout);

    // The page's answer, options "id", "value" and "ok". Answers an unknown, answered or timed
    // out id like any other: with the empty object.
    json::Json commandDone(const json::Json& options);

    // The ids still waiting.
    std::size_t waiting() const { return pending->size(); }

  private:
    using Pending = std::map<std::string, ReplyOnce<json::Json>>;

    RunLoop& loop;
    // Held apart so that a timer outliving this object finds nothing to resume.
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
};

} // namespace quorin
