// SPDX-License-Identifier: MIT
#pragma once

#include "status.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace keldo {

// ok when `file` is as long as a compressed executable may be and holds the stream's signature.
Status check_file_header(std::span<const std::uint8_t> file) noexcept;

struct DecodeResult {
    Status status;
    std::size_t size; // bytes of the decoded executable at the start of `decoded` (0 on failure)
};

// Checks `file`, a whole compressed executable, and expands its stream into `decoded`. Never reads
// outside `file` nor writes outside `decoded`; bytes of `decoded` past the result's size are unspecified.
DecodeResult decode_file(std::span<const std::uint8_t> file, std::span<std::uint8_t> decoded) noexcept;

// The whole check of decode_file, for a caller that needs no decoded bytes: ok when `file` decodes
// cleanly. Uses a working block of its own; memory_error if the heap cannot supply it.
Status check_compressed_file(std::span<const std::uint8_t> file) noexcept;

} // namespace keldo
