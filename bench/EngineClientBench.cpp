// The engine client's hot paths on a manual run loop with a real decode thread: pushed list
// updates from the transport to the list store, the subscriptions' share of applying them, how
// many main-thread flushes a burst of single-item batches takes, and one request's round trip
// through the scripted transport.
#include "engine/EngineClient.hpp"
#include "engine/EngineConnection.hpp"
#include "engine/EngineLog.hpp"
#include "engine/EngineRequests.hpp"
#include "engine/EngineSubscriptions.hpp"
#include "engine/ScriptedTransport.hpp"

#include "platform/WorkQueue.hpp"
#include "platform/testing/ManualRunLoop.hpp"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace quorin;
using contract::JSONValue;

namespace {

std::string rowJson(const std::string& id, int edit) {
    return R"({"id":")" + id + R"(","title":"Weekly plan )" + id +
           R"(","kind":"note","excerpt":"Notes from the )"
           R"(planning call, edit )" +
           std::to_string(edit) +
           R"(","cover":{"kind":"none"},"style":{"font":"sans","width":"normal","background":"plain",)"
           R"("accent":"blue","card":"flat"},"starred":false,"createdAt":1700000000,"updatedAt":1700000100,)"
           R"("tags":[{"id":"t1","name":"work","color":"blue"}],"encrypted":false,"archived":false,"inTrash":false,)"
           R"("sync":"saved","h":"h)" +
           std::to_string(edit) + R"("})";
}

// An engine that is ready at once, watches anything and stars any note.
std::shared_ptr<ScriptedTransport> readyEngine() {
    return std::make_shared<ScriptedTransport>(
        [](JSONValue request) -> Task<JSONValue> {
            auto kind = request["kind"]->string().value_or("");
            if (kind == "hello") {
                contract::HelloValue hello{};
                hello.protocol = 1;
                hello.revision = 38;
                hello.schemaHash = "3f67f4dc";
                hello.ready = true;
                co_return JSONValue::from(hello);
            }
            if (kind == "watch") co_return JSONValue(JSONValue::Object{{"sub", *request["sub"]}});
            if (kind == "command") co_return JSONValue::from(contract::BulkResult{{"n1"}, 0, false});
            co_return JSONValue(JSONValue::Object{});
        },
        ScriptedTransport::Recording::off);
}

contract::AppInfo appInfo() {
    return contract::AppInfo{contract::AppInfo::Platform::macos, "1", "1", 1, {}};
}

template <class Done> void drive(ManualRunLoop& loop, Done done) {
    while (!done()) {
        if (loop.runUntilIdle() == 0) std::this_thread::yield();
    }
}

struct Harness {
    Harness() {
        client = EngineClient::create(transport, "local", appInfo(),
                                      EngineClient::Environment{loop, loop.clock(), decodeQueue});
        client->start();
        drive([&] { return client->state().current().kind == EngineClient::StateKind::ready; });
    }
    ~Harness() {
        client.reset();
        loop.advance(std::chrono::seconds(60));
    }

    template <class Done> void drive(Done done) { ::drive(loop, done); }

    ManualRunLoop loop;
    WorkQueue decodeQueue{"com.quorin.engine.decode", 1};
    std::shared_ptr<ScriptedTransport> transport = readyEngine();
    std::shared_ptr<EngineClient> client;
};

// The client's subscriptions alone, over a ready connection of their own: where the inbound
// pipeline hands decoded items, without the decode thread.
struct SubscriptionsAlone {
    SubscriptionsAlone() {
        connection->attach(connection);
        subscriptions->attach(subscriptions);
        connection->start();
        drive(loop, [&] { return connection->state().current().kind == EngineConnection::StateKind::ready; });
    }
    ~SubscriptionsAlone() {
        subscriptions.reset();
        loop.advance(std::chrono::seconds(60));
    }
    EngineEnvironment environment() { return EngineEnvironment{loop, loop.clock(), decodeQueue}; }

