#pragma once
// The saving and syncing condition of the user's notes, and the cloud symbol with a status dot
// that shows it; the dot pulses while work is in progress.
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <variant>

namespace quorin {

struct SyncIndicator {
    struct Saved {
        bool operator==(const Saved&) const = default;
    };
    struct Saving {
        bool operator==(const Saving&) const = default;
    };
    struct Syncing {
        std::optional<std::string> progress;
        bool operator==(const Syncing&) const = default;
    };
    struct Offline {
        long long waiting = 0;
        bool operator==(const Offline&) const = default;
    };
    struct Conflict {
        bool operator==(const Conflict&) const = default;
    };
    // The message is shown as it is: callers pass fixed product sentences, never engine text.
    struct Error {
        std::optional<std::string> message;
        bool operator==(const Error&) const = default;
    };

    std::variant<Saved, Saving, Syncing, Offline, Conflict, Error> state;

    static SyncIndicator saved() { return {Saved{}}; }
    static SyncIndicator saving() { return {Saving{}}; }
    static SyncIndicator syncing(std::optional<std::string> progress) {
        return {Syncing{std::move(progress)}};
    }
    static SyncIndicator offline(long long waiting) { return {Offline{waiting}}; }
    static SyncIndicator conflict() { return {Conflict{}}; }
    static SyncIndicator error(std::optional<std::string> message) { return {Error{std::move(message)}}; }

    // A present payload text is used as it is, even when empty.
    std::string label() const;
    std::string symbolName() const;
    bool pulses() const;

    bool operator==(const SyncIndicator&) const = default;
};

struct SyncStatusView {
    static constexpr double symbolSize = 14;
    static constexpr double dotSide = 6.5;
    static constexpr double pulseOpacity = 0.35;
    // Each way of the pulse.
    static constexpr double pulseSeconds = 0.8;

    SyncStatusView(SyncIndicator state, bool showsLabel) : state(std::move(state)), showsLabel(showsLabel) {}

    SyncIndicator state;
    bool showsLabel;
    // Names the pulse among siblings.
    std::string identity = "sync-status";

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
