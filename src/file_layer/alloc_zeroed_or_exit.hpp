// SPDX-License-Identifier: MIT
#pragma once

#include "zeroed_block.hpp"

#include <cstddef>

namespace keldo {

// Returns `byte_count` (more than 0) zero bytes, as ZeroedBlock::allocate gives them. Writes "Memory
// error" and exits with status 1 if the system cannot supply them.
ZeroedBlock alloc_zeroed_or_exit(std::size_t byte_count);

} // namespace keldo
