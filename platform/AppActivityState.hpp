#pragma once
// The application's activity as its owner sets it: the program's windows report into it, a test
// sets it by hand. The notices go out on the thread that sets it.
#include "platform/AppActivity.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace quorin {

class AppActivityState final : public AppActivity {
  public:
    explicit AppActivityState(bool active = true);
    AppActivityState(const AppActivityState&) = delete;
    AppActivityState& operator=(const AppActivityState&) = delete;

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
