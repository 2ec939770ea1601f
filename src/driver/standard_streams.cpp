// SPDX-License-Identifier: MIT
#include "standard_streams.hpp"

#include <cstdio>

namespace keldo {

bool standard_output_written() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

} // namespace keldo
