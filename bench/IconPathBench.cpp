// Icon outlines: a cache hit (one locked lookup), building an icon's outline from its nodes,
// and reading every icon's path data once.
#include "design/WebIconPath.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace quorin;

void iconPathCacheHit(benchmark::State& state) {
    WebIconPathCache cache;
    cache.path(WebIcon::inbox);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.path(WebIcon::inbox));
}
BENCHMARK(iconPathCacheHit);

void iconPathBuild(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(buildIconPath(WebIcon::activity));
}
BENCHMARK(iconPathBuild);

void iconPathBuildAll(benchmark::State& state) {
    for (auto _ : state)
        for (const auto icon : allWebIcons)
            benchmark::DoNotOptimize(buildIconPath(icon));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(webIconCount));
}
BENCHMARK(iconPathBuildAll);

} // namespace
