/*
 * Ends the process when a zeroed allocation fails, so callers need no null check.
 */
#include "byte_block.hpp"

#include "exit_with_message.hpp"

namespace keldo {

ByteBlock alloc_zeroed_or_exit(std::size_t byte_count)
{
    ByteBlock block = alloc_zeroed(byte_count);
    if (!block) {
        exit_with_message("Memory error\n");
    }
    return block;
}

} // namespace keldo
