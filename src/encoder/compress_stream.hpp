#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace keldo {

// The shortest compressed stream, end marker included, that expands to `data` (at most 16,777,216
// bytes). It begins with eight literals, so for data that begins with "PS-" it carries the signature.
std::vector<std::uint8_t> compress_stream(std::span<const std::uint8_t> data);

// The same stream if it is at most `max_size` bytes long; nothing otherwise, found out as soon as the
// data read so far already needs more.
std::optional<std::vector<std::uint8_t>> compress_stream_within(std::span<const std::uint8_t> data, std::size_t max_size);

} // namespace keldo
