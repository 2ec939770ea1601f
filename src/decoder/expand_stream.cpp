#include "expand_stream.hpp"

#include "format.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace keldo {
namespace {

// Matches are copied in words of this many bytes where the output has room for a word's overrun.
constexpr std::size_t WORD = 8;

// Copies `length` bytes from `distance` back (at least 1, and no further back than the start of the
// output) to `to`. May write up to WORD - 1 bytes past the copy: the caller has room for them, and
// the items that follow overwrite them.
void copy_match_in_words(std::uint8_t* to, std::size_t length, std::size_t distance) noexcept
{
    if (length <= WORD && length <= distance) {
        // One word, loaded whole before it is stored: the bytes that matter were all written before.
        std::uint64_t word = 0;
        std::memcpy(&word, to - distance, WORD);
        std::memcpy(to, &word, WORD);
        return;
    }
    if (distance == 1) {
        std::memset(to, to[-1], length);
        return;
    }
    std::size_t done = 0;
    std::size_t step = distance;
    if (distance < WORD) {
        // The copy repeats every `distance` bytes, so also every whole multiple of that: copy the
        // first multiple that spans a word byte by byte, then whole words from that far back.
        while (step < WORD) {
            step += distance;
        }
        const std::uint8_t* from = to - distance;
        for (; done < step && done < length; ++done) {
            to[done] = from[done];
        }
    }
    for (; done < length; done += WORD) {
        std::memcpy(to + done, to + done - step, WORD);
    }
}

} // namespace

ExpandResult expand_stream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output) noexcept
{
    // Plain pointers and sizes held here: the bytes written cannot alias the loop's own state, which
    // would otherwise be reloaded after every byte.
    const std::uint8_t* const in_bytes = stream.data();
    const std::size_t in_size = stream.size();
    std::uint8_t* const out_bytes = output.data();
    const std::size_t out_size = output.size();
    std::size_t in = 0;
    std::size_t out = 0;
    std::size_t item = 0;
    unsigned flags = 0;

    const auto fail = [&](ExpandError error) { return ExpandResult{error, out, item}; };
    const auto available = [&](std::size_t count) { return in_size - in >= count; };
    const auto next_flag = [&]() -> std::optional<bool> {
        flags >>= 1;
        if (flags <= FLAG_REFILL_LIMIT) {
            if (!available(1)) {
                return std::nullopt;
            }
            flags = in_bytes[in++] | FLAG_SENTINEL;
        }
        return (flags & 1U) != 0;
    };

    for (;;) {
        item = in;
        const std::optional<bool> literal = next_flag();
        if (!literal) {
            return fail(ExpandError::truncated);
        }
        if (*literal) {
            // Near the end of either block: this one literal, checked.
            if (!available(WORD) || out_size - out < WORD) {
                if (!available(1)) {
                    return fail(ExpandError::truncated);
                }
                if (out == out_size) {
                    return fail(ExpandError::too_big);
                }
                out_bytes[out++] = in_bytes[in++];
                continue;
            }
            // Elsewhere: this literal and those that follow it in the same flag byte, in one word. The
            // sentinel's ones above the flag bits are not counted.
            const unsigned bits_left = std::bit_width(flags) - std::bit_width(FLAG_REFILL_LIMIT);
            const unsigned run = std::min(static_cast<unsigned>(std::countr_one(flags)), bits_left);
            std::memcpy(out_bytes + out, in_bytes + in, WORD);
            in += run;
            out += run;
            flags >>= run - 1;
            if (run == bits_left) {
                continue;
            }
            // The run stopped at a 0 bit of this same flag byte: a match begins here.
            item = in;
            flags >>= 1;
        }

        const std::optional<bool> short_match = next_flag();
        if (!short_match) {
            return fail(ExpandError::truncated);
        }
        std::size_t length = 0;
        std::size_t distance = 0;
        if (*short_match) {
            if (!available(1)) {
                return fail(ExpandError::truncated);
            }
            const unsigned b = in_bytes[in++];
            length = (b >> SHORT_LENGTH_SHIFT) + MATCH_LENGTH_BIAS;
            distance = SHORT_WINDOW - (b & SHORT_DISTANCE_MASK);
        } else {
            if (!available(2)) {
                return fail(ExpandError::truncated);
            }
            const unsigned h = in_bytes[in];
            const unsigned l = in_bytes[in + 1];
            in += 2;
            std::size_t count = h >> LONG_COUNT_SHIFT;
            if (count == 0) {
                if (!available(1)) {
                    return fail(ExpandError::truncated);
                }
                count = in_bytes[in++];
                if (count == 0) {
                    return {ExpandError::none, out, in};
                }
            }
            length = count + MATCH_LENGTH_BIAS;
            distance = LONG_WINDOW - ((h & LONG_DISTANCE_HIGH_MASK) << 8 | l);
        }

        if (distance > out) {
            return fail(ExpandError::corrupt);
        }
        if (length > out_size - out) {
            return fail(ExpandError::too_big);
        }
        if (out_size - out - length >= WORD - 1) {
            copy_match_in_words(out_bytes + out, length, distance);
        } else {
            // Near the end of the output: byte by byte, in ascending order, so that a match nearer
            // than its length repeats what it has just written.
            for (std::size_t i = 0; i < length; ++i) {
                out_bytes[out + i] = out_bytes[out + i - distance];
            }
        }
        out += length;
    }
}

} // namespace keldo
