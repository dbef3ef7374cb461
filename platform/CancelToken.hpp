#pragma once
// Cooperative cancellation. Copies of a token share one state: cancelling any copy cancels all.
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

namespace quorin {

// Thrown where cancelled work notices that it was cancelled.
class Cancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Keeps a cancellation callback registered; destroying it unregisters the callback, and waits
// for it when it is running on another thread at that moment.
class CancelRegistration {
  public:
    CancelRegistration() = default;

  private:
    friend class CancelToken;
    using Callback = std::stop_callback<std::function<void()>>;
    explicit CancelRegistration(std::unique_ptr<Callback> callback) : callback(std::move(callback)) {}
    std::unique_ptr<Callback> callback;
};

class CancelToken {
  public:
    CancelToken() = default;
    // Moving copies: a token moved from still shares the state.
    CancelToken(const CancelToken&) = default;
    CancelToken& operator=(const CancelToken&) = default;

    // Idempotent; callbacks run once, on the cancelling thread, before this returns.
    void cancel() { source.request_stop(); }
    bool isCancelled() const { return source.stop_requested(); }
    void throwIfCancelled() const {
        if (isCancelled()) throw Cancelled();
    }
    // Runs at once when already cancelled.
    [[nodiscard]] CancelRegistration onCancel(std::function<void()> callback) const {
        return CancelRegistration(
            std::make_unique<CancelRegistration::Callback>(source.get_token(), std::move(callback)));
    }

  private:
    std::stop_source source;
};

} // namespace quorin
