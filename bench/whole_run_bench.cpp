// SPDX-License-Identifier: MIT
// Whole runs of keldo, process start to exit, each paired with a run of another program on the same
// files, in the same run, taking turns: the ratio of each pair's times, whose median is what the
// figures give, is what a busy machine moves least. Wall time, as each run spawns the program and
// waits for it.
//
// - against the floor program (io_floor.cpp), which does only the same reading and writing: on 2 MiB
//   of real code, what keldo costs beyond the I/O it cannot avoid;
// - against `lz4 -d -f` (where lz4 is installed) on the same decoded bytes, packed by `lz4 -12`: on
//   1.6 MB of real code and on 16 MiB of long runs, what a plain decompressor takes for them.
//
// The files are written in a new folder in the system's temporary folder, TMPDIR where it is set: so
// `TMPDIR=/mnt/ram keldo_bench --benchmark_filter=whole_run` measures writing to a tmpfs there.

#include "compress_stream.hpp"
#include "format.hpp"
#include "sample_data.hpp"
#include "spawn_and_wait.hpp"
#include "temporary_folder.hpp"
#include "tool_paths.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace keldo::bench {
namespace {

using Command = std::vector<std::string>;

// Seconds that `command` took, process start to exit; empty if it failed.
std::optional<double> timed_run(const Command& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (!spawn_and_wait(command)) {
        return std::nullopt;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The full path of `program` on PATH, looked up once so that no run pays for the search; empty if missing.
std::string on_path(const std::string& program)
{
    const char* const path = std::getenv("PATH");
    std::istringstream folders{path != nullptr ? path : ""};
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (folder.empty() ? std::string{"."} : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// The folder of the run's files, and lz4 where it is installed.
struct WholeRunFiles {
    testing::TemporaryFolder folder;
    std::string lz4 = on_path("lz4");
};

const WholeRunFiles& whole_run_files()
{
    static const WholeRunFiles files;
    return files;
}

// One decoded executable as keldo's compressed file and, where lz4 is there, lz4 -12's (else its name
// is empty), with the names that keldo and the program beside it write to, in the same folder.
struct Sample {
    Bytes decoded;
    std::string keldo_input;
    std::string keldo_output;
    std::string lz4_input;
    std::string other_output;

    Sample(const std::string& name, Bytes bytes) : decoded{std::move(bytes)}
    {
        const WholeRunFiles& files = whole_run_files();
        keldo_input = files.folder / (name + ".elf");
        keldo_output = files.folder / (name + ".exe");
        other_output = files.folder / (name + ".other.exe");
        Bytes file(STREAM_OFFSET, 0);
        const Bytes stream = compress_stream(decoded);
        file.insert(file.end(), stream.begin(), stream.end());
        testing::write_file(keldo_input, file);
        if (!files.lz4.empty()) {
            const std::string plain = files.folder / (name + ".decoded");
            testing::write_file(plain, decoded);
            lz4_input = files.folder / (name + ".lz4");
            if (!spawn_and_wait({files.lz4, "-12", "-f", "-q", plain, lz4_input})) {
                lz4_input.clear();
            }
            std::remove(plain.c_str());
        }
    }
};

// Each made once, when first needed.
const Sample& code_2mib()
{
    static const Sample sample{"code-2MiB", real_executable(2 << 20)};
    return sample;
}

const Sample& code_1_6mb()
{
    static const Sample sample{"code-1.6MB", real_executable(1'600'000)};
    return sample;
}

const Sample& runs_16mib()
{
    static const Sample sample{"runs-16MiB", long_runs(OUTPUT_CAPACITY)};
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each iteration runs keldo and the other program once each, in turns that swap every iteration, so
// that neither always runs on what the other left behind. The time is keldo's; the counters give the
// medians of both programs' times and of the ratios of each pair.
void paired(benchmark::State& state, const Command& keldo, const Command& other, const Sample& sample,
            bool other_restores)
{
    std::vector<double> keldo_times;
    std::vector<double> other_times;
    std::vector<double> ratios;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        const bool keldo_first = keldo_times.size() % 2 == 0;
        const std::optional<double> first = timed_run(keldo_first ? keldo : other);
        const std::optional<double> second = timed_run(keldo_first ? other : keldo);
        if (!first || !second) {
            state.SkipWithError("a program failed");
            return;
        }
        const double keldo_time = keldo_first ? *first : *second;
        const double other_time = keldo_first ? *second : *first;
        state.SetIterationTime(keldo_time);
        keldo_times.push_back(keldo_time);
        other_times.push_back(other_time);
        ratios.push_back(keldo_time / other_time);
    }
    if (testing::read_file(sample.keldo_output) != sample.decoded) {
        state.SkipWithError("keldo did not restore the data");
        return;
    }
    if (other_restores && testing::read_file(sample.other_output) != sample.decoded) {
        state.SkipWithError("lz4 did not restore the data");
        return;
    }
    state.counters["keldo_ms"] = median(keldo_times) * 1e3;
    state.counters["other_ms"] = median(other_times) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample.decoded.size()));
}

Command keldo_on(const Sample& sample)
{
    return {std::string{KELDO_EXECUTABLE}, sample.keldo_input, sample.keldo_output};
}

void keldo_against_floor(benchmark::State& state)
{
    const Sample& sample = code_2mib();
    const Command floor{std::string{IO_FLOOR_EXECUTABLE}, sample.keldo_input, sample.other_output,
                        std::to_string(sample.decoded.size())};
    paired(state, keldo_on(sample), floor, sample, false);
}

void keldo_against_lz4(benchmark::State& state, const Sample& (*which)())
{
    const std::string& lz4 = whole_run_files().lz4;
    const Sample& sample = which();
    if (lz4.empty() || sample.lz4_input.empty()) {
        state.SkipWithError("lz4 is not installed");
        return;
    }
    paired(state, keldo_on(sample), {lz4, "-d", "-f", "-q", sample.lz4_input, sample.other_output}, sample, true);
}

BENCHMARK(keldo_against_floor)
    ->Name("whole_run/keldo_vs_io_floor/code_2MiB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keldo_against_lz4, code_1_6MB, code_1_6mb)
    ->Name("whole_run/keldo_vs_lz4/code_1.6MB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keldo_against_lz4, runs_16MiB, runs_16mib)
    ->Name("whole_run/keldo_vs_lz4/long_runs_16MiB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace keldo::bench
