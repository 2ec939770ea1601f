// SPDX-License-Identifier: MIT
#pragma once

// The short match finder: the longest match of SHORT_MIN_LENGTH to SHORT_MAX_LENGTH bytes from up to
// SHORT_WINDOW (64) bytes back at a position. Each byte value has a word with a bit for each of the
// window's positions that holds it; the positions where a match of k bytes can start are the AND of
// the words of the k bytes at the position, each turned back by its offset, so every distance is
// tried at once in a few word operations, which is exact. From fewer than SHORT_MAX_LENGTH bytes
// back a match reads bytes it writes itself, which the words do not hold yet: those few distances
// are compared directly.

#include "format.hpp"
#include "match_search.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace keldo {

static_assert(SHORT_WINDOW == WORD_BITS, "the short window is one bit per position in a word");

// The short window: for each byte value, a bit for each of the 64 positions before the current one
// that holds it, the bit of position p being p % 64.
class ShortMatchFinder {
public:
    ShortMatchFinder(std::span<const std::uint8_t> data, std::size_t first) : data_(data)
    {
        for (std::size_t at = first - std::min(first, SHORT_WINDOW); at < first; ++at) {
            where_[data_[at]] |= bit(at % WORD_BITS);
        }
    }

    // The longest match at `at`, up to `limit` bytes (at most 5).
    Match longest(std::size_t at, std::size_t limit) const
    {
        Match best;
        // From fewer than five bytes back, a match may read bytes it writes itself: compared directly.
        constexpr std::size_t overlapping = SHORT_MAX_LENGTH - 1;
        std::uint64_t overlapping_bits = 0;
        for (std::size_t distance = 1; distance <= std::min(at, overlapping); ++distance) {
            overlapping_bits |= bit((at - distance) % WORD_BITS);
            if (const std::size_t length = common_length(&data_[at - distance], &data_[at], limit);
                length > best.length) {
                best = {length, distance};
                // No match is longer than the limit, and one as long from further back would not
                // replace this one; in runs, the first distance already gets here.
                if (length == limit) {
                    return best;
                }
            }
        }
        // From further back, byte k of a match lies in the window: the bit of position p + k, turned
        // back by k, marks p for each byte that agrees.
        std::uint64_t candidates = ~overlapping_bits;
        for (std::size_t length = 0; length < limit; ++length) {
            const std::uint64_t mask = where_[data_[at + length]];
            const auto turn = static_cast<unsigned>(length);
            candidates &= turn == 0 ? mask : mask >> turn | mask << (64 - turn);
            if (candidates == 0) {
                break;
            }
            if (length + 1 > best.length) {
                const std::size_t position_bit = lowest(candidates);
                best = {length + 1, (at + WORD_BITS - 1 - position_bit) % WORD_BITS + 1};
            }
        }
        return best;
    }

    // The window moves on past `at`: position at - 64 leaves it, with the same bit.
    void advance(std::size_t at)
    {
        if (at >= SHORT_WINDOW) {
            where_[data_[at - SHORT_WINDOW]] &= ~bit(at % WORD_BITS);
        }
        where_[data_[at]] |= bit(at % WORD_BITS);
    }

private:
    std::span<const std::uint8_t> data_;
    std::array<std::uint64_t, std::numeric_limits<std::uint8_t>::max() + 1> where_{};
};

} // namespace keldo
