// SPDX-License-Identifier: MIT
#pragma once

#include "format.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace keldo {

// Which form of long match to write.
enum class LongForm {
    shortest,   // two data bytes where the length allows it (at most 17), three otherwise
    three_byte, // three data bytes whatever the length
};

// Writes a compressed stream item by item, placing each flag byte where the decoder fetches it:
// directly before the data bytes of the item that takes its first bit. Items must be within the
// ranges given; the writer does not check them.
class StreamWriter {
public:
    void reserve(std::size_t byte_count) { bytes_.reserve(byte_count); }

    void literal(std::uint8_t byte);
    // length 2 to 5, distance 1 to 64.
    void short_match(std::size_t length, std::size_t distance);
    // length 3 to 17 in the two-byte form, 3 to 257 in the three-byte form; distance 1 to 4096.
    void long_match(std::size_t length, std::size_t distance, LongForm form = LongForm::shortest);
    // The twelve distance bits of an end marker are ignored by the decoder.
    void end_marker(unsigned distance_bits = 0);

    // The stream written so far.
    const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }
    // The stream written so far, handed over; the writer is left empty.
    std::vector<std::uint8_t> take() noexcept
    {
        flag_bits_used_ = FLAG_BITS;
        return std::move(bytes_);
    }

private:
    void flag(bool bit);

    std::vector<std::uint8_t> bytes_;
    std::size_t flag_at_ = 0;
    unsigned flag_bits_used_ = FLAG_BITS; // all used: the next flag bit fetches a new flag byte
};

} // namespace keldo
