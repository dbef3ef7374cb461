#pragma once
// The one app lock of the program: its policy, made on first use from "lock.json" in the data
// folder, the session and activity signals that engage it, and the covers it puts up and takes
// down. Main thread only.
#include "platform/AppActivity.hpp"
#include "platform/Clock.hpp"
#include "platform/Defaults.hpp"
#include "platform/OwnerCheck.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SessionEvents.hpp"
#include "platform/Subscription.hpp"
#include "shell/lock/LockLogic.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorin::lock {

// The toolkit's side of the covers.
class LockCovers {
  public:
    virtual ~LockCovers() = default;
    // Covers every main and floating window not covered yet, and brings every cover to the front.
    virtual void putUp() = 0;
    // Takes every cover down and gives each window's keyboard back.
    virtual void takeDown() = 0;
};

class AppLock {
  public:
    struct Parts {
        RunLoop& loop;
        const Clock& clock;
        std::filesystem::path file;
        // Where an earlier build kept the settings.
        Defaults& defaults;
        OwnerCheck& owner;
        SessionEvents& session;
        AppActivity& activity;
    };

    explicit AppLock(Parts parts);
    AppLock(const AppLock&) = delete;
    AppLock& operator=(const AppLock&) = delete;

    // Once, at start-up: makes the policy and follows the session and the application's activity.
    void start();
    // Who puts the covers up; unset, nothing is covered.
    void useCovers(LockCovers* covers);

    // The page's "lockGet" and "lockSet"; a refused change fails with a BridgeError of the same
    // code and message.
    json::Json lockState();
    Task<json::Json> setLock(std::optional<json::Json> lock, std::optional<json::Json> lockAfter);

    // The covers are wanted: windows opened now are covered, and the menus refuse the pages.
    bool coversUp() const { return up; }
    // A cover's unlock button, or Return or Space on a cover.
    void unlock();
    // Told after the covers went up or came down.
    std::vector<std::function<void()>> coversChanged;

    LockLogic& logic();

  private:
    void show();
    void hide();

    Parts parts;
    std::unique_ptr<LockLogic> policy;
    LockCovers* covers = nullptr;
    bool up = false;
    Subscription sessionEvents;
    Subscription resigned;
    Subscription became;
};

} // namespace quorin::lock
