// SPDX-License-Identifier: MIT
#pragma once

// The hashed window: the longest match of up to LONG_MAX_LENGTH bytes from up to LONG_WINDOW bytes
// back at a position, found by walking the earlier positions whose first LONG_MIN_LENGTH bytes hash
// alike, nearest first. A match of that length or more begins with the same bytes, so it is on the
// position's chain: a walk of the whole chain within the window is exact. Chains are counted, and
// a walk longer than a few steps is not made at all, leaving the position to the sorted window, so
// that runs and repeats cost no more here than text does.

#include "format.hpp"
#include "match_search.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace keldo {

// The window's positions by a hash of their first three bytes: a chain per hash, nearest first, and
// how many of the window's positions are on it. A short chain is walked whole, which is exact; a
// long one is left to the sorted window, so that no position costs more than a few steps here.
class HashedWindow {
public:
    static constexpr std::size_t MAX_WALK = 16;

    HashedWindow(std::span<const std::uint8_t> data, std::size_t first)
        : data_(data), start_(first - std::min(first, LONG_WINDOW))
    {
        for (std::size_t at = start_; at < first; ++at) {
            add(at);
        }
    }

    // The longest match at `at`, up to `limit` bytes (at least 3), or nothing if the walk would be long.
    std::optional<Match> longest(std::size_t at, std::size_t limit) const
    {
        const std::size_t key = hash(at);
        if (count_[key] > MAX_WALK) {
            return std::nullopt;
        }
        Match best;
        for (std::size_t from = head_[key]; best.length < limit && from != NONE && at - from <= LONG_WINDOW;
             from = previous_[from % LONG_WINDOW]) {
            // A longer match must agree at the byte just past the best so far; most candidates fail there.
            if (data_[from + best.length] != data_[at + best.length]) {
                continue;
            }
            if (const std::size_t length = common_length(&data_[from], &data_[at], limit); length > best.length) {
                best = {length, at - from};
            }
        }
        return best;
    }

    // The window moves on past `at`.
    void advance(std::size_t at)
    {
        if (at >= start_ + LONG_WINDOW) {
            --count_[hash(at - LONG_WINDOW)];
        }
        add(at);
    }

private:
    static constexpr unsigned HASH_BITS = 14;

    void add(std::size_t at)
    {
        if (at + LONG_MIN_LENGTH <= data_.size()) {
            const std::size_t key = hash(at);
            previous_[at % LONG_WINDOW] = head_[key];
            head_[key] = at;
            ++count_[key];
        }
    }

    std::size_t hash(std::size_t at) const
    {
        const std::uint32_t key =
            std::uint32_t{data_[at]} | std::uint32_t{data_[at + 1]} << 8 | std::uint32_t{data_[at + 2]} << 16;
        return (key * 2654435761U) >> (32 - HASH_BITS);
    }

    std::span<const std::uint8_t> data_;
    std::size_t start_;
    std::vector<std::size_t> head_ = std::vector<std::size_t>(std::size_t{1} << HASH_BITS, NONE);
    std::vector<std::uint16_t> count_ = std::vector<std::uint16_t>(std::size_t{1} << HASH_BITS);
    std::vector<std::size_t> previous_ = std::vector<std::size_t>(LONG_WINDOW, NONE);
};

} // namespace keldo
