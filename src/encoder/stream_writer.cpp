// SPDX-License-Identifier: MIT
#include "stream_writer.hpp"

namespace keldo {

// Packs flag bits, lowest first, into bytes interleaved with item data. A flag byte is appended
// when its first bit arrives and filled in place while data grows behind it, so each item must
// write its flags before its data.
void StreamWriter::flag(bool bit)
{
    if (flag_bits_used_ == FLAG_BITS) {
        flag_at_ = bytes_.size();
        bytes_.push_back(0);
        flag_bits_used_ = 0;
    }
    bytes_[flag_at_] = static_cast<std::uint8_t>(bytes_[flag_at_] | unsigned{bit} << flag_bits_used_);
    ++flag_bits_used_;
}

void StreamWriter::literal(std::uint8_t byte)
{
    flag(true);
    bytes_.push_back(byte);
}

void StreamWriter::short_match(std::size_t length, std::size_t distance)
{
    flag(false);
    flag(true);
    // Distance is stored counted back from the window: distance SHORT_WINDOW gives 0.
    bytes_.push_back(
        static_cast<std::uint8_t>((length - MATCH_LENGTH_BIAS) << SHORT_LENGTH_SHIFT | (SHORT_WINDOW - distance)));
}

void StreamWriter::long_match(std::size_t length, std::size_t distance, LongForm form)
{
    const std::size_t count = length - MATCH_LENGTH_BIAS;
    const bool three_byte_form = form == LongForm::three_byte || length > LONG_TWO_BYTE_MAX_LENGTH;
    const std::size_t field = LONG_WINDOW - distance;
    flag(false);
    flag(false);
    // Zero count bits here mean the count follows in a third byte, so a two-byte match needs
    // length above MATCH_LENGTH_BIAS.
    bytes_.push_back(static_cast<std::uint8_t>((three_byte_form ? 0 : count << LONG_COUNT_SHIFT) | field >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(field & 0xFF));
    if (three_byte_form) {
        bytes_.push_back(static_cast<std::uint8_t>(count));
    }
}

void StreamWriter::end_marker(unsigned distance_bits)
{
    flag(false);
    flag(false);
    // Masked count bits and a zero third byte give count 0, which no long match in range has.
    bytes_.push_back(static_cast<std::uint8_t>(distance_bits >> 8 & LONG_DISTANCE_HIGH_MASK));
    bytes_.push_back(static_cast<std::uint8_t>(distance_bits & 0xFF));
    bytes_.push_back(0);
}

} // namespace keldo
