// SPDX-License-Identifier: MIT
#include "plain_expand.hpp"

#include "format.hpp"

#include <optional>

namespace keldo::testing {
namespace {

// The textbook flag register: the unused bits of the current flag byte under eight ones, which fall
// to FLAG_REFILL_LIMIT after the byte's eighth bit, when the next flag bit fetches a new byte.
constexpr unsigned FLAG_SENTINEL = 0xFF00;
constexpr unsigned FLAG_REFILL_LIMIT = 0xFF;

} // namespace

ExpandResult plain_expand(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output) noexcept
{
    std::size_t in = 0;
    std::size_t out = 0;
    std::size_t item = 0;
    unsigned flags = 0;

    const auto fail = [&](ExpandError error) { return ExpandResult{error, out, item}; };
    const auto available = [&](std::size_t count) { return stream.size() - in >= count; };
    const auto next_flag = [&]() -> std::optional<bool> {
        flags >>= 1;
        if (flags <= FLAG_REFILL_LIMIT) {
            if (!available(1)) {
                return std::nullopt;
            }
            flags = stream[in++] | FLAG_SENTINEL;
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
            if (!available(1)) {
                return fail(ExpandError::truncated);
            }
            if (out == output.size()) {
                return fail(ExpandError::too_big);
            }
            output[out++] = stream[in++];
            continue;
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
            const unsigned b = stream[in++];
            length = (b >> SHORT_LENGTH_SHIFT) + MATCH_LENGTH_BIAS;
            distance = SHORT_WINDOW - (b & SHORT_DISTANCE_MASK);
        } else {
            if (!available(2)) {
                return fail(ExpandError::truncated);
            }
            const unsigned h = stream[in];
            const unsigned l = stream[in + 1];
            in += 2;
            std::size_t count = h >> LONG_COUNT_SHIFT;
            if (count == 0) {
                if (!available(1)) {
                    return fail(ExpandError::truncated);
                }
                count = stream[in++];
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
        if (length > output.size() - out) {
            return fail(ExpandError::too_big);
        }
        // Byte by byte, in ascending order: a match nearer than its length repeats what it has just written.
        for (std::size_t i = 0; i < length; ++i) {
            output[out + i] = output[out + i - distance];
        }
        out += length;
    }
}

} // namespace keldo::testing
