// SPDX-License-Identifier: MIT
#pragma once

#include "byte_block.hpp"

#include <cstddef>

namespace keldo {

// Returns `byte_count` (more than 0) zero bytes; the pages of a large block are left untouched until
// used. Writes "Memory error" and exits with status 1 if the heap cannot supply them.
ByteBlock alloc_zeroed_or_exit(std::size_t byte_count);

} // namespace keldo
