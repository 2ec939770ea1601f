// SPDX-License-Identifier: MIT
#pragma once

// The leading bytes of an expansion fuzz input, which choose the size of the output block: the first
// byte gives the size's bit count (its value modulo BLOCK_SIZE_MAX_BITS + 1), the next three its bits,
// lowest first, of which only that many count. Sizes are thus spread evenly over their bit counts,
// so small blocks, whose end a short stream reaches, come up as often as large ones.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace keldo::fuzzing {

// Blocks of up to 512 KiB - 1.
inline constexpr unsigned BLOCK_SIZE_MAX_BITS = 19;
inline constexpr std::size_t BLOCK_SIZE_PREFIX = 4;

// The block size that `input`'s prefix chooses; 0 where the input is shorter than the prefix.
constexpr std::size_t block_size(std::span<const std::uint8_t> input) noexcept
{
    if (input.size() < BLOCK_SIZE_PREFIX) {
        return 0;
    }
    const unsigned bits = input[0] % (BLOCK_SIZE_MAX_BITS + 1);
    const std::size_t value = std::size_t{input[1]} | std::size_t{input[2]} << 8 | std::size_t{input[3]} << 16;
    return value & ((std::size_t{1} << bits) - 1);
}

// The prefix that chooses a block of `size` bytes (below 1 << BLOCK_SIZE_MAX_BITS).
constexpr std::array<std::uint8_t, BLOCK_SIZE_PREFIX> block_size_prefix(std::size_t size) noexcept
{
    return {static_cast<std::uint8_t>(std::bit_width(size)), static_cast<std::uint8_t>(size),
            static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size >> 16)};
}

static_assert(block_size(block_size_prefix(0)) == 0 && block_size(block_size_prefix(1)) == 1);
static_assert(block_size(block_size_prefix(300)) == 300);
static_assert(block_size(block_size_prefix((1U << BLOCK_SIZE_MAX_BITS) - 1)) == (1U << BLOCK_SIZE_MAX_BITS) - 1);

} // namespace keldo::fuzzing
