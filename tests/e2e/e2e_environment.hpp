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
    bool crlf_lines = false; // the Windows console ends lines in CR LF
};

extern Tools tools;

// `text` with its line ends as the platform under test writes them.
std::string console(std::string text);

RunOutcome run_tool(const std::vector<std::string>& tool, const std::vector<std::string>& arguments,
                    const RunOptions& options = {});

} // namespace keldo::testing
