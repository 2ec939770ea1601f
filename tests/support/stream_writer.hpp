#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace keldo::testing {

// Writes a compressed stream item by item, placing each flag byte where the decoder fetches it:
// directly before the data bytes of the item that takes its first bit.
struct StreamWriter {
    std::vector<std::uint8_t> bytes;
    std::size_t flag_at = 0;
    unsigned flag_bits_used = 8;

    void flag(bool bit);
    void literal(std::uint8_t byte);
    // length 2 to 5, distance 1 to 64.
    void short_match(std::size_t length, std::size_t distance);
    // length 3 to 17 in the two-byte form, 3 to 257 in the three-byte form; distance 1 to 4096.
    void long_match(std::size_t length, std::size_t distance, bool three_byte_form = false);
    // The twelve distance bits of an end marker are ignored by the decoder.
    void end_marker(unsigned distance_bits = 0);
};

// A compressed stream of `data` (which begins with "PS-" and is at least 8 bytes long, so the
// signature holds): eight literals, then a greedy choice between literals and matches, then the end marker.
std::vector<std::uint8_t> compress_greedy(std::span<const std::uint8_t> data);

// A whole compressed file: a leading region of recognisable filler, then `stream`.
std::vector<std::uint8_t> compressed_file(std::span<const std::uint8_t> stream);

} // namespace keldo::testing
