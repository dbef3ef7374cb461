#pragma once
// A web sign-in the test completes: each flow waits until the test answers it with a callback
// address or with nothing.
#include "platform/Awaitables.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WebAuthSession.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class ScriptedWebAuthSession final : public WebAuthSession {
  public:
    explicit ScriptedWebAuthSession(RunLoop& loop) : loop(loop) {}

    Task<std::optional<std::string>> start(WebAuthRequest request, CancelToken cancel) override;

    // The requests of the flows still waiting, oldest first; cancelled ones are left out.
    std::vector<WebAuthRequest> waiting() const;
    // Ends the oldest waiting flow; false when none waits.
    bool answer(std::optional<std::string> callback);
    std::size_t flowsStarted() const { return started; }

  private:
    struct Flow {
        WebAuthRequest request;
        CancelToken cancel;
        ReplyOnce<std::optional<std::string>> reply;
    };

    void dropCancelled();

    RunLoop& loop;
    std::vector<Flow> flows;
    std::size_t started = 0;
};

} // namespace quorin
