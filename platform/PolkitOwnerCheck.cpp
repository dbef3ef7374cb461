/*
 * Confirms the account's owner through polkit. confirm() first runs canPrompt(), which connects to
 * the authority and looks for the action, then starts an asynchronous check whose callback hands a
 * plain yes or no to the waiting coroutine. Every failure on the way ends as false.
 */
#include "platform/PolkitOwnerCheck.hpp"

#include "platform/Awaitables.hpp"

#include <polkit/polkit.h>

#include <unistd.h>

namespace quorin {
namespace {

// Carries the reply through polkit's user data; allocated in confirm() and freed in checked().
struct Checking {
    ReplyOnce<bool> reply;
};

// Uses nothing of the PolkitOwnerCheck, since a check cancelled by its destructor can still call
// back afterwards. On an error the answer is null, which replies false.
void checked(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Checking> checking(static_cast<Checking*>(data));
    GError* error = nullptr;
    PolkitAuthorizationResult* answer =
        polkit_authority_check_authorization_finish(POLKIT_AUTHORITY(source), result, &error);
    if (error) g_error_free(error);
    checking->reply(answer && polkit_authorization_result_get_is_authorized(answer));
    if (answer) g_object_unref(answer);
}

} // namespace

PolkitOwnerCheck::PolkitOwnerCheck(RunLoop& loop) : loop(loop) {}

PolkitOwnerCheck::~PolkitOwnerCheck() {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    if (authority) g_object_unref(authority);
}

// Connects once and keeps the authority. A failure is not remembered, so the next call tries
// again.
bool PolkitOwnerCheck::reachAuthority() {
    if (authority) return true;
    GError* error = nullptr;
    PolkitAuthority* found = polkit_authority_get_sync(nullptr, &error);
    if (!found) {
        log.debug({"polkit is not reachable: ", Log::Private(error ? error->message : "")});
        if (error) g_error_free(error);
        return false;
    }
    authority = G_OBJECT(found);
    return true;
}

bool PolkitOwnerCheck::canPrompt() {
    if (!reachAuthority()) return false;
    // The authority object can exist while no polkit daemon runs; the name then has no owner, so
    // this is asked on each call.
    gchar* owner = polkit_authority_get_owner(POLKIT_AUTHORITY(authority));
    const bool running = owner != nullptr;
    g_free(owner);
    if (!running) return false;
    // Installed actions only come and go with packages: once seen, ours stays known.
    if (actionKnown) return true;
    GError* error = nullptr;
    GList* actions = polkit_authority_enumerate_actions_sync(POLKIT_AUTHORITY(authority), nullptr, &error);
    if (error) g_error_free(error);
    // A failed listing gives a null list, which skips the loop and leaves the action unknown until
    // a later call.
    for (GList* item = actions; item; item = item->next)
        if (g_strcmp0(polkit_action_description_get_action_id(POLKIT_ACTION_DESCRIPTION(item->data)),
                      actionId) == 0)
            actionKnown = true;
    g_list_free_full(actions, g_object_unref);
    if (!actionKnown) log.debug({"polkit does not know the action ", actionId});
    return actionKnown;
}

Task<bool> PolkitOwnerCheck::confirm(std::string reason) {
    // Also makes sure that authority is set before the lambda uses it.
    if (!canPrompt()) co_return false;
    auto ask = [this, reason](ReplyOnce<bool> reply) {
        // The subject is this process; with start time 0 polkit looks the real one up itself.
        PolkitSubject* subject = polkit_unix_process_new_for_owner(getpid(), 0, getuid());
        PolkitDetails* details = polkit_details_new();
        polkit_details_insert(details, "reason", reason.c_str());
        // The flag lets polkit show its dialog; without it, a check that needs a password would
        // just come back unauthorized.
        polkit_authority_check_authorization(POLKIT_AUTHORITY(authority), subject, actionId, details,
                                             POLKIT_CHECK_AUTHORIZATION_FLAGS_ALLOW_USER_INTERACTION,
                                             cancellable, checked, new Checking{std::move(reply)});
        g_object_unref(details);
        g_object_unref(subject);
    };
    co_return co_await awaitReply<bool>(loop, ask);
}

} // namespace quorin
