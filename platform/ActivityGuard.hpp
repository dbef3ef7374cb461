#pragma once
// Keeps the machine from going to sleep in the middle of short work that must not be cut
// off, such as a page's write into the library. The activity lasts as long as its token.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class ActivityGuard {
  public:
    // Destroying it ends the activity.
    class Activity {
      public:
        virtual ~Activity() = default;
    };

    virtual ~ActivityGuard() = default;
    // Never throws and never answers null: when the system can't be asked, the token
    // protects nothing.
    virtual std::unique_ptr<Activity> begin(std::string_view reason) = 0;
};

// Remembers "begin <reason>" and "end <reason>" in order; a hook sees each as it happens.
class ScriptedActivityGuard final : public ActivityGuard {
  public:
    using Hook = std::function<void(const std::string& event)>;

    std::unique_ptr<Activity> begin(std::string_view reason) override;
    void setHook(Hook hook);
    std::vector<std::string> events() const;
    std::size_t active() const;

  private:
    class Token;
    void record(std::string event, int change);

    mutable std::mutex mutex;
    std::vector<std::string> recorded;
    std::size_t running = 0;
    Hook hook;
};

} // namespace quorin
