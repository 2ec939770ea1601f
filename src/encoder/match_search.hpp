// SPDX-License-Identifier: MIT
#pragma once

// What the match finders share: a match found, no position, a word's bits as a set of 64, and the
// comparison of two positions' bytes a word at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace keldo {

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

inline constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
inline constexpr std::size_t WORD_BITS = 64;
inline constexpr std::size_t WORD_BYTES = 8;

constexpr std::uint64_t bit(std::size_t index) { return std::uint64_t{1} << index; }
constexpr std::uint64_t bits_below(std::size_t index) { return bit(index) - 1; }
// For index 63 the shift leaves 0, and 0 - 1 sets every bit, so nothing lies above.
constexpr std::uint64_t bits_above(std::size_t index) { return ~((bit(index) << 1) - 1); }
constexpr std::size_t highest(std::uint64_t word)
{
    return WORD_BITS - 1 - static_cast<std::size_t>(std::countl_zero(word));
}
constexpr std::size_t lowest(std::uint64_t word) { return static_cast<std::size_t>(std::countr_zero(word)); }

// How many bytes, up to `limit`, agree from `from` and from `at`; a word at a time.
inline std::size_t common_length(const std::uint8_t* from, const std::uint8_t* at, std::size_t limit)
{
    std::size_t length = 0;
    for (; length + WORD_BYTES <= limit; length += WORD_BYTES) {
        std::uint64_t earlier = 0;
        std::uint64_t here = 0;
        std::memcpy(&earlier, from + length, WORD_BYTES);
        std::memcpy(&here, at + length, WORD_BYTES);
        if (const std::uint64_t differ = earlier ^ here; differ != 0) {
            const int zeros =
                std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
            return length + static_cast<std::size_t>(zeros) / WORD_BYTES;
        }
    }
    while (length < limit && from[length] == at[length]) {
        ++length;
    }
    return length;
}

} // namespace keldo
