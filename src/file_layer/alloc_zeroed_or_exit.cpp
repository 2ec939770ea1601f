// SPDX-License-Identifier: MIT
#include "alloc_zeroed_or_exit.hpp"

#include "exit_with_message.hpp"

namespace keldo {

// Checks the block once here, so a failed allocation ends in memory_error instead of reaching the
// caller.
ZeroedBlock alloc_zeroed_or_exit(std::size_t byte_count)
{
    ZeroedBlock block = ZeroedBlock::allocate(byte_count);
    if (!block) {
        exit_with_status(Status::memory_error);
    }
    return block;
}

} // namespace keldo
