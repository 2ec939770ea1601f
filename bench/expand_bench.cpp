// SPDX-License-Identifier: MIT
// Throughput of the expansion loop, in decoded bytes per second, beside the plain loop and a memcpy
// of the same size, on the same streams in the same run: compare the ratios, not the absolute figures,
// on a shared machine.

#include "compress_stream.hpp"
#include "expand_stream.hpp"
#include "format.hpp"
#include "plain_expand.hpp"
#include "sample_data.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>

namespace keldo::bench {
namespace {

constexpr std::size_t DECODED_SIZE = 1 << 20;

using Expand = ExpandResult (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>) noexcept;

// Both loops must give the same result and bytes on the stream before either is timed.
void check_same_bytes(const Bytes& data, const Bytes& stream)
{
    for (const Expand loop : {&expand_stream, &testing::plain_expand}) {
        Bytes output(OUTPUT_CAPACITY);
        const ExpandResult result = loop(stream, output);
        if (result.error != ExpandError::none || result.produced != data.size() ||
            !std::equal(data.begin(), data.end(), output.begin())) {
            throw std::logic_error("a loop does not decode the benchmark stream to its data");
        }
    }
}

void expand(benchmark::State& state, Expand loop, Bytes (*make)(std::size_t))
{
    const Bytes data = make(DECODED_SIZE);
    const Bytes stream = compress_stream(data);
    check_same_bytes(data, stream);
    Bytes output(OUTPUT_CAPACITY);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        benchmark::DoNotOptimize(loop(stream, output));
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

BENCHMARK_CAPTURE(expand, real_executable, &expand_stream, real_executable);
BENCHMARK_CAPTURE(expand, real_executable_baseline, &testing::plain_expand, real_executable);
BENCHMARK_CAPTURE(expand, literal_heavy, &expand_stream, literal_heavy);
BENCHMARK_CAPTURE(expand, literal_heavy_baseline, &testing::plain_expand, literal_heavy);
BENCHMARK_CAPTURE(expand, short_match_heavy, &expand_stream, short_match_heavy);
BENCHMARK_CAPTURE(expand, short_match_heavy_baseline, &testing::plain_expand, short_match_heavy);
BENCHMARK_CAPTURE(expand, long_runs, &expand_stream, long_runs);
BENCHMARK_CAPTURE(expand, long_runs_baseline, &testing::plain_expand, long_runs);
BENCHMARK_CAPTURE(expand, overlapping_matches, &expand_stream, overlapping_matches);
BENCHMARK_CAPTURE(expand, overlapping_matches_baseline, &testing::plain_expand, overlapping_matches);
BENCHMARK(copy);

} // namespace
} // namespace keldo::bench
