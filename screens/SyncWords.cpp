/*
 * Turns one sync status value into an indicator, texts and a retry flag, each by its own switch
 * over the state and with nothing kept between calls. The saved state leaves each switch, so its
 * answer is the return at the end, which also serves a value without a case.
 */
#include "screens/SyncWords.hpp"

#include "screens/ListSelection.hpp"

namespace quorin::SyncWords {

namespace {

using State = contract::SyncState;

constexpr const char* device = "Mac";

// The first downloading space decides alone: if its total is missing or not above 0 there is no
// text, even when a later space has one. With 40 of 1200 and comma grouping it reads "Syncing 40
// of 1,200".
std::optional<std::string> progress(const contract::SyncStatusValue& status) {
    for (const auto& space : status.spaces) {
        if (space.state != contract::SpaceSyncInfo::State::downloading) continue;
        if (!space.total || *space.total <= 0) return std::nullopt;
        return "Syncing " + countText(space.have) + " of " + countText(*space.total);
    }
    return std::nullopt;
}

} // namespace

SyncIndicator indicator(const contract::SyncStatusValue& status) {
    switch (status.state) {
    case State::saving:
        return SyncIndicator::saving();
    case State::syncing:
        return SyncIndicator::syncing(progress(status));
    case State::offline:
        return SyncIndicator::offline(status.pending);
    case State::conflict:
        return SyncIndicator::conflict();
    case State::error:
        return SyncIndicator::error(status.label);
    case State::saved:
        break;
    }
    return SyncIndicator::saved();
}

std::string headline(const contract::SyncStatusValue& status) {
    switch (status.state) {
    case State::saving:
        return "Saving\u2026";
    case State::syncing:
        return "Syncing\u2026";
    case State::offline:
        // Offline with 2 pending changes reads "Waiting to sync", with 0 just "Offline".
        return status.pending > 0 ? "Waiting to sync" : "Offline";
    case State::conflict:
        return "Conflict";
    case State::error:
        return "Not saved";
    case State::saved:
        break;
    }
    return "Synced";
}

// Pending counts below 1 get a sentence without a number; 1 takes the singular, as in "1 change on
// the way to Quorin.", and 3 gives "3 changes".
std::string detail(const contract::SyncStatusValue& status) {
    const auto n = [](std::int64_t count) { return countText(count, CountDigits::plain); };
    switch (status.state) {
    case State::saving:
    case State::syncing:
        if (status.pending >= 1)
            return n(status.pending) + " " + (status.pending == 1 ? "change" : "changes") +
                   " on the way to Quorin.";
        return "Bringing your notes up to date.";
    case State::offline:
        if (status.pending >= 1)
            return n(status.pending) + " " + (status.pending == 1 ? "change is" : "changes are") +
                   " saved on this " + device + " and will sync when you're back online.";
        // The std::string is needed because two character pointers can't be joined with +.
        return std::string("You're offline. Changes are saved on this ") + device +
               " and sync when you're back online.";
    case State::conflict:
        if (status.conflicts == 1) return "A note was changed in two places. Open it to choose what to keep.";
        return n(status.conflicts) + " notes were changed in two places. Open them to choose what to keep.";
    case State::error:
        // A needed sign-in goes before the general error text, as it names what the user has to
        // do.
        if (status.authRequired)
            return std::string("Sign in again to keep syncing. Your changes are kept on this ") + device +
                   ".";
        return std::string("Some changes couldn't be saved to Quorin. They're kept on this ") + device + ".";
    case State::saved:
        break;
    }
    return std::string("Everything on this ") + device + " is saved to Quorin.";
}

bool canRetry(const contract::SyncStatusValue& status) {
    switch (status.state) {
    case State::conflict:
    case State::error:
        return true;
    case State::offline:
        // The offline state and the online flag are separate fields; a retry is offered only when
        // the flag says there is a connection.
        return status.online;
    case State::saved:
    case State::saving:
    case State::syncing:
        break;
    }
    return false;
}

} // namespace quorin::SyncWords
