#pragma once

#include "decoder/status.hpp"

namespace keldo {

// Writes the message of `status` (a failure) and a line break, and ends the process with exit status 1.
[[noreturn]] void exit_with_status(Status status);

} // namespace keldo
