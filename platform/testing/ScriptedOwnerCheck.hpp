#pragma once
// Owner confirmation for tests: each confirmation waits until the test answers it, so a test
// sees what is asked while the dialog would be up.
#include "platform/Awaitables.hpp"
#include "platform/OwnerCheck.hpp"
#include "platform/RunLoop.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin {

class ScriptedOwnerCheck final : public OwnerCheck {
  public:
    explicit ScriptedOwnerCheck(RunLoop& loop) : loop(loop) {}

    bool canPrompt() override { return available; }
    Task<bool> confirm(std::string reason) override {
        reasons.push_back(reason);
        auto wait = [this](ReplyOnce<bool> reply) { waiting.push_back(std::move(reply)); };
        co_return co_await awaitReply<bool>(loop, wait);
    }

    // Answers the oldest confirmation still waiting; false when none waits.
    bool answer(bool confirmed) {
        if (waiting.empty()) return false;
        auto reply = std::move(waiting.front());
        waiting.erase(waiting.begin());
        reply(confirmed);
        return true;
    }
    std::size_t waitingCount() const { return waiting.size(); }
    // Ends every confirmation without an answer, as a dialog whose agent went away: each fails.
    void dropWaiting() { waiting.clear(); }

    bool available = true;
    // Every reason asked with, in order.
    std::vector<std::string> reasons;

  private:
    RunLoop& loop;
    std::vector<ReplyOnce<bool>> waiting;
};

} // namespace quorin
