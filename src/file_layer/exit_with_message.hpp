// SPDX-License-Identifier: MIT
#pragma once

#include "status.hpp"

#include <string_view>

namespace keldo {

// Writes `text` to standard output exactly as given (the caller supplies any line break)
// and ends the process with exit status 1.
[[noreturn]] void exit_with_message(std::string_view text);

// Writes the message of `status` (a failure), with the line break it takes, and ends the process
// with exit status 1.
[[noreturn]] void exit_with_status(Status status);

} // namespace keldo
