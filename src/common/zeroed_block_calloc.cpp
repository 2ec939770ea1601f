// SPDX-License-Identifier: MIT
#include "zeroed_block.hpp"

#include <cstdlib>

namespace keldo {

// calloc hands a large block over as fresh zero pages of the system's, untouched until used (Windows),
// or from the heap that the WebAssembly memory grows.
ZeroedBlock ZeroedBlock::allocate(std::size_t byte_count) noexcept
{
    return {static_cast<std::uint8_t*>(std::calloc(byte_count, 1)), byte_count};
}

void ZeroedBlock::release() noexcept { std::free(bytes_); }

} // namespace keldo
