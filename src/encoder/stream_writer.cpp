#include "stream_writer.hpp"

#include "decoder/format.hpp"

namespace keldo {
namespace {

constexpr unsigned FLAG_BITS = 8;

} // namespace

void StreamWriter::flag(bool bit)
{
    if (flag_bits_used == FLAG_BITS) {
        flag_at = bytes.size();
        bytes.push_back(0);
        flag_bits_used = 0;
    }
    bytes[flag_at] = static_cast<std::uint8_t>(bytes[flag_at] | unsigned{bit} << flag_bits_used);
    ++flag_bits_used;
}

void StreamWriter::literal(std::uint8_t byte)
{
    flag(true);
    bytes.push_back(byte);
}

void StreamWriter::short_match(std::size_t length, std::size_t distance)
{
    flag(false);
    flag(true);
    bytes.push_back(
        static_cast<std::uint8_t>((length - MATCH_LENGTH_BIAS) << SHORT_LENGTH_SHIFT | (SHORT_WINDOW - distance)));
}

void StreamWriter::long_match(std::size_t length, std::size_t distance, bool three_byte_form)
{
    const std::size_t count = length - MATCH_LENGTH_BIAS;
    three_byte_form = three_byte_form || length > LONG_TWO_BYTE_MAX_LENGTH;
    const std::size_t field = LONG_WINDOW - distance;
    flag(false);
    flag(false);
    bytes.push_back(static_cast<std::uint8_t>((three_byte_form ? 0 : count << LONG_COUNT_SHIFT) | field >> 8));
    bytes.push_back(static_cast<std::uint8_t>(field & 0xFF));
    if (three_byte_form) {
        bytes.push_back(static_cast<std::uint8_t>(count));
    }
}

void StreamWriter::end_marker(unsigned distance_bits)
{
    flag(false);
    flag(false);
    bytes.push_back(static_cast<std::uint8_t>(distance_bits >> 8 & LONG_DISTANCE_HIGH_MASK));
    bytes.push_back(static_cast<std::uint8_t>(distance_bits & 0xFF));
    bytes.push_back(0);
}

} // namespace keldo
