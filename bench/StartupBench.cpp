// Start of the program to its page's first bridge call, beside a bare GTK window with one web
// view whose page posts one message. Each run starts the process anew with an empty data
// folder; it needs a display (xvfb-run -a scripts/with-keyring.sh build/bench/quorin_bench).
#include "bench/startup/StartupProbe.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The program and the bare window in turn, so that both see the same machine; the bare
// window's time and the ratio are counters beside the program's own.
void StartToFirstBridgeCall(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    double bare = 0;
    double program = 0;
    for (auto _ : state) {
        const auto own = quorin::bench::runToFirstCall({QUORIN_PROGRAM});
        const auto floor = quorin::bench::runToFirstCall({QUORIN_BARE_WINDOW});
        if (!own || !floor) {
            state.SkipWithError("a page never called its host");
            return;
        }
        state.SetIterationTime(own->seconds);
        program += own->seconds;
        bare += floor->seconds;
    }
    state.counters["bare_window_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
    state.counters["vs_bare_window"] = program / bare;
}

} // namespace

BENCHMARK(StartToFirstBridgeCall)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);
