// SPDX-License-Identifier: MIT
// keldo-pack's encoder on one thread and on as many as keldo-pack uses, beside lz4 -12, zstd --ultra -22
// and xz -9e, each spawned as a process on the same real code written to a file, in the same run:
// the figures to read are the ratios of their times (wall time, as the work is spread over threads
// and processes). The encoder's streams are checked to be the same on both counts of threads.
// Sizes of 2 and 16 MiB; the names of the large ones end in 16MiB.

#include "compress_stream.hpp"
#include "match_blocks.hpp"
#include "pack_file.hpp"
#include "sample_data.hpp"
#include "spawn_and_wait.hpp"
#include "temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace keldo::bench {
namespace {

// The real code of each size, made once for every benchmark of the run, and the file that holds it.
struct Sample {
    Bytes data;
    std::string file;
};

const Sample& sample(std::size_t size)
{
    static const testing::TemporaryFolder folder;
    static std::map<std::size_t, Sample> samples;
    auto [at, added] = samples.try_emplace(size);
    if (added) {
        at->second.data = real_executable(size);
        at->second.file = folder / ("code-" + std::to_string(size));
        testing::write_file(at->second.file, at->second.data);
    }
    return at->second;
}

void keldo_encoder(benchmark::State& state, unsigned threads, std::size_t size)
{
    const Bytes& data = sample(size).data;
    const Bytes one_thread = compress_stream(data);
    Bytes stream;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        stream = compress_stream(data, {}, threads);
        benchmark::DoNotOptimize(stream.data());
    }
    if (stream != one_thread) {
        state.SkipWithError("the stream differs from the one thread's");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["packed_bytes"] = static_cast<double>(stream.size());
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(stream.size());
}

// A general compressor's command, on its own thread as each runs by default, writing to standard output.
void other_compressor(benchmark::State& state, std::vector<std::string> command, std::size_t size)
{
    const Sample& input = sample(size);
    command.push_back(input.file);
    const std::string output = input.file + ".packed";
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        if (!spawn_and_wait(command, output)) {
            state.SkipWithError("the command failed (is it installed?)");
            return;
        }
    }
    const auto packed = static_cast<double>(std::filesystem::file_size(output));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["packed_bytes"] = packed;
    state.counters["ratio"] = static_cast<double>(size) / packed;
}

// encoder_threads/CODER/SIZE
std::string name(const std::string& coder, std::size_t mebibytes)
{
    return std::string{"encoder_threads/"} + coder + "/" + std::to_string(mebibytes) + "MiB";
}

const bool registered = [] {
    const unsigned threads = pack_threads(MACHINE_THREADS);
    const std::vector<std::vector<std::string>> others{
        {"lz4", "-12", "-c"}, {"zstd", "--ultra", "-22", "-c"}, {"xz", "-9e", "-c"}};
    for (const std::size_t mebibytes : {std::size_t{2}, std::size_t{16}}) {
        const std::size_t bytes = mebibytes << 20;
        std::vector<benchmark::internal::Benchmark*> added{
            benchmark::RegisterBenchmark(name("keldo_1_thread", mebibytes).c_str(), keldo_encoder, 1U, bytes),
            benchmark::RegisterBenchmark(name("keldo_" + std::to_string(threads) + "_threads", mebibytes).c_str(),
                                         keldo_encoder, threads, bytes)};
        for (const std::vector<std::string>& command : others) {
            added.push_back(
                benchmark::RegisterBenchmark(name(command[0], mebibytes).c_str(), other_compressor, command, bytes));
        }
        for (benchmark::internal::Benchmark* benchmark : added) {
            benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
} // namespace keldo::bench
