// SPDX-License-Identifier: MIT
// The encoder beside liblzma's strongest setting (preset 9 with the extreme flag, what xz -9e runs)
// and zlib's deflate at level 9 (what gzip -9 runs), on the same bytes in the same run: the figures
// to read are the ratios of their times. Each kind of input comes at 2 MiB and at 16 MiB; the names
// of the large ones end in 16MiB, so that --benchmark_filter=-16MiB leaves them out.

#include "compress_stream.hpp"
#include "sample_data.hpp"

#include <benchmark/benchmark.h>
#include <lzma.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

namespace keldo::bench {
namespace {

using Compress = std::size_t (*)(const Bytes& data);

std::size_t keldo_stream(const Bytes& data) { return compress_stream(data).size(); }

std::size_t xz_9e(const Bytes& data)
{
    Bytes packed(lzma_stream_buffer_bound(data.size()));
    std::size_t packed_size = 0;
    if (lzma_easy_buffer_encode(9 | LZMA_PRESET_EXTREME, LZMA_CHECK_CRC64, nullptr, data.data(), data.size(),
                                packed.data(), &packed_size, packed.size()) != LZMA_OK) {
        throw std::runtime_error("liblzma failed");
    }
    return packed_size;
}

std::size_t gzip_9(const Bytes& data)
{
    Bytes packed(compressBound(static_cast<uLong>(data.size())));
    auto packed_size = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &packed_size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) {
        throw std::runtime_error("zlib failed");
    }
    return packed_size;
}

void compress(benchmark::State& state, Compress coder, Bytes (*make)(std::size_t), std::size_t size)
{
    const Bytes data = make(size);
    std::size_t packed = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        packed = coder(data);
        benchmark::DoNotOptimize(packed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.counters["packed_bytes"] = static_cast<double>(packed);
}

struct Kind {
    const char* name;
    Bytes (*make)(std::size_t);
};

struct Coder {
    const char* name;
    Compress compress;
};

// Registered kind by kind, so that the three coders of one input run one after the other.
const bool registered = [] {
    const Kind kinds[] = {{"real_executable", real_executable}, {"zero_runs", zero_runs},
                          {"sparse_bytes", sparse_bytes},       {"two_letters", two_letters},
                          {"period_two", period_two},           {"period_4097", period_4097},
                          {"random_bytes", literal_heavy}};
    const Coder coders[] = {{"keldo", keldo_stream}, {"xz_9e", xz_9e}, {"gzip_9", gzip_9}};
    for (const std::size_t mebibytes : {std::size_t{2}, std::size_t{16}}) {
        for (const Kind& kind : kinds) {
            for (const Coder& coder : coders) {
                const std::string name =
                    std::string{"compress/"} + kind.name + "/" + coder.name + "/" + std::to_string(mebibytes) + "MiB";
                benchmark::RegisterBenchmark(name.c_str(), compress, coder.compress, kind.make, mebibytes << 20)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

} // namespace
} // namespace keldo::bench
