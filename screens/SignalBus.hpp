#pragma once
// Named signals inside the program, without data: one part posts, others that listen under the
// name run. Main thread only.
#include "platform/Subscription.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quorin {

class SignalBus {
  public:
    // The program's bus, made on first use.
    static SignalBus& shared();

    // Listens until the subscription goes.
    [[nodiscard]] Subscription listen(std::string name, std::function<void()> run);
    // Runs the listeners of the name; one that stops listening meanwhile is skipped.
    void post(std::string_view name);

  private:
    struct Listener {
        std::string name;
        std::function<void()> run;
    };
    std::map<std::uint64_t, Listener> listeners;
    std::uint64_t next = 0;
};

} // namespace quorin
