// SPDX-License-Identifier: MIT
#pragma once

#include "zeroed_block.hpp"

#include <cstdint>
#include <span>

namespace keldo {

// A whole file in memory: `bytes` views all of `block`, exactly as long as the file.
struct LoadedFile {
    ZeroedBlock block;
    std::span<const std::uint8_t> bytes;
};

// Loads the whole file at `file_name` (UTF-8) if its length lies within `min_size` (at least 1) and
// `max_size`, inclusive, and closes it. Every failure writes its one-line message and exits with status 1.
LoadedFile read_whole_file(const char* file_name, std::int64_t min_size, std::int64_t max_size);

// A compressed executable: read_whole_file within INPUT_MIN_SIZE and INPUT_MAX_SIZE.
LoadedFile read_input_file(const char* file_name);

} // namespace keldo
