/*
 * Batches go from `push` into a queue on a shared stream, are decoded by one job on the decode
 * queue, and come back through `deliver` and a posted `flush` to the apply function. The stream's
 * mutex guards the hand-off out, a second lock the hand-off back. Since the job shares ownership
 * of the stream but holds the pipeline weakly, it can outlive the pipeline.
 */
#include "engine/InboundPipeline.hpp"

namespace quorin {

InboundPipeline::InboundPipeline(RunLoop& loop, WorkQueue& decodeQueue, const Log& log)
    : loop(loop), decodeQueue(decodeQueue), log(log) {}

InboundPipeline::~InboundPipeline() {
    std::lock_guard guard(stream->mutex);
    stream->finished = true;
    stream->batches.clear();
}

void InboundPipeline::setApply(Apply next) {
    apply = std::move(next);
}

void InboundPipeline::push(std::string bytes, std::shared_ptr<const SubscriptionDecoders> decoders) {
    {
        std::lock_guard guard(stream->mutex);
        if (stream->finished) return;
        stream->batches.push_back(Batch{std::move(bytes), std::move(decoders)});
        // Tested under the mutex that `drain` holds when it finds the stream empty and clears the
        // flag, so a batch is either seen by the running job or starts a new one.
        if (stream->draining) return;
        stream->draining = true;
    }
    decodeQueue.post(
        [stream = stream, pipeline = weak_from_this(), log = &log] { drain(stream, pipeline, log); });
}

// One job decodes the batches strictly one after another, until the stream is empty, into one
// vector whose room it keeps.
void InboundPipeline::drain(std::shared_ptr<Stream> stream, std::weak_ptr<InboundPipeline> pipeline,
                            const Log* log) {
    std::vector<InboundItem> items;
    for (;;) {
        Batch batch;
        {
            std::lock_guard guard(stream->mutex);
            if (stream->finished || stream->batches.empty()) {
                stream->draining = false;
                return;
            }
            batch = std::move(stream->batches.front());
            stream->batches.pop_front();
        }
        // A batch that fails leaves items empty, as they were, and the loop goes on with the next.
        try {
            decodeBatch(batch.bytes, *batch.decoders, *log, items);
        } catch (const BatchDecodeError& error) {
            log->error({"couldn't decode a batch: ", Log::Public(error.what())});
            continue;
        } catch (const std::exception&) {
            log->error({"couldn't decode a batch: unreadable batch"});
            continue;
        }
        auto held = pipeline.lock();
        if (!held) {
            std::lock_guard guard(stream->mutex);
            stream->draining = false;
            stream->batches.clear();
            return;
        }
        held->deliver(items);
    }
}

void InboundPipeline::deliver(std::vector<InboundItem>& items) {
    // Batches of 3 and 2 items delivered before the flush runs make one post, which hands over 5.
    bool post = false;
    {
        std::lock_guard guard(lock);
        std::move(items.begin(), items.end(), std::back_inserter(pending));
        post = !flushScheduled;
        flushScheduled = true;
    }
    items.clear();
    if (!post) return;
    loop.post([pipeline = weak_from_this()] {
        if (auto held = pipeline.lock()) held->flush();
    });
}

// The two vectors take turns, so that after the first bursts neither side allocates one.
void InboundPipeline::flush() {
    auto taken = std::move(spare);
    {
        // The flag falls together with the swap: items delivered later schedule a flush of their
        // own. Apply then runs without the lock, so decoding can go on delivering.
        std::lock_guard guard(lock);
        flushScheduled = false;
        taken.swap(pending);
    }
    if (apply) apply(taken);
    taken.clear();
    spare = std::move(taken);
}

} // namespace quorin
