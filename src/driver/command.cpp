// SPDX-License-Identifier: MIT
#include "command.hpp"

#include "console_window.hpp"
#include "exit_with_message.hpp"
#include "standard_streams.hpp"
#include "utf8_arguments.hpp"
#include "version.hpp"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace keldo {
namespace {

// Called by every failed allocation of the C++ runtime, before it would throw: throwing itself can
// need memory there is no more of.
[[noreturn]] void report_memory_error() { exit_with_status(Status::memory_error); }

void print_banner(const Command& command)
{
    std::printf("\n%.*s - version %.*s\n%.*s\n\n", static_cast<int>(command.title.size()), command.title.data(),
                static_cast<int>(VERSION.size()), VERSION.data(), static_cast<int>(command.purpose.size()),
                command.purpose.data());
    // Shown before any work starts, also when standard output is a pipe or a file.
    std::fflush(stdout);
}

} // namespace

int run_command(const Command& command, int argc, char** argv)
{
    std::set_new_handler(report_memory_error);
    keep_standard_streams_apart();
    hold_own_console_window_at_exit();
    print_banner(command);
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    // The program's own name first, where the system gives one at all.
    const std::span<const std::string> words =
        arguments.empty() ? std::span<const std::string>{} : std::span{arguments}.subspan(1);
    // Only as the first of one word more than the paths is the option's word an option, so that a file
    // of that name is still a path in every call that has no room for the option.
    const bool with_option =
        !command.option.empty() && words.size() == command.file_count + 1 && words.front() == command.option;
    if (words.size() != command.file_count && !with_option) {
        exit_with_message(command.usage);
    }
    command.run(words.subspan(with_option ? 1 : 0), with_option);
    std::printf("%s\n", status_message(Status::ok).data());
    return standard_output_written() ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace keldo
