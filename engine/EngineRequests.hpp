#pragma once
// The requests of one client: ids from one counter, the JSON text handed to the transport, the
// time limit, and the reply read as the caller's type off the main thread. Main thread only;
// whoever awaits a send keeps the requests alive until it returns.
#include "engine/EngineEnvironment.hpp"
#include "engine/EngineTransport.hpp"
#include "engine/OutgoingMessage.hpp"

#include "platform/Awaitables.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WorkQueue.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace quorin {

class EngineRequests {
  public:
    // The time limit is read as each request starts, and must outlive the requests.
    EngineRequests(EngineEnvironment environment, std::shared_ptr<EngineTransport> transport,
                   const std::chrono::nanoseconds& timeout);
    EngineRequests(const EngineRequests&) = delete;
    EngineRequests& operator=(const EngineRequests&) = delete;

    // The letter and the counter's next value: every request and subscription id takes one.
    std::string nextId(char letter);
    // A message of this kind whose id is the letter and the counter's next value.
    OutgoingMessage message(OutgoingKind kind, char letter);

    // Sends one request and reads its reply as T (not at all for Ignored).
    template <class T> Task<T> send(OutgoingMessage message) {
        auto text = message.jsonText();
        auto label = message.label();
        auto bytes = co_await exchange(std::move(text), label);
        if constexpr (std::is_same_v<T, Ignored>) {
            co_return Ignored{};
        } else {
            auto decode = [queue = &decodeQueue, bytes = std::move(bytes),
                           label](ReplyOnce<T> reply) mutable {
                queue->post([reply, bytes = std::move(bytes), label = std::move(label)] {
                    try {
                        reply(readReply<T>(bytes, label));
                    } catch (...) {
                        reply.fail(std::current_exception());
                    }
                });
            };
            co_return co_await awaitReply<T>(loop, decode);
        }
    }

  private:
    // The reply bytes of one request: the first of reply, transport failure and time limit.
    Task<std::string> exchange(std::string text, std::string label);

    RunLoop& loop;
    WorkQueue& decodeQueue;
    std::shared_ptr<EngineTransport> transport;
    const std::chrono::nanoseconds& timeout;
    std::uint64_t counter = 0;
};

} // namespace quorin
