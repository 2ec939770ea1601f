// SPDX-License-Identifier: MIT
#include "alloc_zeroed_or_exit.hpp"

#include "exit_with_message.hpp"

namespace keldo {

ByteBlock alloc_zeroed_or_exit(std::size_t byte_count)
{
    ByteBlock block = alloc_zeroed(byte_count);
    if (!block) {
        exit_with_status(Status::memory_error);
    }
    return block;
}

} // namespace keldo
