#pragma once
// What a Task awaits: a timer, a hop to a SerialQueue and back, and a reply from a
// callback-style API. Each checks its token before it suspends and again when it resumes
// (throwing Cancelled), and each resumes the task on the run loop.
#include "platform/CancelToken.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SerialQueue.hpp"

#include <atomic>
#include <chrono>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace quorin {

// GCC 12 destroys twice any temporary made by aggregate initialisation inside a co_await
// expression, lambdas with captures included. So a function handed to an awaitable below is
// either named beforehand (passed as an lvalue, and copied) or one whose destruction does
// nothing; anything else does not compile. Brace-initialised structs passed to a task inside
// co_await need the same care: build them in a statement of their own.
template <class Fn>
concept AwaitableArgument =
    std::is_lvalue_reference_v<Fn> || std::is_trivially_destructible_v<std::remove_cvref_t<Fn>>;

namespace detail {

template <class T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Shared by a suspended coroutine and whoever ends its wait, maybe on another thread. The first
// to settle wins; later ones are ignored. The coroutine resumes from the loop, and only if its
// frame still exists by then.
template <class T> class Resumption : public std::enable_shared_from_this<Resumption<T>> {
  public:
    explicit Resumption(RunLoop& loop) : loop(loop) {}

    bool succeed(Stored<T> value) {
        if (settled.exchange(true)) return false;
        outcome.template emplace<1>(std::move(value));
        resumeLater();
        return true;
    }
    bool fail(std::exception_ptr error) {
        if (settled.exchange(true)) return false;
        outcome.template emplace<2>(std::move(error));
        resumeLater();
        return true;
    }

    void suspended(std::coroutine_handle<> awaiting) { handle = awaiting; }
    // The awaiting frame is finished with the wait or destroyed; nothing may resume it now.
    void forget() { frameAlive = false; }
    T take() {
        if (outcome.index() == 2) std::rethrow_exception(std::get<2>(outcome));
        if constexpr (!std::is_void_v<T>) return std::move(std::get<1>(outcome));
    }

  private:
    void resumeLater() {
        // A late answer for a frame that is gone leaves the loop alone: it may be gone as well.
        if (!frameAlive) return;
        loop.post([self = this->shared_from_this()] {
            if (self->frameAlive) self->handle.resume();
        });
    }

    RunLoop& loop;
    std::atomic<bool> settled = false;
    std::atomic<bool> frameAlive = true;
    std::coroutine_handle<> handle;
    std::variant<std::monostate, Stored<T>, std::exception_ptr> outcome;
};

template <class T> class ResumptionAwaiter {
  public:
    ResumptionAwaiter(RunLoop& loop, CancelToken token)
        : state(std::make_shared<Resumption<T>>(loop)), token(std::move(token)) {}
    ResumptionAwaiter(ResumptionAwaiter&&) = default;
    ~ResumptionAwaiter() {
        if (state) state->forget();
    }

    bool await_ready() const {
        token.throwIfCancelled();
        return false;
    }
    T await_resume() {
        token.throwIfCancelled();
        return state->take();
    }

  protected:
    std::shared_ptr<Resumption<T>> state;
    CancelToken token;
};

} // namespace detail

// Waits on the loop's clock. Cancelling the token ends the wait at once with Cancelled.
class SleepAwaiter : public detail::ResumptionAwaiter<void> {
  public:
    SleepAwaiter(RunLoop& loop, std::chrono::nanoseconds delay, CancelToken token);
    SleepAwaiter(SleepAwaiter&&) = default;
    ~SleepAwaiter();
    void await_suspend(std::coroutine_handle<> awaiting);

  private:
    RunLoop* loop;
    std::chrono::nanoseconds delay;
    RunLoop::TimerId timer = 0;
    CancelRegistration registration;
};

[[nodiscard]] inline SleepAwaiter sleepFor(RunLoop& loop, std::chrono::nanoseconds delay,
                                           CancelToken token = {}) {
    return SleepAwaiter(loop, delay, std::move(token));
}

