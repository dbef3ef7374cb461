#pragma once
// The app lock's policy: the two settings, when the lock engages, and how it is lifted. It
// reaches the covers only through `show` and `hide`, and the owner only through the prompt.
// Only a confirmed owner lifts the lock: a refused or cancelled confirmation, or none to be had
// (the authenticator gone), leaves the covers up. Main thread only.
#include "platform/Clock.hpp"
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/lock/LockSettings.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace quorin::lock {

// A refused settings change: its code and message reach the page as a bridge error.
struct LockError : std::runtime_error {
    LockError(std::string code, const std::string& message)
        : std::runtime_error(message), code(std::move(code)) {}
    std::string code;
};

class LockLogic {
  public:
    struct Deps {
        RunLoop& loop;
        const Clock& clock;
        // "lock.json" in the data folder.
        std::filesystem::path file;
        std::function<bool()> canPrompt;
        std::function<Task<bool>(std::string reason)> prompt;
        std::function<void()> show;
        std::function<void()> hide;
    };

    // Reads the file; with the lock on, it starts engaged.
    explicit LockLogic(Deps deps);
    ~LockLogic();
    LockLogic(const LockLogic&) = delete;
    LockLogic& operator=(const LockLogic&) = delete;

    // {"lock", "lockAfter", "method"}: the lock reads as on only while a confirmation can be
    // asked for; "method" is "touchID" then, else "none" (the page's own values).
    json::Json state() const;
    // The page's change, options as sent (absent or null keeps a value). Checks both first and
    // changes nothing when it throws; turning the lock on or off needs the owner.
    Task<json::Json> update(std::optional<json::Json> lock, std::optional<json::Json> lockAfter);

    // Engages at once when the lock is on: sleep, a switch to another user, the screen lock.
    void lockNow();
    // The application stopped being the active one.
    void noteAway();
    // It is active again: engages after an absence of lockAfter or longer, then asks.
    void noteBack();
    // Asks the owner, once however often it is called while the dialog is up; callers do not
    // wait for the answer.
    void unlock();

    bool locked() const { return engaged; }
    bool asking() const { return prompting; }
    const LockSettings& settings() const { return current; }

  private:
    Task<void> ask();

    Deps deps;
    LockSettings current;
    std::optional<ContinuousClock::time_point> awaySince;
    bool engaged = false;
    bool prompting = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin::lock
