#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace keldo {

// Writes a compressed stream item by item, placing each flag byte where the decoder fetches it:
// directly before the data bytes of the item that takes its first bit. Items must be within the
// ranges given; the writer does not check them.
struct StreamWriter {
    std::vector<std::uint8_t> bytes;
    std::size_t flag_at = 0;
    unsigned flag_bits_used = 8;

    void flag(bool bit);
    void literal(std::uint8_t byte);
    // length 2 to 5, distance 1 to 64.
    void short_match(std::size_t length, std::size_t distance);
    // length 3 to 17 in the two-byte form, 3 to 257 in the three-byte form (taken for lengths over 17
    // or when asked for); distance 1 to 4096.
    void long_match(std::size_t length, std::size_t distance, bool three_byte_form = false);
    // The twelve distance bits of an end marker are ignored by the decoder.
    void end_marker(unsigned distance_bits = 0);
};

} // namespace keldo
