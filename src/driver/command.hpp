#pragma once

#include <span>
#include <string>
#include <string_view>

namespace keldo {

// One of the tools: what its banner and usage say, and its work on its file arguments.
struct Command {
    std::string_view title;   // the banner's title, before " - version"
    std::string_view purpose; // the banner's second line
    std::string_view usage;   // the usage text, line breaks included
    std::size_t file_count;   // the arguments it takes, all of them paths
    // Does the work on the arguments (UTF-8), printing whatever it reports; returns only on success,
    // and ends the process on every failure.
    void (*run)(std::span<const std::string> files);
};

// keldo and keldo-pack.
extern const Command KELDO;
extern const Command KELDO_PACK;

// The process of one tool: the banner, the argument check (the usage text and exit status 1 for any
// other count), the work, "Done". Returns the exit status: 0, or 1 when standard output could not
// take everything written to it. Every allocation failure, before or after the banner, is "Memory error".
int run_command(const Command& command, int argc, char** argv);

} // namespace keldo
