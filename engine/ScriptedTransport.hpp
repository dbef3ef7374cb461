#pragma once
// An engine transport with no page behind it: each request is decoded and answered by a
// responder in this process, wrapped in a reply envelope. The owner pushes batches and page
// lifecycle events by hand. Tests drive an engine client through it, and the demo engine
// answers the engine protocol through it. Used on the main thread only.
//
// Every request is kept in sent() while recording is on. Requests carry secrets (passcodes,
// recovery keys), so a host that runs the demo engine outside tests turns recording off.
#include "engine/EngineTransport.hpp"
#include "engine/contract/JSONValue.hpp"

#include <memory>
#include <vector>

namespace quorin {

class ScriptedTransport final : public EngineTransport {
  public:
    // Takes the decoded request and answers the reply's value. EngineFailure::engine becomes
    // a reply with "ok": false; anything else it throws reaches the caller of call().
    using Responder = std::function<Task<contract::JSONValue>(contract::JSONValue request)>;
    enum class Recording { on, off };

    explicit ScriptedTransport(Responder respond, Recording recording = Recording::on);

    // Request text that is no JSON throws contract::DecodeError and is neither recorded nor
    // answered.
    Task<std::string> call(std::string request) override;

    // The decoded requests in the order their calls began; stays empty while recording is off.
    const std::vector<contract::JSONValue>& sent() const { return requests; }

    // Delivers the value's JSON text to onBatch; a value that cannot be encoded (a number that
    // is not finite) delivers nothing.
    void push(const contract::JSONValue& batch);
    // Delivers the text unchecked.
    void pushJson(const std::string& json);
    void simulate(PageLifecycle event);

  private:
    // Shared with every call in flight, so a call outlives neither its responder nor what the
    // responder captured, even when the transport goes first.
    std::shared_ptr<const Responder> respond;
    Recording recording;
    std::vector<contract::JSONValue> requests;
};

} // namespace quorin
