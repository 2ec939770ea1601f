// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace keldo {

struct FreeBytes {
    void operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }
};

// Heap memory that is released with the heap's ordinary release operation.
using ByteBlock = std::unique_ptr<std::uint8_t[], FreeBytes>;

// `byte_count` (more than 0) zero bytes, or an empty block if the heap cannot supply them. calloc,
// unlike new plus a fill, lets the system hand over fresh zero pages lazily, untouched until used.
inline ByteBlock alloc_zeroed(std::size_t byte_count) noexcept
{
    return ByteBlock{static_cast<std::uint8_t*>(std::calloc(byte_count, 1))};
}

} // namespace keldo
