#pragma once
// An engine that lives in the process: it holds a small world of demo data and answers the
// engine protocol through a scripted transport, so the native front end runs with no page.
// Main thread only. The loop, the clock and the id source are injected so tests replay it.
//
// The engine owns its transport; the transport's responder holds the engine weakly, so the
// host decides how long the demo lives. Requests that arrive after it is gone fail with
// pageGone.
#include "demo-engine/DemoData.hpp"
#include "demo-engine/DemoMutations.hpp"

#include "engine/EngineClient.hpp"
#include "engine/ScriptedTransport.hpp"

#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WorkQueue.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class DemoEngine : public std::enable_shared_from_this<DemoEngine> {
  public:
    struct Environment {
        // The main executor; the engine's follow-up pushes run from it.
        RunLoop& loop;
        // Read by the commands that stamp the current time.
        const Clock& clock;
        // Fresh row hashes; random UUIDs when empty.
        demo::NewId newId;
        // On in tests; off when a host runs the demo, since requests carry typed secrets.
        ScriptedTransport::Recording recording = ScriptedTransport::Recording::off;
    };

    // With seed, the demo data is laid out around now.
    static std::shared_ptr<DemoEngine> create(Environment environment, bool seed,
                                              std::chrono::system_clock::time_point now);
    DemoEngine(const DemoEngine&) = delete;
    DemoEngine& operator=(const DemoEngine&) = delete;

    const std::shared_ptr<ScriptedTransport>& transport() const { return transport_; }
    // A new client over the transport, for the place "acct:demo". It must not outlive the
    // decode queue, the loop or the clock.
    std::shared_ptr<EngineClient> client(WorkQueue& decodeQueue) const;

    // The message loop: one request in, the reply's value out; engine errors are thrown as
    // EngineFailure::engine.
    Task<contract::JSONValue> respond(contract::JSONValue request);

    const demo::DemoData& data() const { return data_; }
    // For hosts and tests that set up a state the commands never reach (offline, not ready).
    demo::DemoData& mutableData() { return data_; }
    const std::vector<std::string>& commandLog() const { return commandLog_; }
    const std::vector<std::string>& editorLog() const { return editorLog_; }
    std::size_t watchCount() const { return watches.size(); }

    // The names of the views and the commands the demo answers, from its dispatch tables. A
    // command whose name begins with "task." is answered as a task update as well.
    static std::vector<std::string_view> viewNames();
    static std::vector<std::string_view> commandNames();

  private:
    struct Watch {
        std::string name;
        contract::JSONValue args;
        std::optional<contract::ListWindow> window;
    };

    DemoEngine(Environment environment);

    contract::JSONValue answer(const contract::JSONValue& request);
    contract::JSONValue hello() const;
    contract::JSONValue view(const std::string& name, const contract::JSONValue& args,
                             const std::optional<contract::ListWindow>& window) const;
    contract::JSONValue command(const std::string& name, const contract::JSONValue& args);
    contract::JSONValue editor(const std::string& name, const contract::JSONValue& args);

    void pushUpdate(const std::string& sub, contract::JSONValue value);
    void refresh(const std::string& sub);
    void refreshAll();
    void emit(const std::string& name, contract::JSONValue data);
    // Runs fn from the loop once the reply in hand has reached the client.
    void afterReply(std::function<void(DemoEngine&)> fn);

    RunLoop& loop;
    const Clock& clock;
    demo::NewId newId;
    // The command and editor logs hold names only, and only while recording.
    bool recording;
    std::shared_ptr<ScriptedTransport> transport_;
    demo::DemoData data_;
    std::vector<std::string> editorLog_;
    std::vector<std::string> commandLog_;
    std::map<std::string, Watch> watches;
    std::map<std::string, std::int64_t> revs;
};

} // namespace quorin
