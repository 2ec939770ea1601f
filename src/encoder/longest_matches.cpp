// SPDX-License-Identifier: MIT
// The longest matches of both forms at every position of a block, from three finders that each
// answer exactly (see their files): the short match finder for short matches; for long ones the
// hashed window where its walk is short, and the sorted window where it would be long. Where the
// previous position's long match, carried on one byte, is already as long as the format allows (as
// in runs and repeated blocks), no finder is asked at all. The finders' windows at a position hold
// the same positions however the block was begun, which is what lets a block found before the
// previous block's last matches are known, with or without a stand-in for them, be set right
// afterwards (rechain_longest_matches).
#include "longest_matches.hpp"

#include "format.hpp"
#include "hashed_window.hpp"
#include "match_search.hpp"
#include "short_matches.hpp"
#include "sorted_window.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace keldo {
namespace {

// Whether the previous position's match, one byte shorter at `at`, is sure to be a longest match
// there: one byte less of it is sure, and when one byte more makes the longest match the format
// allows (as in runs and repeated blocks), no search is needed.
bool previous_match_extends(std::span<const std::uint8_t> data, std::size_t at, Match previous)
{
    const std::size_t limit = std::min(LONG_MAX_LENGTH, data.size() - at);
    return previous.length > limit ||
           (previous.length == limit && data[at + limit - 1] == data[at + limit - 1 - previous.distance]);
}

// The three finders over the positions of one block, which are given to it in order.
class BlockFinder {
public:
    // The bytes any match of these positions can read: a window behind the first, the longest match
    // beyond the last.
    BlockFinder(std::span<const std::uint8_t> data, std::size_t first, std::size_t count, SegmentOrder& order)
        : data_(data), sorted_{data, first - std::min(first, LONG_WINDOW),
                               std::min(data.size(), first + count + LONG_MAX_LENGTH), order},
          hashed_{data, first}, short_finder_{data, first}
    {
    }

    // Fills `here` with the longest matches at `at`, given the long match found at the position before
    // it, and returns the long match found at `at` (even one shorter than LONG_MIN_LENGTH), for the next.
    Match find(std::size_t at, Match previous, PositionMatches& here)
    {
        const std::size_t limit = std::min(LONG_MAX_LENGTH, data_.size() - at);
        Match match;
        if (previous_match_extends(data_, at, previous)) {
            match = {limit, previous.distance};
        } else if (limit >= LONG_MIN_LENGTH) {
            const std::optional<Match> walked = hashed_.longest(at, limit);
            match = walked ? *walked : sorted_.longest(at, limit);
        }

        here = {};
        if (match.length >= LONG_MIN_LENGTH) {
            here.long_length = static_cast<std::uint16_t>(match.length);
            here.long_distance = static_cast<std::uint16_t>(match.distance);
        }
        const std::size_t short_limit = std::min(SHORT_MAX_LENGTH, limit);
        const Match short_match = match.distance <= SHORT_WINDOW && match.length >= short_limit
                                      ? Match{short_limit, match.distance}
                                      : short_finder_.longest(at, short_limit);
        if (short_match.length >= SHORT_MIN_LENGTH) {
            here.short_length = static_cast<std::uint8_t>(short_match.length);
            here.short_distance = static_cast<std::uint8_t>(short_match.distance);
        }
        sorted_.advance(at);
        hashed_.advance(at);
        short_finder_.advance(at);
        return match;
    }

private:
    std::span<const std::uint8_t> data_;
    SortedWindow sorted_;
    HashedWindow hashed_;
    ShortMatchFinder short_finder_;
};

// Whether two runs over one block that hold `match` and `other` (as stored) at `at` find the same at
// every position after it. The finders' windows at a position are the same in any run, whenever
// the suffixes were sorted, so a search gives the same there; runs differ only by the match they
// carry on. Where they hold the same match, they go on alike. A match at least LONG_MIN_LENGTH long
// is the exact longest (a search finds the longest, and a match carried on is the longest the
// format allows), so both runs hold one of that length, and `other` tells its distance; one shorter
// is only ever held where both are shorter than LONG_MIN_LENGTH. Where neither run's match is as
// long as the next position's limit, neither is carried on, and both search afresh there.
bool runs_agree_after(std::span<const std::uint8_t> data, std::size_t at, Match match, PositionMatches other)
{
    if (match.length >= LONG_MIN_LENGTH && match.length == other.long_length && match.distance == other.long_distance) {
        return true;
    }
    const std::size_t longest_held = std::max(match.length, LONG_MIN_LENGTH - 1);
    return at + 1 == data.size() || longest_held < std::min(LONG_MAX_LENGTH, data.size() - (at + 1));
}

} // namespace

void find_longest_matches(std::span<const std::uint8_t> data, std::size_t first, std::span<PositionMatches> found,
                          PositionMatches before, SegmentOrder* order)
{
    SegmentOrder own;
    BlockFinder finder{data, first, found.size(), order != nullptr ? *order : own};
    Match previous{before.long_length, before.long_distance};
    for (std::size_t k = 0; k < found.size(); ++k) {
        previous = finder.find(first + k, previous, found[k]);
    }
}

// Both runs begin alike where they begin with the same match, and where neither is carried on at
// the first position, since both search there. From there on, the positions are found again only
// until runs_agree_after says that the rest is the same: it holds for any two runs over the block,
// and a match that `found_with` carries on is, as any carried on, the longest the format allows.
std::size_t rechain_longest_matches(std::span<const std::uint8_t> data, std::size_t first,
                                    std::span<PositionMatches> found, PositionMatches before,
                                    PositionMatches found_with, SegmentOrder* order)
{
    Match previous{before.long_length, before.long_distance};
    const Match stand_in{found_with.long_length, found_with.long_distance};
    if (found.empty() || (previous.length == stand_in.length && previous.distance == stand_in.distance) ||
        (!previous_match_extends(data, first, previous) && !previous_match_extends(data, first, stand_in))) {
        return 0;
    }
    SegmentOrder own;
    BlockFinder finder{data, first, found.size(), order != nullptr ? *order : own};
    for (std::size_t k = 0; k < found.size(); ++k) {
        const PositionMatches found_before = found[k];
        previous = finder.find(first + k, previous, found[k]);
        if (runs_agree_after(data, first + k, previous, found_before)) {
            return k + 1;
        }
    }
    return found.size();
}

PositionMatches likely_match_before(std::span<const std::uint8_t> data, std::size_t first)
{
    if (first == 0) {
        return {};
    }
    const std::size_t at = first - 1;
    const std::size_t limit = std::min(LONG_MAX_LENGTH, data.size() - at);
    for (std::size_t distance = 1; limit >= LONG_MIN_LENGTH && distance <= std::min(at, LONG_WINDOW); ++distance) {
        if (common_length(&data[at - distance], &data[at], limit) == limit) {
            return {static_cast<std::uint16_t>(limit), static_cast<std::uint16_t>(distance)};
        }
    }
    return {};
}

} // namespace keldo
