// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace keldo {

enum class ExpandError {
    none,
    truncated, // the stream ends before its end marker
    too_big,   // the items describe more bytes than the output holds
    corrupt,   // a match reaches back before the start of the output
};

struct ExpandResult {
    ExpandError error;
    // Bytes written to the start of the output (on failure, those written before the faulty item).
    std::size_t produced;
    // On success the stream bytes used, end marker included; on failure the offset in the stream
    // at which the faulty item begins (its flag byte, where it fetched one).
    std::size_t offset;
};

// The loop copies in whole words, so besides the `produced` bytes it may write the EXPAND_OVERRUN bytes
// of `output` that follow them (as many of them as `output` holds), on success and on failure alike.
// Their values are then unspecified; every byte after them is left as it was.
inline constexpr std::size_t EXPAND_OVERRUN = 15;

// Expands `stream` (the compressed stream, from its first flag byte) into `output` until the end
// marker. Never reads outside `stream` nor writes outside `output`, and returns for every input.
ExpandResult expand_stream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output) noexcept;

} // namespace keldo
