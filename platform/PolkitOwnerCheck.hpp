#pragma once
// Owner confirmation through polkit: our action, whose default is "auth_self", is checked for
// this process with user interaction, so the session's authentication agent asks for the
// account's password (or a fingerprint, where PAM has one). A confirmation can be asked for
// while polkit runs and knows the action; whether an agent is registered is polkit's own secret,
// and without one a confirmation ends as a refusal.
#include "platform/Log.hpp"
#include "platform/OwnerCheck.hpp"
#include "platform/RunLoop.hpp"

#include <gio/gio.h>

namespace quorin {

class PolkitOwnerCheck final : public OwnerCheck {
  public:
    static constexpr const char* actionId = "com.quorin.Quorin.confirm-owner";

    // On the main thread; polkit is reached on the system bus when first needed.
    explicit PolkitOwnerCheck(RunLoop& loop);
    ~PolkitOwnerCheck() override;
    PolkitOwnerCheck(const PolkitOwnerCheck&) = delete;
    PolkitOwnerCheck& operator=(const PolkitOwnerCheck&) = delete;

    bool canPrompt() override;
    Task<bool> confirm(std::string reason) override;

  private:
    bool reachAuthority();

    RunLoop& loop;
    // PolkitAuthority, kept as a GObject so that this header needs no polkit headers.
    GObject* authority = nullptr;
    bool actionKnown = false;
    GCancellable* cancellable = g_cancellable_new();
    Log log{"com.quorin.platform", "owner-check"};
};

} // namespace quorin
