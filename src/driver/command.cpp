#include "command.hpp"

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
[[noreturn]] void report_memory_error()
{
    exit_with_status(Status::memory_error);
}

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
    print_banner(command);
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    if (arguments.size() != command.file_count + 1) {
        exit_with_message(command.usage);
    }
    command.run(std::span{arguments}.subspan(1));
    std::printf("%s\n", status_message(Status::ok).data());
    return standard_output_written() ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace keldo
