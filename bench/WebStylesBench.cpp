// Looking a style row up by key: the table's sorted-key search (run-time key), the compile-time
// checked literal, and a std::unordered_map<std::string, WebStylePair> of the same rows. Each
// reports the heap allocations per lookup ("allocs").
#include "design/styles/WebStyles.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::atomic<long long> allocations{0};

} // namespace

// Counts every plain allocation of the program, so a lookup that allocates shows it. GCC takes
// the free() of a replaced operator delete for a mismatch with operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

using namespace quorin;

namespace {

// Every key as a separate run-time string, visited in a scattered order.
std::vector<std::string> runTimeKeys() {
    std::vector<std::string> keys;
    const auto all = WebStyles::keys();
    for (std::size_t i = 0; i < all.size(); ++i)
        keys.emplace_back(all[(i * 389) % all.size()]);
    return keys;
}

void countAllocations(benchmark::State& state, long long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_WebStylesFind(benchmark::State& state) {
    const auto keys = runTimeKeys();
    std::size_t next = 0;
    const auto before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WebStyles::find(keys[next]));
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    countAllocations(state, before);
}
BENCHMARK(BM_WebStylesFind);

void BM_WebStylesNamed(benchmark::State& state) {
    const auto before = allocations.load();
    for (auto _ : state) {
        const auto& row = WebStyles::named("button.primary.md");
        benchmark::DoNotOptimize(&row);
    }
    countAllocations(state, before);
}
BENCHMARK(BM_WebStylesNamed);

void BM_UnorderedMapFind(benchmark::State& state) {
    std::unordered_map<std::string, WebStylePair> map;
    for (auto key : WebStyles::keys())
        map.emplace(std::string(key), *WebStyles::find(key));
    const auto keys = runTimeKeys();
    std::size_t next = 0;
    const auto before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&map.find(keys[next])->second);
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    countAllocations(state, before);
}
BENCHMARK(BM_UnorderedMapFind);

} // namespace
