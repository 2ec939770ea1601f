// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace keldo::bench {

using Bytes = std::vector<std::uint8_t>;

// The first `size` bytes of a real program (the cmake that configured this build: machine code,
// tables and strings), behind a "PS-X EXE" header; beyond its end, the ctest beside it follows.
Bytes real_executable(std::size_t size);

// Runs of 1 to 199 zero bytes, each followed by a byte 01.
Bytes zero_runs(std::size_t size);

// Zero bytes, one in 64 of them (at random) set to a random value.
Bytes sparse_bytes(std::size_t size);

// The letters a and b at random.
Bytes two_letters(std::size_t size);

// Two bytes over and over.
Bytes period_two(std::size_t size);

// 4097 random bytes over and over: each repeat lies one byte beyond the long match's reach.
Bytes period_4097(std::size_t size);

// Random bytes: nearly every item is a literal.
Bytes literal_heavy(std::size_t size);

// Mostly copies of 2 to 5 bytes from close behind.
Bytes short_match_heavy(std::size_t size);

// Runs of one byte, thousands long.
Bytes long_runs(std::size_t size);

// Repeating patterns of 1 to 8 bytes, which matches copy from closer than their own length.
Bytes overlapping_matches(std::size_t size);

} // namespace keldo::bench
