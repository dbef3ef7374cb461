#pragma once
// Moves the decoding of pushed batches off the main thread and brings the decoded items back
// in arrival order: batches are decoded one after another on the decode queue, their items pile
// up under a lock, and at most one main-thread flush is scheduled at a time, which hands over
// everything that piled up (one hop per burst).
#include "engine/InboundItem.hpp"

#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WorkQueue.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorin {

class InboundPipeline : public std::enable_shared_from_this<InboundPipeline> {
  public:
    using Apply = std::function<void(std::vector<InboundItem>& items)>;

    // The decode queue and the loop must outlive every pipeline.
    InboundPipeline(RunLoop& loop, WorkQueue& decodeQueue, const Log& log);
    // Finishes the stream: batches still waiting are dropped, and nothing is applied afterwards.
    ~InboundPipeline();
    InboundPipeline(const InboundPipeline&) = delete;
    InboundPipeline& operator=(const InboundPipeline&) = delete;

    // Main thread: where flushed items go; the function holds its owner weakly.
    void setApply(Apply apply);
    // From the batch handler: never blocks and never drops.
    void push(std::string bytes, std::shared_ptr<const SubscriptionDecoders> decoders);
    // Main thread: hands everything pending to the apply function.
    void flush();

  private:
    struct Batch {
        std::string bytes;
        std::shared_ptr<const SubscriptionDecoders> decoders;
    };
    // The hand-off from the main thread to the decoder; shared with the decode job.
    struct Stream {
        std::mutex mutex;
        std::deque<Batch> batches;
        bool draining = false;
        bool finished = false;
    };
    static void drain(std::shared_ptr<Stream> stream, std::weak_ptr<InboundPipeline> pipeline,
                      const Log* log);
    // Moves the items over to the main thread's pending ones and empties them.
    void deliver(std::vector<InboundItem>& items);

    RunLoop& loop;
    WorkQueue& decodeQueue;
    const Log& log;
    std::shared_ptr<Stream> stream = std::make_shared<Stream>();
    Apply apply;
    std::mutex lock;
    std::vector<InboundItem> pending;
    bool flushScheduled = false;
    // Main thread: the room of the items last applied, pending's next time.
    std::vector<InboundItem> spare;
};

} // namespace quorin
