// SPDX-License-Identifier: MIT
#pragma once

#include "segment_order.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace keldo {

// The longest copy of earlier bytes that each match form can make at one position, with its
// distance; a length of 0 where there is none.
struct PositionMatches {
    std::uint16_t long_length = 0; // 3 to 257, from at most 4096 bytes back
    std::uint16_t long_distance = 0;
    std::uint8_t short_length = 0; // 2 to 5, from at most 64 bytes back
    std::uint8_t short_distance = 0;

    friend bool operator==(const PositionMatches&, const PositionMatches&) = default;
};

// Positions per call at which the window that each call sorts again (4096 bytes before, 257 after)
// costs little.
inline constexpr std::size_t MATCH_BLOCK_SIZE = std::size_t{1} << 15;

// Fills found[k] with the longest matches at position first + k of `data`. Exact: every earlier
// position within reach is considered, and a match may overlap the bytes it produces, as the
// decoder's byte-by-byte copy allows. Time and memory grow with found.size() and the window alone,
// whatever the bytes. `before` may be what this gave for position first - 1, or a match there as
// long as the format allows (likely_match_before), which spares a search where a run or repeat goes
// on. Where some position needs the suffixes of the bytes around the block sorted, `order` (if any)
// keeps them, for a later call on the same block.
void find_longest_matches(std::span<const std::uint8_t> data, std::size_t first, std::span<PositionMatches> found,
                          PositionMatches before = {}, SegmentOrder* order = nullptr);

// Makes `found`, as find_longest_matches(data, first, found, found_with) left it, what
// find_longest_matches(data, first, found, before) gives: so a block can be found before the one
// ahead of it is done, and be set right once it is. Finds again only the positions from the first
// to where the repeat that one of `before` and `found_with` carries on ends, and none where both
// are the same or neither carries anything on; sorts nothing where `order` holds what that call
// kept. Returns how many positions from the first it found again: the others are as they were.
std::size_t rechain_longest_matches(std::span<const std::uint8_t> data, std::size_t first,
                                    std::span<PositionMatches> found, PositionMatches before,
                                    PositionMatches found_with = {}, SegmentOrder* order = nullptr);

// A stand-in for what find_longest_matches gives at position first - 1, for a block found before
// the one ahead of it is done: where a run or repeat goes on there, as far as the format allows a
// match to reach, such a match from the nearest distance, which is often the one the chain holds,
// and the block found with it needs no search until the repeat ends; nothing elsewhere. Each
// distance is tried, a word's comparison for most.
PositionMatches likely_match_before(std::span<const std::uint8_t> data, std::size_t first);

} // namespace keldo
