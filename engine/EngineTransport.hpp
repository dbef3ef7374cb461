#pragma once
// How an engine client reaches its engine: one request in, one reply envelope out, and the
// batches the engine pushes. Used on the main thread only; a transport never parses what it
// carries, and its failures are EngineFailure values (pageGone, notReady, transport).
#include "platform/Task.hpp"

#include <functional>
#include <string>

namespace quorin {

enum class PageLifecycle { reloading, terminated };

class EngineTransport {
  public:
    using BatchHandler = std::function<void(std::string bytes)>;
    using LifecycleHandler = std::function<void(PageLifecycle event)>;

    virtual ~EngineTransport() = default;

    // One request message as JSON text; answers the bytes of one reply envelope, or throws
    // an EngineFailure.
    virtual Task<std::string> call(std::string request) = 0;

    // The client sets both when it starts; each holds the client weakly.
    BatchHandler onBatch;
    LifecycleHandler onLifecycle;
};

} // namespace quorin
