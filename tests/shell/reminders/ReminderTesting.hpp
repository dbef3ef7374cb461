#pragma once
// Reminders on scripted notifications, a manual clock and settings in a folder of their own.
#include "platform/Defaults.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedNotifications.hpp"
#include "shell/reminders/LocalReminders.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace quorin::testing {

class ReminderFixture : public ::testing::Test {
  protected:
    // Runs a task on the main loop to its end and rethrows what it failed with.
    template <class T> T run(Task<T> task) {
        Outcome<T> outcome;
        spawn(loop, capture(std::move(task), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
    }

    // Seconds since 1970 of a point this far from the clock's now.
    std::chrono::duration<double> fromNow(std::chrono::duration<double> offset) const {
        return std::chrono::duration<double>(clock.wallNow().time_since_epoch()) + offset;
    }

    std::vector<std::string> shownKeys() {
        std::vector<std::string> keys;
        if (auto stored = defaults.value(std::string(shownRemindersKey)))
            for (const auto& each : *stored)
                keys.push_back(each.get<std::string>());
        return keys;
    }

    ManualClock clock;
    ManualRunLoop loop{clock};
    ScriptedNotifications notifications{loop, clock};
    TempFolder folder;
    Defaults defaults{folder.path / "defaults.json"};
    bool hasAccounts = false;
    LocalReminders reminders{notifications, defaults, clock, [this] { return hasAccounts; }};
};

} // namespace quorin::testing
