#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace keldo {

// The shortest compressed stream, end marker included, that expands to `data` (at most 16,777,216
// bytes). It begins with eight literals, so for data that begins with "PS-" it carries the signature.
std::vector<std::uint8_t> compress_stream(std::span<const std::uint8_t> data);

} // namespace keldo
