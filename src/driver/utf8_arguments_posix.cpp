// SPDX-License-Identifier: MIT
#include "utf8_arguments.hpp"

namespace keldo {

// The arguments are the bytes the system handed over, UTF-8 as a file name's are.
std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

} // namespace keldo
