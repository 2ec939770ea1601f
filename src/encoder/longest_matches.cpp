// SPDX-License-Identifier: MIT
#include "longest_matches.hpp"

#include "format.hpp"
#include "suffix_array.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace keldo {
namespace {

constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
constexpr std::size_t WORD_BITS = 64;
constexpr std::size_t WORD_BYTES = 8;
static_assert(SHORT_WINDOW == WORD_BITS, "the short window is one bit per position in a word");

constexpr std::uint64_t bit(std::size_t index) { return std::uint64_t{1} << index; }
constexpr std::uint64_t bits_below(std::size_t index) { return bit(index) - 1; }
// For index 63 the shift leaves 0, and 0 - 1 sets every bit, so nothing lies above.
constexpr std::uint64_t bits_above(std::size_t index) { return ~((bit(index) << 1) - 1); }
constexpr std::size_t highest(std::uint64_t word)
{
    return WORD_BITS - 1 - static_cast<std::size_t>(std::countl_zero(word));
}
constexpr std::size_t lowest(std::uint64_t word) { return static_cast<std::size_t>(std::countr_zero(word)); }

// How many bytes, up to `limit`, agree from `from` and from `at`; a word at a time.
std::size_t common_length(const std::uint8_t* from, const std::uint8_t* at, std::size_t limit)
{
    std::size_t length = 0;
    for (; length + WORD_BYTES <= limit; length += WORD_BYTES) {
        std::uint64_t earlier = 0;
        std::uint64_t here = 0;
        std::memcpy(&earlier, from + length, WORD_BYTES);
        std::memcpy(&here, at + length, WORD_BYTES);
        if (const std::uint64_t differ = earlier ^ here; differ != 0) {
            const int zeros =
                std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
            return length + static_cast<std::size_t>(zeros) / WORD_BYTES;
        }
    }
    while (length < limit && from[length] == at[length]) {
        ++length;
    }
    return length;
}

// A set of suffix ranks that gives the nearest member below or above any rank in a few word
// operations: a bit per rank, and a bit per word of ranks that has any member.
class RankSet {
public:
    explicit RankSet(std::size_t universe)
        : words_((universe + WORD_BITS - 1) / WORD_BITS), summary_((words_.size() + WORD_BITS - 1) / WORD_BITS)
    {
    }

    void insert(std::size_t rank)
    {
        words_[rank / WORD_BITS] |= bit(rank % WORD_BITS);
        summary_[rank / WORD_BITS / WORD_BITS] |= bit(rank / WORD_BITS % WORD_BITS);
    }

    void erase(std::size_t rank)
    {
        std::uint64_t& word = words_[rank / WORD_BITS];
        word &= ~bit(rank % WORD_BITS);
        if (word == 0) {
            summary_[rank / WORD_BITS / WORD_BITS] &= ~bit(rank / WORD_BITS % WORD_BITS);
        }
    }

    // The largest member below `rank`, or NONE.
    std::size_t below(std::size_t rank) const
    {
        const std::size_t word = rank / WORD_BITS;
        if (const std::uint64_t present = words_[word] & bits_below(rank % WORD_BITS); present != 0) {
            return word * WORD_BITS + highest(present);
        }
        std::size_t group = word / WORD_BITS;
        std::uint64_t nonempty = summary_[group] & bits_below(word % WORD_BITS);
        while (nonempty == 0) {
            if (group == 0) {
                return NONE;
            }
            nonempty = summary_[--group];
        }
        const std::size_t found = group * WORD_BITS + highest(nonempty);
        return found * WORD_BITS + highest(words_[found]);
    }

