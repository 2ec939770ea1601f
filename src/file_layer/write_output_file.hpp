// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace keldo {

// Writes `bytes` as the whole content of the file at `file_name` (UTF-8), creating or replacing it.
// An existing regular file is replaced only once the new content is completely written: on any
// failure it is left as it was. Every failure writes its one-line message and exits with status 1.
void write_output_file(const char* file_name, std::span<const std::uint8_t> bytes);

} // namespace keldo
