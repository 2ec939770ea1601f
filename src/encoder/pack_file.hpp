// SPDX-License-Identifier: MIT
#pragma once

#include "parse_progress.hpp"
#include "status.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace keldo {

struct PackResult {
    Status status;
    std::size_t size; // bytes of the new compressed executable at the start of `packed` (0 on failure)
};

// Builds a new compressed executable in `packed`: `leading_region` (the STREAM_OFFSET bytes that begin
// a compressed executable), then the shortest stream that expands to `decoded` (8 to 16,777,216 bytes,
// beginning with "PS-"), once that stream is proven to expand back to it. The result is at most
// 1,048,576 bytes and fits `packed`, or the status is packed_too_big. With `exact_size` the result is
// exactly that long, the stream followed by zero bytes, or packed_larger_than_original when the stream
// does not fit in it. Never reads or writes outside the spans, and never throws; needs about 70 MB of
// working memory for the largest `decoded`. `progress` hears how much of `decoded` is parsed.
PackResult pack_behind(std::span<const std::uint8_t> leading_region, std::span<const std::uint8_t> decoded,
                       std::span<std::uint8_t> packed, ParseProgress progress = {},
                       std::optional<std::size_t> exact_size = {}) noexcept;

// pack_behind the leading region of `original`, a whole compressed executable that must decode cleanly;
// `same_size` keeps the length of `original`.
PackResult pack_file(std::span<const std::uint8_t> original, std::span<const std::uint8_t> decoded,
                     std::span<std::uint8_t> packed, ParseProgress progress = {}, bool same_size = false) noexcept;

} // namespace keldo
