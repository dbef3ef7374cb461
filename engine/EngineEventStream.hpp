#pragma once
// One listener's stream of pushed engine events: unbounded, in arrival order, nothing dropped.
// The client feeds the producing end; the stream's owner reads it with next(). When the stream
// goes, the client forgets its listener shortly afterwards. Main thread only.
#include "engine/contract/ContractCatalog.hpp"

#include "platform/Awaitables.hpp"
#include "platform/CancelToken.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace quorin {

// The producing end, held by the client.
class EngineEventFeed {
  public:
    void yield(const contract::EngineEvent& event);
    bool terminated() const { return ended; }

  private:
    friend class EngineEventStream;
    std::deque<contract::EngineEvent> buffered;
    std::optional<ReplyOnce<contract::EngineEvent>> waiting;
    bool ended = false;
};

class EngineEventStream {
  public:
    EngineEventStream(RunLoop& loop, std::shared_ptr<EngineEventFeed> feed, std::function<void()> onEnd)
        : loop(loop), feed(std::move(feed)), onEnd(std::move(onEnd)) {}
    ~EngineEventStream();
    EngineEventStream(const EngineEventStream&) = delete;
    EngineEventStream& operator=(const EngineEventStream&) = delete;

    // The next event, waiting for one when none is buffered; cancelling the token ends the wait
    // with Cancelled and ends the stream.
    Task<contract::EngineEvent> next(CancelToken token = {});
    std::size_t buffered() const { return feed->buffered.size(); }

  private:
    void end();

    RunLoop& loop;
    std::shared_ptr<EngineEventFeed> feed;
    std::function<void()> onEnd;
};

} // namespace quorin
