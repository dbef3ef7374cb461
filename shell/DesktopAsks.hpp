#pragma once
// Commands the host sends a page and waits on: each goes out as a "command" event with an id of
// its own, and the page answers it with the desktop method "commandDone". Only the page that was
// asked may answer: another page that learns an id cannot answer in its place. Whichever comes
// first, the answer or the timeout, ends the wait; the other then finds nothing. Main thread only.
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
    Task<json::Json> ask(json::Json command, std::shared_ptr<BridgeEvents> events,
                         std::chrono::duration<double> timeout);

    // The answer, options "id", "value" and "ok", of the page whose event channel is `from`.
    // Answers an unknown, answered or timed out id, and an id asked of another page (which then
    // stays waiting), like any other: with the empty object.
    json::Json commandDone(const json::Json& options, const BridgeEvents* from);

    // The ids still waiting.
    std::size_t waiting() const { return pending->size(); }

  private:
    struct Waiting {
        ReplyOnce<json::Json> reply;
        // Held weakly: a page closed meanwhile can no longer answer, and no later page takes
        // its place.
        std::weak_ptr<BridgeEvents> asked;
    };
    using Pending = std::map<std::string, Waiting>;

    RunLoop& loop;
    // Held apart so that a timer outliving this object finds nothing to resume.
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
};

} // namespace quorin
