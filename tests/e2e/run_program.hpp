// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>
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
    // Largest file the program may write, in bytes; the signal for crossing it is ignored, so the write
    // fails, unless `file_size_signal_kept`, when crossing it ends the program.
    std::optional<unsigned long> file_size_limit{};
    bool file_size_signal_kept = false;
    // Largest address space the program may use, in bytes.
    std::optional<unsigned long> memory_limit{};
    // Run as the unprivileged user nobody (65534) when the tests run as root, so that permissions count.
    bool unprivileged = false;
    // Run as root without CAP_FOWNER, as in a restricted container (needs root): the owner's rights
    // over another user's file are gone.
    bool without_cap_fowner = false;
    // Standard output goes to this file, opened as a shell's `>>` (append) or `>` opens it, rather than
    // being captured.
    struct OutputFile {
        std::string path;
        bool append;
    };
    std::optional<OutputFile> standard_output_file{};
    // Run with an empty /proc/self/fd (a file system mounted over it in a mount namespace of the
    // program's own; needs root), as on a system without /proc: no open file can be named through it.
    bool without_descriptor_folder = false;
};

// In a child about to start a program: every signal's action the default one and none blocked,
// whatever this process inherited (make, for one, ignores two real-time signals for its commands),
// as a user's shell starts a program.
void default_signal_actions();

// True when the tests run as root, whom file permissions do not stop.
bool running_as_root();

// The user and group that RunOptions::unprivileged runs the program as.
inline constexpr unsigned UNPRIVILEGED_ID = 65534;

// A program started and not yet waited for; its process id, so that it can be sent signals meanwhile.
class StartedProgram {
public:
    StartedProgram(int process, std::string output_path, std::string error_path)
        : process_{process}, output_path_{std::move(output_path)}, error_path_{std::move(error_path)}
    {
    }
    int process() const { return process_; }
    // Waits for it to end, and what it printed.
    RunOutcome wait();

private:
    int process_; // -1 when it could not be started
    std::string output_path_;
    std::string error_path_;
};

// Starts `command` (the program, found on PATH unless it names a folder, then its arguments, passed as they are: no
// shell).
StartedProgram start_program(const std::vector<std::string>& command, const RunOptions& options);

// Runs `command` and waits for it.
inline RunOutcome run_program(const std::vector<std::string>& command, const RunOptions& options)
{
    return start_program(command, options).wait();
}

} // namespace keldo::testing
