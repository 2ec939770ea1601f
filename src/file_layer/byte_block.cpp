#include "byte_block.hpp"

#include "exit_with_message.hpp"

namespace keldo {

ByteBlock alloc_zeroed_or_exit(std::size_t byte_count)
{
    // calloc, unlike new plus a fill, lets the system hand over fresh zero pages lazily.
    ByteBlock block{static_cast<std::uint8_t*>(std::calloc(byte_count, 1))};
    if (!block) {
        exit_with_message("Memory error\n");
    }
    return block;
}

} // namespace keldo
