/*
 * Numbers outgoing messages and races each transport call against a time limit. exchange() starts
 * both contenders with the same ReplyOnce, and whichever settles it first decides what the
 * awaiting send() gets.
 */
#include "engine/EngineRequests.hpp"

#include "engine/EngineFailure.hpp"

namespace quorin {

namespace {

// Runs the transport call of one request and settles its reply; the time limit is the other
// contender, and the first to settle wins.
Task<void> callTransport(std::shared_ptr<EngineTransport> transport, std::string text,
                         ReplyOnce<std::string> reply, RunLoop& loop, RunLoop::TimerId limit) {
    try {
        auto bytes = co_await transport->call(std::move(text));
        reply(std::move(bytes));
    } catch (...) {
        reply.fail(std::current_exception());
    }
    // Reached after success and failure alike, so an answered request leaves no timer pending for
    // the rest of its limit.
    loop.cancel(limit);
}

} // namespace

EngineRequests::EngineRequests(EngineEnvironment environment, std::shared_ptr<EngineTransport> transport,
                               const std::chrono::nanoseconds& timeout)
    : loop(environment.loop), decodeQueue(environment.decodeQueue), transport(std::move(transport)),
      timeout(timeout) {}

std::string EngineRequests::nextId(char letter) {
    // One counter serves all letters, so numbers do not repeat across kinds: a first watch is "w1"
    // and an unwatch after it "u2".
    return letter + std::to_string(++counter);
}

OutgoingMessage EngineRequests::message(OutgoingKind kind, char letter) {
    OutgoingMessage message;
    message.id = nextId(letter);
    message.kind = kind;
    return message;
}

Task<std::string> EngineRequests::exchange(std::string text, std::string label) {
    auto start = [this, text = std::move(text),
                  label = std::move(label)](ReplyOnce<std::string> reply) mutable {
        // Posted before the call is spawned, because callTransport needs the timer's id to cancel
        // it. The limit only fails the reply; it does not stop the transport call.
        auto limit = loop.postAfter(
            timeout, [reply, label] { reply.fail(std::make_exception_ptr(EngineFailure::timeout(label))); });
        spawn(loop, callTransport(transport, std::move(text), reply, loop, limit));
    };
    co_return co_await awaitReply<std::string>(loop, start);
}

} // namespace quorin
