// The launch snapshot store: what a set() costs its caller, how long one sealed write of a
// 40-row list snapshot takes, and how many writes a steady 10 Hz stream of sets causes.
#include "engine/LaunchSnapshotStore.hpp"
#include "engine/SnapshotSeal.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "tests/support/TempFolder.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

using namespace quorin;
using json::Json;
using namespace std::chrono_literals;

namespace {

// A notes list snapshot of `rows` rows shaped like the engine's note rows.
Json listSnapshot(int rows, int revision) {
    Json list = Json::array();
    for (int i = 0; i < rows; ++i) {
        list.push_back({
            {"id", "note-" + std::to_string(i)},
            {"title", "Meeting notes " + std::to_string(i) + " (rev " + std::to_string(revision) + ")"},
            {"kind", "note"},
            {"excerpt", "Agreed to move the launch review to Thursday; Dana drafts the summary and "
                        "shares it with the team before the call."},
            {"cover", {{"kind", "none"}}},
            {"style", {{"font", "sans"}, {"width", "normal"}}},
            {"starred", i % 7 == 0},
            {"createdAt", 1767225600.0 + i},
            {"updatedAt", 1767225600.0 + i * 60 + revision},
            {"folder", {{"id", "f1"}, {"name", "Work"}, {"color", "blue"}}},
            {"tags", Json::array({{{"id", "t1"}, {"name", "planning"}}})},
            {"encrypted", false},
            {"archived", false},
            {"inTrash", false},
            {"sync", "synced"},
            {"h", "h" + std::to_string(i * 31 + revision)},
        });
    }
    return {{"total", 220}, {"complete", true}, {"rows", std::move(list)}};
}

const std::string listKey = "list.p1.current.all.-.updated";

void SnapshotSetSmallValue(benchmark::State& state) {
    ManualRunLoop timers;
    testing::TempFolder folder;
    LaunchSnapshotStore store(folder.path / "snapshot",
                              {.seal = {}, .open = {}, .allowKey = {}, .timers = &timers});
    int i = 0;
    for (auto _ : state)
        store.set(Json(++i), "tasks.counts");
    store.encodeCount();
}
BENCHMARK(SnapshotSetSmallValue);

// The caller hands over a list snapshot it built (moved, as the engine client does). The
// copies are made in untimed rounds so that pausing the clock costs little per set.
void SnapshotSetListSnapshot(benchmark::State& state) {
    ManualRunLoop timers;
    testing::TempFolder folder;
    LaunchSnapshotStore store(folder.path / "snapshot",
                              {.seal = {}, .open = {}, .allowKey = {}, .timers = &timers});
    const Json snapshot = listSnapshot(40, 0);
    constexpr int round = 256;
    std::vector<Json> values;
    while (state.KeepRunningBatch(round)) {
        state.PauseTiming();
        values.assign(round, snapshot);
        store.encodeCount();
        state.ResumeTiming();
        for (auto& value : values)
            store.set(std::move(value), listKey);
    }
    store.encodeCount();
}
BENCHMARK(SnapshotSetListSnapshot)->Iterations(256 * 200);

// One write as the program makes it: encode, Base64, AES-256-GCM, atomic replace with fsync.
void SnapshotSealedWriteOf40Rows(benchmark::State& state) {
    ManualRunLoop timers;
    MemoryKeychain keychain;
    testing::TempFolder folder;
    auto store = makeSealedLaunchSnapshotStore(folder.path / "engine", keychain,
                                               std::string(SnapshotSeal::keychainServiceId), &timers);
    int revision = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store->set(listSnapshot(40, ++revision), listKey);
        store->encodeCount();
        state.ResumeTiming();
        store->flush();
    }
    state.counters["fileBytes"] =
        static_cast<double>(std::filesystem::file_size(folder.path / "engine" / "launch-snapshot"));
}
BENCHMARK(SnapshotSealedWriteOf40Rows)->Unit(benchmark::kMicrosecond);

// The same write without the disk: encode, Base64 and seal of the whole file content.
void SnapshotSealOf40RowsFile(benchmark::State& state) {
    MemoryKeychain keychain;
    SnapshotSeal seal(keychain, std::string(SnapshotSeal::keychainServiceId));
    const auto content = Json{{listKey, listSnapshot(40, 1).dump()}}.dump();
    for (auto _ : state)
        benchmark::DoNotOptimize(seal.seal(asBytes(content)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(SnapshotSealOf40RowsFile)->Unit(benchmark::kMicrosecond);

// A list that changes ten times a second for a minute, on the manual clock.
void SnapshotWritesUnder10HzSets(benchmark::State& state) {
    double writesPerRun = 0;
    for (auto _ : state) {
        ManualRunLoop timers;
        testing::TempFolder folder;
        std::atomic<int> writes = 0;
        LaunchSnapshotStore::Options options;
        options.seal = [&writes](ByteView bytes) -> std::optional<Bytes> {
            ++writes;
            return Bytes(bytes.begin(), bytes.end());
        };
        options.timers = &timers;
        LaunchSnapshotStore store(folder.path / "snapshot", std::move(options));
        for (int tick = 0; tick < 600; ++tick) {
            store.set(Json{{"total", tick}}, listKey);
            store.encodeCount();
            timers.advance(100ms);
        }
        store.encodeCount();
        writesPerRun = writes;
    }
    state.counters["writesPer60s"] = writesPerRun;
    state.counters["secondsPerWrite"] = 60.0 / writesPerRun;
}
BENCHMARK(SnapshotWritesUnder10HzSets)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
