#pragma once

#include "byte_block.hpp"

#include <cstdint>
#include <span>

namespace keldo {

// The smallest accepted input file, in bytes, inclusive.
inline constexpr std::int64_t INPUT_MIN_SIZE = 4096;
// The largest accepted input file, in bytes, inclusive.
inline constexpr std::int64_t INPUT_MAX_SIZE = 0x100000;

// A whole file in memory: `bytes` views all of `block`, exactly as long as the file.
struct LoadedFile {
    ByteBlock block;
    std::span<const std::uint8_t> bytes;
};

// Loads the whole file at `file_name` (UTF-8) if its length lies within the limits above,
// and closes it. Every failure writes its one-line message and exits with status 1.
LoadedFile read_input_file(const char* file_name);

} // namespace keldo
