#pragma once
// Asks the desktop to confirm that the person at the keyboard is the account's owner, with the
// reason shown in the system's dialog.
#include "platform/Task.hpp"

#include <string>

namespace quorin {

class OwnerCheck {
  public:
    virtual ~OwnerCheck() = default;

    // Whether a confirmation can be asked for now. On the main thread.
    virtual bool canPrompt() = 0;
    // True only when the owner confirmed; a refusal, a cancel or any failure is false. Resumes
    // on the main thread.
    virtual Task<bool> confirm(std::string reason) = 0;
};

} // namespace quorin
