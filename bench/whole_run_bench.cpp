// SPDX-License-Identifier: MIT
// A whole run of keldo, process start to exit, on 2 MiB of real code, beside the floor program
// (io_floor.cpp) that does only the same reading and writing, in the same run: their ratio is what
// keldo costs beyond the I/O it cannot avoid. Wall time, as each iteration spawns the program and
// waits for it.

#include "compress_stream.hpp"
#include "format.hpp"
#include "sample_data.hpp"
#include "temporary_folder.hpp"
#include "tool_paths.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace keldo::bench {
namespace {

constexpr std::size_t DECODED_SIZE = 2 << 20;

// The compressed file and the output name, made once for every benchmark of the run.
struct WholeRunFiles {
    testing::TemporaryFolder folder;
    std::string input = folder / "code.elf";
    std::string output = folder / "code.exe";

    WholeRunFiles()
    {
        Bytes file(STREAM_OFFSET, 0);
        const Bytes stream = compress_stream(real_executable(DECODED_SIZE));
        file.insert(file.end(), stream.begin(), stream.end());
        testing::write_file(input, file);
    }
};

const WholeRunFiles& whole_run_files()
{
    static const WholeRunFiles files;
    return files;
}

// Runs `command` with its standard output and error discarded; true when it exits with status 0.
bool spawn_and_wait(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& word : command) {
        arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void whole_run(benchmark::State& state, bool floor)
{
    const WholeRunFiles& files = whole_run_files();
    const std::vector<std::string> command =
        floor ? std::vector<std::string>{std::string{IO_FLOOR_EXECUTABLE}, files.input, files.output,
                                         std::to_string(DECODED_SIZE)}
              : std::vector<std::string>{std::string{KELDO_EXECUTABLE}, files.input, files.output};
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        if (!spawn_and_wait(command)) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    if (!floor && testing::read_file(files.output) != real_executable(DECODED_SIZE)) {
        state.SkipWithError("keldo did not restore the data");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DECODED_SIZE));
}

BENCHMARK_CAPTURE(whole_run, keldo, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, io_floor, true)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace keldo::bench
