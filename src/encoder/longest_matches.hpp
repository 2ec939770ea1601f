#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace keldo {

// For every position of the data, the longest copy of earlier bytes that each match form can make
// there (a length of 0 where there is none), with its distance.
struct LongestMatches {
    std::vector<std::uint8_t> short_length;   // 2 to 5, from at most 64 bytes back
    std::vector<std::uint8_t> short_distance;
    std::vector<std::uint16_t> long_length;   // 3 to 257, from at most 4096 bytes back
    std::vector<std::uint16_t> long_distance;
};

// Exact: every earlier position within reach is considered; a match may overlap the bytes it
// produces, as the decoder's byte-by-byte copy allows.
LongestMatches find_longest_matches(std::span<const std::uint8_t> data);

} // namespace keldo
