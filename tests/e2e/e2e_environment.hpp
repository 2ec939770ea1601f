// SPDX-License-Identifier: MIT
#pragma once

// What the end-to-end tests share: the commands that run the built tools, and the texts they print
// as the console of the platform under test shows them.

#include "run_program.hpp"

#include <string>
#include <vector>

namespace keldo::testing {

struct Tools {
    std::vector<std::string> keldo;
    std::vector<std::string> keldo_pack;
    bool crlf_lines = false;     // the Windows console ends lines in CR LF
    bool through_runner = false; // started by another program (--runner), such as Wine
    bool static_tools = false;   // statically linked (--static): no loader of shared libraries to start them
};

extern Tools tools;

// `text` with its line ends as the platform under test writes them.
std::string console(std::string text);

// Runs `tool` with `arguments`. Under a runner, a run that failed without a byte on either stream
// never reached the tool, which prints its banner first whatever happens: it is the runner's fault
// (Wine, now and then, on a busy machine), and the run is made once more, saying so on standard error.
RunOutcome run_tool(const std::vector<std::string>& tool, const std::vector<std::string>& arguments,
                    const RunOptions& options = {});

} // namespace keldo::testing
