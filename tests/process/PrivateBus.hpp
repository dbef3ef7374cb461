#pragma once
// A session bus of the test's own, for services that must not meet the shared one (a Secret
// Service that never answers); it ends with the object.
#include <sys/types.h>

#include <string>

namespace quorin::testing {

class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return busAddress; }

  private:
    pid_t pid = -1;
    std::string busAddress;
};

} // namespace quorin::testing
