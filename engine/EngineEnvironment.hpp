#pragma once
// What an engine client and its parts run on. All three must outlive the client and every store
// it made; the decode queue decodes replies and batches off the main thread.
#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WorkQueue.hpp"

namespace quorin {

struct EngineEnvironment {
    RunLoop& loop;
    const Clock& clock;
    WorkQueue& decodeQueue;
};

} // namespace quorin
