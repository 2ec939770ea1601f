// Throughput of the expansion loop, in decoded bytes per second, beside a memcpy of the same
// size in the same run: compare the ratios, not the absolute figures, on a shared machine.

#include "sample_data.hpp"

#include "decoder/expand_stream.hpp"
#include "decoder/format.hpp"
#include "encoder/compress_stream.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>

namespace keldo::bench {
namespace {

constexpr std::size_t DECODED_SIZE = 1 << 20;

void expand(benchmark::State& state, Bytes (*make)(std::size_t))
{
    const Bytes data = make(DECODED_SIZE);
    const Bytes stream = compress_stream(data);
    Bytes output(OUTPUT_CAPACITY);
    const ExpandResult check = expand_stream(stream, output);
    if (check.error != ExpandError::none || !std::equal(data.begin(), data.end(), output.begin())) {
        throw std::logic_error("the benchmark stream does not decode to its data");
    }
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        benchmark::DoNotOptimize(expand_stream(stream, output));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

void copy(benchmark::State& state)
{
    const Bytes data = literal_heavy(DECODED_SIZE);
    Bytes output(data.size());
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        std::memcpy(output.data(), data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

BENCHMARK_CAPTURE(expand, real_executable, real_executable);
BENCHMARK_CAPTURE(expand, literal_heavy, literal_heavy);
BENCHMARK_CAPTURE(expand, short_match_heavy, short_match_heavy);
BENCHMARK_CAPTURE(expand, long_runs, long_runs);
BENCHMARK_CAPTURE(expand, overlapping_matches, overlapping_matches);
BENCHMARK(copy);

} // namespace
} // namespace keldo::bench