    // The smallest member above `rank`, or NONE.
    std::size_t above(std::size_t rank) const
    {
        const std::size_t word = rank / WORD_BITS;
        if (const std::uint64_t present = words_[word] & bits_above(rank % WORD_BITS); present != 0) {
            return word * WORD_BITS + lowest(present);
        }
        std::size_t group = word / WORD_BITS;
        std::uint64_t nonempty = summary_[group] & bits_above(word % WORD_BITS);
        while (nonempty == 0) {
            if (++group == summary_.size()) {
                return NONE;
            }
            nonempty = summary_[group];
        }
        const std::size_t found = group * WORD_BITS + lowest(nonempty);
        return found * WORD_BITS + lowest(words_[found]);
    }

private:
    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> summary_;
};

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

// Long matches through the order of the suffixes of a segment of the data. Within a window of earlier
// positions, the longest match is with the nearest member below or above in that order: two
// suffixes share no more bytes than either shares with any suffix ranked between them. The suffixes
// are sorted only when some position needs them, and then the window is kept as a set of ranks.
class SortedWindow {
public:
    SortedWindow(std::span<const std::uint8_t> data, std::size_t start, std::size_t end)
        : data_(data), start_(start), end_(end)
    {
    }

    // The longest match at `at`, up to `limit` bytes.
    Match longest(std::size_t at, std::size_t limit)
    {
        if (!sorted_) {
            sort(at);
        }
        const std::size_t rank = rank_[at - start_];
        Match best;
        for (const std::size_t neighbour : {window_.below(rank), window_.above(rank)}) {
            if (neighbour == NONE) {
                continue;
            }
            const std::size_t from = start_ + order_[neighbour];
            if (const std::size_t length = common_length(&data_[from], &data_[at], limit); length > best.length) {
                best = {length, at - from};
            }
        }
        return best;
    }

    // The window moves on past `at`.
    void advance(std::size_t at)
    {
        if (sorted_) {
            window_.insert(rank_[at - start_]);
            if (at - start_ >= LONG_WINDOW) {
                window_.erase(rank_[at - start_ - LONG_WINDOW]);
            }
        }
    }

private:
    void sort(std::size_t at)
    {
        // A suffix that reaches the segment's end is cut short there, which changes its order only
        // among suffixes that no match of the segment's positions reaches the end of anyway.
        order_ = suffix_array(data_.subspan(start_, end_ - start_));
        rank_.resize(order_.size());
        for (std::size_t r = 0; r < order_.size(); ++r) {
            rank_[order_[r]] = static_cast<std::uint32_t>(r);
        }
        window_ = RankSet{order_.size()};
        for (std::size_t from = std::max(start_, at - std::min(at, LONG_WINDOW)); from < at; ++from) {
            window_.insert(rank_[from - start_]);
        }
        sorted_ = true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t start_;
    std::size_t end_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> rank_;
    RankSet window_{0};
    bool sorted_ = false;
};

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
    BlockFinder(std::span<const std::uint8_t> data, std::size_t first, std::size_t count)
        : data_(data), sorted_{data, first - std::min(first, LONG_WINDOW),
                               std::min(data.size(), first + count + LONG_MAX_LENGTH)},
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
                          PositionMatches before)
{
    BlockFinder finder{data, first, found.size()};
    Match previous{before.long_length, before.long_distance};
    for (std::size_t k = 0; k < found.size(); ++k) {
        previous = finder.find(first + k, previous, found[k]);
    }
}

// Both runs begin alike unless `before` is carried on at the first position, since the run without
// it searches there. From there on, the positions are found again only until runs_agree_after says
// that the rest is the same.
void rechain_longest_matches(std::span<const std::uint8_t> data, std::size_t first, std::span<PositionMatches> found,
                             PositionMatches before)
{
    Match previous{before.long_length, before.long_distance};
    if (found.empty() || !previous_match_extends(data, first, previous)) {
        return;
    }
    BlockFinder finder{data, first, found.size()};
    for (std::size_t k = 0; k < found.size(); ++k) {
        const PositionMatches other = found[k];
        previous = finder.find(first + k, previous, found[k]);
        if (runs_agree_after(data, first + k, previous, other)) {
            return;
        }
    }
}

} // namespace keldo
