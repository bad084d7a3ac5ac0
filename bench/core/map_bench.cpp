#include <benchmark/benchmark.h>

#include <string_view>

#include "params/map.hpp"
#include "synthetic_map.hpp"

extern const unsigned char params_json[];
extern const std::size_t params_json_size;

namespace {

void parse(benchmark::State& state, std::string_view text) {
    for (auto _ : state) {
        auto map = params::parse_map(text);
        if (!map) state.SkipWithError(map.error().c_str());
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseEmbeddedMap(benchmark::State& state) {
    parse(state, std::string_view(reinterpret_cast<const char*>(params_json), params_json_size));
}
BENCHMARK(BM_ParseEmbeddedMap)->Unit(benchmark::kMillisecond);

void BM_ParseFullSizeMap(benchmark::State& state) {
    const std::string text = bench::synthetic_map();
    parse(state, text);
}
BENCHMARK(BM_ParseFullSizeMap)->Unit(benchmark::kMillisecond);

}  // namespace
