#pragma once

#include <optional>
#include <string>
#include <vector>

namespace keldo::testing {

struct RunOutcome {
    std::string standard_output;
    std::string standard_error;
    int exit_status; // -1 when the program did not exit normally
};

struct RunOptions {
    std::string working_folder;
    // Largest file the program may write, in bytes; the signal for crossing it is ignored, so the write fails.
    std::optional<unsigned long> file_size_limit;
};

// Runs `command` (the program, found on PATH unless it names a folder, then its arguments, passed as they are: no shell) and waits for it.
RunOutcome run_program(const std::vector<std::string>& command, const RunOptions& options);

} // namespace keldo::testing
