/*
 * Hands engine events from the client's feed to one reader, either straight into a waiting next()
 * or through the buffer, until the stream ends and the feed turns later events away.
 */
#include "engine/EngineEventStream.hpp"

namespace quorin {

void EngineEventFeed::yield(const contract::EngineEvent& event) {
    if (ended) return;
    if (waiting) {
        // Taken out of the slot before it is called, so a reader that asks again finds the slot
        // free.
        auto reply = std::move(*waiting);
        waiting.reset();
        reply(event);
        return;
    }
    buffered.push_back(event);
}

EngineEventStream::~EngineEventStream() {
    end();
}

void EngineEventStream::end() {
    if (feed->ended) return;
    feed->ended = true;
    feed->buffered.clear();
    feed->waiting.reset();
    if (onEnd) onEnd();
}

Task<contract::EngineEvent> EngineEventStream::next(CancelToken token) {
    if (!feed->buffered.empty()) {
        auto event = std::move(feed->buffered.front());
        feed->buffered.pop_front();
        co_return event;
    }
    auto start = [feed = feed](ReplyOnce<contract::EngineEvent> reply) { feed->waiting = std::move(reply); };
    try {
        co_return co_await awaitReply<contract::EngineEvent>(loop, start, token);
    } catch (const Cancelled&) {
        // Cleared here too, because end() returns early when the feed has already ended.
        feed->waiting.reset();
        end();
        throw;
    }
}

} // namespace quorin
