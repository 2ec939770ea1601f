// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace keldo {

// The command-line arguments as UTF-8 text, the program's name first. On Windows they are taken
// from the wide command line, since `argv` there holds only what the console's code page can spell.
std::vector<std::string> utf8_arguments(int argc, char** argv);

} // namespace keldo
