#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace keldo::testing {

struct RunOutcome {
    std::string standard_output;
    std::string standard_error;
    int exit_status; // -1 when the program did not exit normally
    int signal = 0;  // the signal that ended it, if one did
};

struct RunOptions {
    std::string working_folder{};
    // Largest file the program may write, in bytes; the signal for crossing it is ignored, so the write fails.
    std::optional<unsigned long> file_size_limit{};
    // Largest address space the program may use, in bytes.
    std::optional<unsigned long> memory_limit{};
    // Run as the unprivileged user nobody (65534) when the tests run as root, so that permissions count.
    bool unprivileged = false;
    // Send `number` to the program `after` it starts (if it is still running then).
    struct Signal {
        int number;
        std::chrono::microseconds after;
    };
    std::optional<Signal> signal{};
};

// True when the tests run as root, whom file permissions do not stop.
bool running_as_root();

// The user and group that RunOptions::unprivileged runs the program as.
inline constexpr unsigned UNPRIVILEGED_ID = 65534;

// Runs `command` (the program, found on PATH unless it names a folder, then its arguments, passed as they are: no shell) and waits for it.
RunOutcome run_program(const std::vector<std::string>& command, const RunOptions& options);

} // namespace keldo::testing
