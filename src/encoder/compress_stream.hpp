// SPDX-License-Identifier: MIT
#pragma once

#include "parse_progress.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace keldo {

// The shortest compressed stream, end marker included, that expands to `data` (at most 16,777,216
// bytes). It begins with eight literals, so for data that begins with "PS-" it carries the signature.
// `progress` hears how much of the data is parsed, which is nearly all of the work, on the calling
// thread. The work is shared by `threads` threads (see pack_threads), the calling one among them; the
// stream is the same on any number.
std::vector<std::uint8_t> compress_stream(std::span<const std::uint8_t> data, ParseProgress progress = {},
                                          unsigned threads = 1);

// The same stream if it is at most `max_size` bytes long; nothing otherwise, found out as soon as the
// data read so far already needs more.
std::optional<std::vector<std::uint8_t>> compress_stream_within(std::span<const std::uint8_t> data,
                                                                std::size_t max_size, ParseProgress progress = {},
                                                                unsigned threads = 1);

} // namespace keldo
