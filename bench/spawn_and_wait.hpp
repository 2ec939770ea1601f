// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace keldo::bench {

// Runs `command` (its program found on PATH unless named with a slash), its standard output into
// the file `output` (made or emptied) and its standard error discarded; true when it exits with status 0.
bool spawn_and_wait(const std::vector<std::string>& command, const std::string& output = "/dev/null");

} // namespace keldo::bench
