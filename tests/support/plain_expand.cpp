// SPDX-License-Identifier: MIT
// Written from the item table of docs/format.md, its numbers as they stand there rather than the names
// of format.hpp, so that a constant misread there is not shared by the tool's loop and this one.
#include "plain_expand.hpp"

#include <optional>

namespace keldo::testing {
namespace {

// The stream as the table reads it: flag bits lowest first, a flag byte fetched when a bit is wanted
// and the eight of the one before are used up.
class TableReader {
public:
    explicit TableReader(std::span<const std::uint8_t> source) noexcept : source_{source} {}

    std::size_t position() const noexcept { return next_; }

    // The next byte, or nothing where the stream ends.
    std::optional<unsigned> next_byte() noexcept
    {
        if (next_ == source_.size()) {
            return std::nullopt;
        }
        return source_[next_++];
    }

    std::optional<unsigned> flag_bit() noexcept
    {
        if (bits_left_ == 0) {
            const std::optional<unsigned> fetched = next_byte();
            if (!fetched) {
                return std::nullopt;
            }
            flag_byte_ = *fetched;
            bits_left_ = 8;
        }
        const unsigned bit = flag_byte_ & 1U;
        flag_byte_ >>= 1;
        --bits_left_;
        return bit;
    }

private:
    std::span<const std::uint8_t> source_;
    std::size_t next_ = 0;
    unsigned flag_byte_ = 0;
    unsigned bits_left_ = 0;
};

} // namespace

ExpandResult plain_expand(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output) noexcept
{
    TableReader reader{stream};
    std::size_t made = 0;
    for (;;) {
        const std::size_t item_start = reader.position();
        const auto stop = [&](ExpandError why) { return ExpandResult{why, made, item_start}; };

        const std::optional<unsigned> first_bit = reader.flag_bit();
        if (!first_bit) {
            return stop(ExpandError::truncated);
        }
        if (*first_bit == 1) { // 1, B: B is copied
            const std::optional<unsigned> byte_b = reader.next_byte();
            if (!byte_b) {
                return stop(ExpandError::truncated);
            }
            if (made == output.size()) {
                return stop(ExpandError::too_big);
            }
            output[made++] = static_cast<std::uint8_t>(*byte_b);
            continue;
        }

        const std::optional<unsigned> second_bit = reader.flag_bit();
        if (!second_bit) {
            return stop(ExpandError::truncated);
        }
        std::size_t copy_length = 0;
        std::size_t back = 0;
        if (*second_bit == 1) { // 0 1, B: length (B >> 6) + 2, distance 64 - (B & 0x3F)
            const std::optional<unsigned> byte_b = reader.next_byte();
            if (!byte_b) {
                return stop(ExpandError::truncated);
            }
            copy_length = (*byte_b >> 6) + 2;
            back = 64 - (*byte_b & 0x3F);
        } else { // 0 0, H L: distance 4096 - ((H & 0x0F) << 8 | L)
            const std::optional<unsigned> byte_h = reader.next_byte();
            const std::optional<unsigned> byte_l = byte_h ? reader.next_byte() : std::nullopt;
            if (!byte_l) {
                return stop(ExpandError::truncated);
            }
            back = 4096 - ((*byte_h & 0x0F) << 8 | *byte_l);
            if ((*byte_h >> 4) != 0) { // length (H >> 4) + 2
                copy_length = (*byte_h >> 4) + 2;
            } else { // then N: length N + 2, or the end marker where N is 0
                const std::optional<unsigned> byte_n = reader.next_byte();
                if (!byte_n) {
                    return stop(ExpandError::truncated);
                }
                if (*byte_n == 0) {
                    return {ExpandError::none, made, reader.position()};
                }
                copy_length = *byte_n + 2;
            }
        }

        if (back > made) {
            return stop(ExpandError::corrupt);
        }
        if (copy_length > output.size() - made) {
            return stop(ExpandError::too_big);
        }
        // One byte at a time, in ascending order: a distance shorter than the length repeats the bytes
        // just written.
        for (std::size_t copied = 0; copied < copy_length; ++copied) {
            output[made + copied] = output[made + copied - back];
        }
        made += copy_length;
    }
}

} // namespace keldo::testing