// Runs fn on the queue and resumes on the loop with its result or exception. Cancelling does
// not cut fn short: a task never goes on while fn may still use its frame. A token already
// cancelled when the queue gets to fn skips fn; one cancelled by the time the task resumes
// discards fn's result; both end in Cancelled.
template <class Fn> class QueueAwaiter : public detail::ResumptionAwaiter<std::invoke_result_t<Fn&>> {
  public:
    using Result = std::invoke_result_t<Fn&>;
    QueueAwaiter(SerialQueue& queue, RunLoop& loop, Fn fn, CancelToken token)
        : detail::ResumptionAwaiter<Result>(loop, std::move(token)), queue(&queue),
          fn(std::make_shared<Fn>(std::move(fn))) {}

    void await_suspend(std::coroutine_handle<> awaiting) {
        this->state->suspended(awaiting);
        queue->post([state = this->state, fn = fn, token = this->token] {
            try {
                token.throwIfCancelled();
                if constexpr (std::is_void_v<Result>) {
                    (*fn)();
                    state->succeed({});
                } else {
                    state->succeed((*fn)());
                }
            } catch (...) {
                state->fail(std::current_exception());
            }
        });
    }

  private:
    SerialQueue* queue;
    std::shared_ptr<Fn> fn;
};

template <class Fn>
requires AwaitableArgument<Fn>
[[nodiscard]] QueueAwaiter<std::decay_t<Fn>> onQueue(SerialQueue& queue, RunLoop& loop, Fn&& fn,
                                                     CancelToken token = {}) {
    return QueueAwaiter<std::decay_t<Fn>>(queue, loop, std::forward<Fn>(fn), std::move(token));
}

namespace detail {
// Held by every copy of a ReplyOnce; when the last copy goes without an answer, the wait fails.
template <class T> struct ReplyLink {
    explicit ReplyLink(std::shared_ptr<Resumption<T>> state) : state(std::move(state)) {}
    ReplyLink(const ReplyLink&) = delete;
    ReplyLink& operator=(const ReplyLink&) = delete;
    ~ReplyLink() {
        state->fail(std::make_exception_ptr(std::logic_error("a reply was dropped without an answer")));
    }
    std::shared_ptr<Resumption<T>> state;
};
} // namespace detail

// The answer end handed to a callback-style API. Copies share one answer: the first call
// (from any thread) counts and later ones are ignored. When every copy is gone without an
// answer, the waiting task gets std::logic_error instead of waiting for ever.
template <class T = void> class ReplyOnce {
  public:
    void operator()() const requires std::is_void_v<T> { link->state->succeed({}); }
    template <class U> void operator()(U&& value) const requires(!std::is_void_v<T>) {
        link->state->succeed(T(std::forward<U>(value)));
    }
    void fail(std::exception_ptr error) const { link->state->fail(std::move(error)); }

  private:
    template <class> friend class ReplyAwaiter;
    explicit ReplyOnce(std::shared_ptr<detail::Resumption<T>> state)
        : link(std::make_shared<detail::ReplyLink<T>>(std::move(state))) {}
    std::shared_ptr<detail::ReplyLink<T>> link;
};

template <class T> class ReplyAwaiter : public detail::ResumptionAwaiter<T> {
  public:
    ReplyAwaiter(RunLoop& loop, std::function<void(ReplyOnce<T>)> start, CancelToken token)
        : detail::ResumptionAwaiter<T>(loop, std::move(token)), start(std::move(start)) {}

    void await_suspend(std::coroutine_handle<> awaiting) {
        this->state->suspended(awaiting);
        registration = this->token.onCancel(
            [state = this->state] { state->fail(std::make_exception_ptr(Cancelled())); });
        // Held past the call, so that a start that throws is not first taken for a dropped reply.
        ReplyOnce<T> reply(this->state);
        try {
            start(reply);
        } catch (...) {
            this->state->fail(std::current_exception());
        }
    }

  private:
    std::function<void(ReplyOnce<T>)> start;
    CancelRegistration registration;
};

// Calls start with the answer end and waits for the answer. Cancelling the token ends the wait
// at once with Cancelled; the API's later answer is ignored.
template <class T = void, class Start>
requires AwaitableArgument<Start> && std::invocable<Start&, ReplyOnce<T>>
[[nodiscard]] ReplyAwaiter<T> awaitReply(RunLoop& loop, Start&& start, CancelToken token = {}) {
    return ReplyAwaiter<T>(loop, std::forward<Start>(start), std::move(token));
}

} // namespace quorin
