// SPDX-License-Identifier: MIT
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
    std::size_t file_count;   // the paths it takes
    std::string_view option;  // the one option it takes, before the paths, or "" for none
    // Does the work on the paths (UTF-8), with the option or without it, printing whatever it reports;
    // returns only on success, and ends the process on every failure.
    void (*run)(std::span<const std::string> files, bool with_option);
};

// keldo and keldo-pack.
extern const Command KELDO;
extern const Command KELDO_PACK;

// The process of one tool: the banner, the argument check (the usage text and exit status 1 unless
// the arguments are the paths alone, or the option word exactly and then the paths), the work, "Done". Returns the exit
// status: 0, or 1 when standard output could not take everything written to it. Every allocation failure, before or
// after the banner, is "Memory error".
int run_command(const Command& command, int argc, char** argv);

} // namespace keldo