    ManualRunLoop loop;
    WorkQueue decodeQueue{"com.quorin.engine.decode", 1};
    std::shared_ptr<ScriptedTransport> transport = readyEngine();
    std::chrono::nanoseconds timeout = EngineClient::defaultTimeout;
    std::chrono::nanoseconds readyWait = EngineClient::defaultReadyWait;
    std::chrono::nanoseconds windowCoalescing = EngineClient::defaultWindowCoalescing;
    std::shared_ptr<LaunchSnapshotStore> snapshot;
    EngineRequests requests{environment(), transport, timeout};
    std::shared_ptr<EngineConnection> connection =
        std::make_shared<EngineConnection>(environment(), transport, appInfo(), requests, readyWait);
    std::shared_ptr<EngineSubscriptions> subscriptions = std::make_shared<EngineSubscriptions>(
        environment(), "local", requests, *connection, windowCoalescing, snapshot);
};

std::string listUpdate(const std::string& sub, std::int64_t rev, const std::string& diff) {
    return R"({"kind":"update","sub":")" + sub + R"(","rev":)" + std::to_string(rev) + R"(,"diff":)" + diff +
           "}";
}

// A list store of rows rows; each iteration pushes batches of one update that upserts
// perUpdate rows with the order unchanged, and waits until the store has applied them all.
void pushedListUpserts(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int perUpdate = static_cast<int>(state.range(1));
    constexpr int updatesPerIteration = 200;
    Harness harness;
    auto store = harness.client->watchList(
        contract::listViews::notesList(std::nullopt, contract::NotesListView::all, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt),
        contract::ListWindow{0, rows}, ListWindowing{100});
    harness.drive([&] { return harness.loop.runUntilIdle() == 0; });

    std::string order;
    std::string upserts;
    for (int i = 0; i < rows; ++i) {
        auto id = "n" + std::to_string(i);
        order += (i ? ",\"" : "\"") + id + "\"";
        upserts += (i ? ",\"" : "\"") + id + "\":" + rowJson(id, 0);
    }
    harness.transport->pushJson("[" +
                                listUpdate(store->sub(), 1,
                                           R"({"reset":true,"total":)" + std::to_string(rows) +
                                               R"(,"complete":true,"start":0,"order":[)" + order +
                                               "],\"upsert\":{" + upserts + "}}") +
                                "]");
    harness.drive([&] { return store->lastRev() == 1; });

    // Prepared before timing: the edits of every update, cycling through the rows.
    std::vector<std::string> diffs;
    for (int u = 0; u < updatesPerIteration; ++u) {
        std::string edits;
        for (int k = 0; k < perUpdate; ++k) {
            auto id = "n" + std::to_string((u * perUpdate + k) % rows);
            edits += (k ? ",\"" : "\"") + id + "\":" + rowJson(id, u + 1);
        }
        diffs.push_back(R"({"total":)" + std::to_string(rows) + R"(,"complete":true,"start":0,"upsert":{)" +
                        edits + "}}");
    }
    std::int64_t rev = 1;
    for (auto _ : state) {
        for (const auto& diff : diffs)
            harness.transport->pushJson("[" + listUpdate(store->sub(), ++rev, diff) + "]");
        harness.drive([&] { return store->lastRev() == rev; });
    }
    if (store->rows().size() != static_cast<std::size_t>(rows)) state.SkipWithError("rows went missing");
    state.SetItemsProcessed(state.iterations() * updatesPerIteration * perUpdate);
    state.counters["upserts/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * updatesPerIteration * perUpdate),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(pushedListUpserts)
    ->ArgNames({"rows", "perUpdate"})
    ->Args({220, 1})
    ->Args({1000, 1})
    ->Args({220, 20})
    ->Args({1000, 100})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The main thread's share alone: applying decoded one-row edits to a store of rows rows.
void applyDecodedUpserts(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    SubscriptionsAlone alone;
    SubscriptionSpec spec{"notes.list", AnyArgs::of(contract::EmptyArgs{}), true,
                          PayloadDecoder::diff<contract::NoteRow>()};
    auto store = alone.subscriptions->add<ListStore<contract::NoteRow>>(
        std::move(spec), contract::ListWindow{0, rows}, std::nullopt, contract::ListWindow{0, rows},
        ListWindowing{100});
    RowDiff<contract::NoteRow> reset{
        true, rows, true, 0, std::vector<std::string>{}, std::map<std::string, contract::NoteRow>{}, {}};
    for (int i = 0; i < rows; ++i) {
        auto id = "n" + std::to_string(i);
        reset.order->push_back(id);
        reset.upsert->emplace(id, contract::decode<contract::NoteRow>(rowJson(id, 0)));
    }
    std::vector<UpdatePayload> edits;
    for (int i = 0; i < 64; ++i) {
        auto id = "n" + std::to_string(i * 7 % rows);
        RowDiff<contract::NoteRow> edit{{}, rows, true, 0, {}, std::map<std::string, contract::NoteRow>{},
                                        {}};
        edit.upsert->emplace(id, contract::decode<contract::NoteRow>(rowJson(id, i + 1)));
        edits.emplace_back(UpdatePayload::Kind::diff, std::move(edit));
    }
    std::vector<InboundItem> first{
        UpdateItem{store->sub(), 1, UpdatePayload(UpdatePayload::Kind::diff, reset), false, {}}};
    alone.subscriptions->applyBatch(first);
    std::int64_t rev = 1;
    std::size_t next = 0;
    std::vector<InboundItem> batch(1);
    for (auto _ : state) {
        batch[0] = UpdateItem{store->sub(), ++rev, edits[next++ % edits.size()], false, {}};
        alone.subscriptions->applyBatch(batch);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(applyDecodedUpserts)->Arg(220)->Arg(1000);

// One batch holding one update that upserts one row of a 1,000-row list.
std::string oneRowUpdateBatch() {
    return "[" +
           listUpdate("l1", 2,
                      R"({"total":1000,"complete":true,"start":0,"upsert":{"n7":)" + rowJson("n7", 1) +
                          "}}") +
           "]";
}

// The decode thread's share alone.
void decodeOneRowUpdate(benchmark::State& state) {
    SubscriptionDecoders decoders;
    decoders.bySub.emplace("l1", PayloadDecoder::diff<contract::NoteRow>());
    const std::string batch = oneRowUpdateBatch();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeBatch(batch, decoders, engineBridgeLog()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decodeOneRowUpdate);

// The floor under decodeOneRowUpdate: parsing the same batch into a JSON tree and freeing it,
// with no contract decoding.
void parseOneRowUpdate(benchmark::State& state) {
    const std::string batch = oneRowUpdateBatch();
    for (auto _ : state)
        benchmark::DoNotOptimize(contract::parseJSON(batch));
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(batch.size());
}
BENCHMARK(parseOneRowUpdate);

// 1,000 single-item batches pushed back to back: how many main-thread flushes apply them.
// With busyMain the main thread is busy until the decoder has finished the burst; otherwise
// it spins on the loop and takes every item as soon as it is decoded.
void flushesPerBurst(benchmark::State& state) {
    const bool busyMain = state.range(0) != 0;
    Harness harness;
    auto store = harness.client->watch(contract::views::trashSummary(std::nullopt));
    harness.drive([&] { return harness.loop.runUntilIdle() == 0; });
    std::int64_t rev = 0;
    double flushes = 0;
    double bursts = 0;
    for (auto _ : state) {
        const auto target = rev + 1000;
        for (int i = 0; i < 1000; ++i) {
            const auto next = std::to_string(++rev);
            harness.transport->pushJson(R"({"kind":"update","sub":")" + store->sub() + R"(","rev":)" + next +
                                        R"(,"value":{"total":)" + next + R"(,"deletable":0}})");
        }
        if (busyMain) {
            std::promise<void> decoded;
            harness.decodeQueue.post([&decoded] { decoded.set_value(); });
            decoded.get_future().wait();
        }
        while (store->lastRev() != target) {
            // Each run of the loop that finds work is one flush: the loop holds nothing else.
            if (harness.loop.runUntilIdle() > 0)
                ++flushes;
            else
                std::this_thread::yield();
        }
        ++bursts;
    }
    state.counters["flushes/burst"] = flushes / bursts;
}
BENCHMARK(flushesPerBurst)->ArgName("busyMain")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

Task<void> starOnce(EngineClient& client, bool& done) {
    auto star = contract::commands::noteStar({"n1"}, true);
    co_await client.command(std::move(star));
    done = true;
}

// One command from the caller through the scripted transport and the reply decoding and back.
void requestRoundTrip(benchmark::State& state) {
    Harness harness;
    for (auto _ : state) {
        bool done = false;
        spawn(harness.loop, starOnce(*harness.client, done));
        harness.drive([&] { return done; });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(requestRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
