#pragma once
// Activities as logind "delay" inhibitors of sleep, taken over D-Bus on the system bus.
// Where no bus or no logind answers (containers, CI), activities protect nothing and
// nothing is reported after the first failure.
#include "platform/ActivityGuard.hpp"
#include "platform/Log.hpp"

#include <gio/gio.h>

#include <optional>

namespace quorin {

class LogindActivityGuard final : public ActivityGuard {
  public:
    // busAddress names another bus than the system bus (tests run a private one).
    explicit LogindActivityGuard(std::string who = "Quorin",
                                 std::optional<std::string> busAddress = std::nullopt);
    ~LogindActivityGuard() override;
    LogindActivityGuard(const LogindActivityGuard&) = delete;
    LogindActivityGuard& operator=(const LogindActivityGuard&) = delete;

    std::unique_ptr<Activity> begin(std::string_view reason) override;

  private:
    class Inhibitor;
    // The bus, connected on first use; null once asking has failed.
    GDBusConnection* bus();
    void giveUp(GError* error);

    std::string who;
    std::optional<std::string> busAddress;
    Log log{"com.quorin.platform", "activity"};
    std::mutex mutex;
    bool tried = false;
    bool unusable = false;
    GDBusConnection* connection = nullptr;
};

} // namespace quorin
