#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace keldo::bench {

using Bytes = std::vector<std::uint8_t>;

// The first `size` bytes of a real program (the cmake that configured this build: machine code,
// tables and strings), behind a "PS-X EXE" header.
Bytes real_executable(std::size_t size);

// Random bytes: nearly every item is a literal.
Bytes literal_heavy(std::size_t size);

// Mostly copies of 2 to 5 bytes from close behind.
Bytes short_match_heavy(std::size_t size);

// Runs of one byte, thousands long.
Bytes long_runs(std::size_t size);

// Repeating patterns of 1 to 8 bytes, which matches copy from closer than their own length.
Bytes overlapping_matches(std::size_t size);

} // namespace keldo::bench
