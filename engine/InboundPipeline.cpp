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
        if (stream->draining) return;
        stream->draining = true;
    }
    decodeQueue.post(
        [stream = stream, pipeline = weak_from_this(), log = &log] { drain(stream, pipeline, log); });
}

// One job decodes the batches strictly one after another, until the stream is empty.
void InboundPipeline::drain(std::shared_ptr<Stream> stream, std::weak_ptr<InboundPipeline> pipeline,
                            const Log* log) {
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
        std::vector<InboundItem> items;
        try {
            items = decodeBatch(batch.bytes, *batch.decoders, *log);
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
        held->deliver(std::move(items));
    }
}

void InboundPipeline::deliver(std::vector<InboundItem> items) {
    {
        std::lock_guard guard(lock);
        if (pending.empty())
            pending = std::move(items);
        else
            std::move(items.begin(), items.end(), std::back_inserter(pending));
        if (flushScheduled) return;
        flushScheduled = true;
    }
    loop.post([pipeline = weak_from_this()] {
        if (auto held = pipeline.lock()) held->flush();
    });
}

void InboundPipeline::flush() {
    std::vector<InboundItem> taken;
    {
        std::lock_guard guard(lock);
        flushScheduled = false;
        taken.swap(pending);
    }
    if (apply) apply(taken);
}

} // namespace quorin
