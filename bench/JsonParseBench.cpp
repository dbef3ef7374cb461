// Reading a large posted body, a list of note objects, with the depth-bounded parser against
// nlohmann's own parse: the bound should cost nothing, and the time should grow with the size
// alone (a builder that rescans its container after every object grows with its square).
// simdjson's On-Demand walk over every value of the same text is the floor beside them.
#include "engine/contract/DirectCoding.hpp"
#include "platform/Json.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string noteList(std::int64_t notes) {
    std::string text = "{\"notes\":[";
    for (std::int64_t i = 0; i < notes; ++i) {
        if (i) text += ",";
        text += R"({"id":"n-)" + std::to_string(i) +
                R"(","title":"Weekly plan","tags":["planning","team"],"rank":12.5,"starred":true})";
    }
    return text + "]}";
}

void boundedParse(benchmark::State& state) {
    const auto text = noteList(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorin::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(boundedParse)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity(benchmark::oN);

void plainParse(benchmark::State& state) {
    const auto text = noteList(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(plainParse)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity(benchmark::oN);

void onDemandWalk(benchmark::State& state) {
    const auto text = noteList(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorin::contract::direct::isValid(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(onDemandWalk)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity(benchmark::oN);

} // namespace
