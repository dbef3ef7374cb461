#pragma once
// The number on the application's launcher icon. Docks draw it their own way ("99+" or not).
#include <cstdint>

namespace quorin {

class DockBadge {
  public:
    virtual ~DockBadge() = default;
    // 0 takes the badge away.
    virtual void show(std::int64_t count) = 0;
};

} // namespace quorin
