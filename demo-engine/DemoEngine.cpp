/*
 * Answers contract requests from demo data held in memory, over a ScriptedTransport. A request
 * passes through respond() to answer(), which picks the handshake, a view, a command or an editor
 * reply by its kind. Each watch keeps its name, arguments and window so that its view can be
 * computed again later. Updates caused by a new watch or a command go through afterReply(), which
 * lets the reply arrive first.
 */
#include "demo-engine/DemoEngine.hpp"

#include "demo-engine/DemoArgs.hpp"
#include "demo-engine/DemoIds.hpp"
#include "demo-engine/DemoSeed.hpp"
#include "demo-engine/DemoTexts.hpp"
#include "demo-engine/DemoValues.hpp"

#include "engine/EngineFailure.hpp"

namespace quorin {

using contract::JSONValue;

namespace {

contract::EngineError engineError(std::string code, std::string message) {
    return contract::EngineError{std::move(code), std::move(message), std::nullopt};
}

JSONValue stringArray(const auto& strings) {
    JSONValue::Array array;
    for (const auto& text : strings)
        array.emplace_back(std::string(text));
    return JSONValue(std::move(array));
}

} // namespace

DemoEngine::DemoEngine(Environment environment)
    : loop(environment.loop), clock(environment.clock), newId(std::move(environment.newId)),
      recording(environment.recording == ScriptedTransport::Recording::on) {
    // Calling an empty std::function would throw, so a default generator stands in.
    if (!newId) newId = demo::randomUuid;
}

std::shared_ptr<DemoEngine> DemoEngine::create(Environment environment, bool seed,
                                               std::chrono::system_clock::time_point now) {
    // Copied out first because the environment is moved into the constructor on the next line.
    auto recording = environment.recording;
    std::shared_ptr<DemoEngine> engine(new DemoEngine(std::move(environment)));
    // The engine owns the transport and the transport owns the handler, so a strong pointer here
    // would form a cycle that is never freed.
    std::weak_ptr<DemoEngine> weak = engine;
    engine->transport_ = std::make_shared<ScriptedTransport>(
        [weak](JSONValue request) {
            auto held = weak.lock();
            if (!held) throw EngineFailure::pageGone();
            return held->respond(std::move(request));
        },
        recording);
    if (seed) {
        auto seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
        demo::seed(engine->data_, seconds);
    }
    return engine;
}

// Every client made here shares the engine's one transport. The protocol version and schema hash
// are the constants hello() answers with, so both sides agree.
std::shared_ptr<EngineClient> DemoEngine::client(WorkQueue& decodeQueue) const {
    contract::AppInfo app{contract::AppInfo::Platform::macos, "1.1.00", "demo",
                          contract::EngineContract::protocolVersion,
                          std::string(contract::EngineContract::schemaHash)};
    return EngineClient::create(transport_, data_.place, std::move(app),
                                EngineClient::Environment{loop, clock, decodeQueue});
}

Task<JSONValue> DemoEngine::respond(JSONValue request) {
    // Holds the engine while the coroutine runs; the transport handler's own reference ends as
    // soon as it returns the task.
    auto self = shared_from_this();
    co_return answer(request);
}

// Missing or mistyped members become empty strings, so a request without a usable kind falls
// through to the error at the end.
JSONValue DemoEngine::answer(const JSONValue& request) {
    auto kind = demo::stringMember(request, "kind").value_or("");
    auto name = demo::stringMember(request, "name").value_or("");
    auto sub = demo::stringMember(request, "sub").value_or("");
    std::optional<contract::ListWindow> window;
    // A window that does not decode counts as absent; a "window" request then leaves its watch
    // unchanged.
    if (const auto* member = request["window"]) {
        try {
            window = member->decode<contract::ListWindow>();
        } catch (const contract::DecodeError&) {
        }
    }
    const auto* argsMember = request["args"];
    JSONValue args = argsMember ? *argsMember : JSONValue(JSONValue::Object{});

    if (kind == "hello") return hello();
    if (kind == "watch") {
        watches.insert_or_assign(sub, Watch{name, args, window});
        // A reused sub replaces the earlier watch and starts its revisions over; the first push
        // makes this 1.
        revs[sub] = 0;
        auto value = view(name, args, window);
        // pushUpdate looks the sub up again, so an unwatch that comes in before this runs drops
        // the update.
        afterReply([sub, value](DemoEngine& engine) { engine.pushUpdate(sub, value); });
        return JSONValue(JSONValue::Object{{"sub", JSONValue(sub)}});
    }
    if (kind == "unwatch") {
        watches.erase(sub);
        revs.erase(sub);
        return JSONValue(JSONValue::Object{{"ok", JSONValue(true)}});
    }
    if (kind == "window") {
        auto found = watches.find(sub);
        if (window && found != watches.end()) {
            found->second.window = window;
            refresh(sub);
        }
        return JSONValue(JSONValue::Object{{"ok", JSONValue(true)}});
    }
    if (kind == "query") return view(name, args, window);
    if (kind == "command") {
        // Logged before it runs, so commands that fail are recorded too.
        if (recording) commandLog_.push_back(name);
        auto result = command(name, args);
        afterReply([](DemoEngine& engine) { engine.refreshAll(); });
        return result;
    }
    if (kind == "editor") {
        if (recording) editorLog_.push_back(name);
        return editor(name, args);
    }
    throw EngineFailure::engine(engineError("invalid_message", std::string(demo::texts::unknownMessage)));
}

JSONValue DemoEngine::hello() const {
    // The ready flag is sent as it is and also decides the gate, which gets the reason "loading"
    // while the flag is false.
    JSONValue::Object hello{
        {"protocol", JSONValue(static_cast<double>(contract::EngineContract::protocolVersion))},
        {"revision", JSONValue(static_cast<double>(contract::EngineContract::revision))},
        {"build", JSONValue("demo")},
        {"schemaHash", JSONValue(std::string(contract::EngineContract::schemaHash))},
        {"ready", JSONValue(data_.ready)},
        {"place", JSONValue(data_.place)},
        {"features", stringArray(contract::EngineContract::features)},
        {"views", JSONValue(JSONValue::Array{})},
        {"listViews", JSONValue(JSONValue::Array{})},
        {"commands", JSONValue(JSONValue::Array{})},
        {"editorCommands", JSONValue(JSONValue::Array{})},
        {"events", JSONValue(JSONValue::Array{})},
        {"gate", demo::gate(data_.ready ? std::nullopt : std::optional<std::string>("loading"))},
    };
    return JSONValue(std::move(hello));
}

void DemoEngine::pushUpdate(const std::string& sub, JSONValue value) {
    auto found = watches.find(sub);
    if (found == watches.end()) return;
    // Counted only once the watch is known to exist, since indexing revs would otherwise create an
    // entry for a sub that has ended.
    auto rev = ++revs[sub];
    // The page of notes travels under "diff"; every other view travels under "value".
    const char* member = found->second.name == "notes.list" ? "diff" : "value";
    JSONValue::Object item{{"kind", JSONValue("update")},
                           {"sub", JSONValue(sub)},
                           {"rev", JSONValue(static_cast<double>(rev))},
                           {member, std::move(value)}};
    transport_->push(JSONValue(JSONValue::Array{JSONValue(std::move(item))}));
}

void DemoEngine::refresh(const std::string& sub) {
    auto found = watches.find(sub);
    if (found == watches.end()) return;
    JSONValue value;
    try {
        value = view(found->second.name, found->second.args, found->second.window);
    } catch (const std::exception&) {
        // A view that fails here pushes nothing and uses up no revision, and refreshAll carries on
        // with the other watches.
        return;
    }
    pushUpdate(sub, std::move(value));
}

void DemoEngine::refreshAll() {
    // The keys are copied so that the second loop does not depend on the map staying unchanged
    // while refresh pushes to the transport.
    std::vector<std::string> subs;
    for (const auto& [sub, watch] : watches)
        subs.push_back(sub);
    for (const auto& sub : subs)
        refresh(sub);
}

// Events carry a name in place of a sub and have no revision, so they go out whether or not
// anything is watched.
void DemoEngine::emit(const std::string& name, JSONValue data) {
    JSONValue::Object item{
        {"kind", JSONValue("event")}, {"name", JSONValue(name)}, {"data", std::move(data)}};
    transport_->push(JSONValue(JSONValue::Array{JSONValue(std::move(item))}));
}

// The callback receives the engine as a parameter, so it need not capture it and cannot keep it
// alive.
void DemoEngine::afterReply(std::function<void(DemoEngine&)> fn) {
    // The client takes a reply from a posted turn of the loop; a second turn lets the reply
    // reach its caller before anything the request caused is pushed.
    std::weak_ptr<DemoEngine> weak = weak_from_this();
    // Captured apart from the engine because the first turn posts the second without locking it.
    // If the engine has gone by then, the second turn does nothing.
    RunLoop* runLoop = &loop;
    loop.post([weak, runLoop, fn = std::move(fn)] {
        runLoop->post([weak, fn] {
            if (auto engine = weak.lock()) fn(*engine);
        });
    });
}

} // namespace quorin
