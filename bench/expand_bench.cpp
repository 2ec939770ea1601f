// Throughput of the expansion loop, in decoded bytes per second, beside a memcpy of the same
// size in the same run: compare the ratios, not the absolute figures, on a shared machine.

#include "decoder/expand_stream.hpp"
#include "decoder/format.hpp"
#include "encoder/compress_stream.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t DECODED_SIZE = 1 << 20;

Bytes with_header(Bytes data)
{
    const char header[] = "PS-X EXE";
    std::copy(header, header + 8, data.begin());
    return data;
}

Bytes literal_heavy()
{
    std::mt19937 random{1};
    Bytes data(DECODED_SIZE);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    return with_header(data);
}

Bytes short_match_heavy()
{
    std::mt19937 random{2};
    Bytes data(DECODED_SIZE);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = i < 64 || random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : data[i - 1 - random() % 63];
    }
    return with_header(data);
}

Bytes long_runs()
{
    Bytes data(DECODED_SIZE);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i / 5000);
    }
    return with_header(data);
}

void expand(benchmark::State& state, Bytes (*make)())
{
    const Bytes data = make();
    const Bytes stream = keldo::compress_stream(data);
    Bytes output(keldo::OUTPUT_CAPACITY);
    const keldo::ExpandResult check = keldo::expand_stream(stream, output);
    if (check.error != keldo::ExpandError::none || !std::equal(data.begin(), data.end(), output.begin())) {
        throw std::logic_error("the benchmark stream does not decode to its data");
    }
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable is the library's idiom
        benchmark::DoNotOptimize(keldo::expand_stream(stream, output));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

void copy(benchmark::State& state)
{
    const Bytes data = literal_heavy();
    Bytes output(data.size());
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable is the library's idiom
        std::memcpy(output.data(), data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

BENCHMARK_CAPTURE(expand, literal_heavy, literal_heavy);
BENCHMARK_CAPTURE(expand, short_match_heavy, short_match_heavy);
BENCHMARK_CAPTURE(expand, long_runs, long_runs);
BENCHMARK(copy);

} // namespace

BENCHMARK_MAIN();
