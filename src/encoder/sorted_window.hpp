// SPDX-License-Identifier: MIT
#pragma once

// The sorted window: the longest match of up to LONG_MAX_LENGTH bytes from up to LONG_WINDOW bytes
// back at each position of a segment, in a few word operations and two comparisons whatever the
// bytes. The segment's suffixes are sorted once (suffix_array, in linear time), and the window's
// positions are kept as a set of their ranks in that order. It is exact because of what sorting
// means: the suffixes that share the most bytes with a suffix are its neighbours in the order, and
// no suffix shares more with it than the nearest one below or above it that lies in the window,
// since a suffix ranked between two others shares at least as many bytes with each as they share
// with one another.

#include "format.hpp"
#include "match_search.hpp"
#include "segment_order.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace keldo {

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

// Long matches through the order of the suffixes of a segment of the data. Within a window of earlier
// positions, the longest match is with the nearest member below or above in that order: two
// suffixes share no more bytes than either shares with any suffix ranked between them. The suffixes
// are sorted only when some position needs them, unless `order` already holds them, and kept there;
// then the window is kept as a set of ranks.
class SortedWindow {
public:
    SortedWindow(std::span<const std::uint8_t> data, std::size_t start, std::size_t end, SegmentOrder& order)
        : data_(data), start_(start), end_(end), order_(order)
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
            const std::size_t from = start_ + suffixes_[neighbour];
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
    // Sorts the segment's suffixes where `order_` does not hold them, and fills the window with the
    // positions before `at` in it.
    void sort(std::size_t at);

    std::span<const std::uint8_t> data_;
    std::size_t start_;
    std::size_t end_;
    SegmentOrder& order_;
    const std::uint32_t* suffixes_ = nullptr; // order_'s, once sorted
    std::vector<std::uint32_t> rank_;
    RankSet window_{0};
    bool sorted_ = false;
};

} // namespace keldo
