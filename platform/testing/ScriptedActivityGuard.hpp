#pragma once
// An activity guard for tests.
#include "platform/ActivityGuard.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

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
