// The encoder beside zlib's deflate at level 9 (what gzip -9 runs) on the same 2 MiB of a real
// program, in the same run: the figure to read is the ratio of their times.

#include "sample_data.hpp"

#include "encoder/compress_stream.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <stdexcept>

namespace keldo::bench {
namespace {

constexpr std::size_t EXECUTABLE_SIZE = 2 << 20;

void compress_executable(benchmark::State& state)
{
    const Bytes data = real_executable(EXECUTABLE_SIZE);
    std::size_t packed = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        packed = compress_stream(data).size();
        benchmark::DoNotOptimize(packed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.counters["packed_bytes"] = static_cast<double>(packed);
}

void gzip_9_executable(benchmark::State& state)
{
    const Bytes data = real_executable(EXECUTABLE_SIZE);
    Bytes packed(compressBound(static_cast<uLong>(data.size())));
    uLongf packed_size = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        packed_size = static_cast<uLongf>(packed.size());
        if (compress2(packed.data(), &packed_size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) {
            throw std::runtime_error("zlib failed");
        }
        benchmark::DoNotOptimize(packed_size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.counters["packed_bytes"] = static_cast<double>(packed_size);
}

BENCHMARK(compress_executable)->Unit(benchmark::kMillisecond);
BENCHMARK(gzip_9_executable)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace keldo::bench
