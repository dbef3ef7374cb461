#pragma once
// Keeps the machine from going to sleep in the middle of short work that must not be cut
// off, such as a page's write into the library. The activity lasts as long as its token.
#include <memory>
#include <string_view>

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

} // namespace quorin
