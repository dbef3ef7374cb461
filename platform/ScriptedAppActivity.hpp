#pragma once
// An application whose activity a test sets by hand; the notices go out on the test's thread.
#include "platform/AppActivity.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace quorin {

class ScriptedAppActivity final : public AppActivity {
  public:
    explicit ScriptedAppActivity(bool active = true);
    ScriptedAppActivity(const ScriptedAppActivity&) = delete;
    ScriptedAppActivity& operator=(const ScriptedAppActivity&) = delete;

    // A change of state notifies the matching handlers, in the order they subscribed; setting the
    // state the application already has notifies nobody.
    void setActive(bool active);
    std::size_t subscriberCount() const;

    bool isActive() const override;
    Subscription onDidBecomeActive(Handler handler) override;
    Subscription onDidResignActive(Handler handler) override;

  private:
    struct Subscribers {
        std::mutex mutex;
        std::uint64_t last = 0;
        std::map<std::uint64_t, std::pair<bool, Handler>> handlers;
    };

    Subscription subscribe(bool toActive, Handler handler);

    std::atomic<bool> active;
    // Shared with the tokens, so a token that outlives this object ends harmlessly.
    std::shared_ptr<Subscribers> subscribers = std::make_shared<Subscribers>();
};

} // namespace quorin
