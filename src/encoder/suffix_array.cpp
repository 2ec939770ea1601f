// SPDX-License-Identifier: MIT
#include "suffix_array.hpp"

#include <algorithm>
#include <limits>

namespace keldo {
namespace {

// Induced sorting (SA-IS, Nong, Zhang and Chan). Suffixes are S-type when smaller than the suffix
// after them, L-type when larger; the text is followed by a virtual end smaller than every symbol, so
// the last suffix is L-type. An LMS suffix is an S-type one after an L-type one; an LMS substring runs
// from one LMS position to the next, both included (the last one to the end of the text).

constexpr std::uint32_t EMPTY = std::numeric_limits<std::uint32_t>::max();

// 1 at each S-type position. Equal neighbours share a type, as the suffix after decides.
template <class Symbol>
std::vector<std::uint8_t> classify(std::span<const Symbol> text)
{
    const auto n = static_cast<std::uint32_t>(text.size());
    std::vector<std::uint8_t> s_type(n);
    for (std::uint32_t i = n - 1; i-- > 0;) {
        s_type[i] = text[i] == text[i + 1] ? s_type[i + 1] : std::uint8_t{text[i] < text[i + 1]};
    }
    return s_type;
}

// Where the suffixes beginning with each symbol lie in the array: among those beginning with c,
// the L-type ones come first, since an L-type suffix is smaller than an S-type one with the same
// first symbol.
struct Buckets {
    std::vector<std::uint32_t> start;   // the first place of the suffixes beginning with c
    std::vector<std::uint32_t> s_start; // the first place of the S-type ones among them
};

template <class Symbol>
Buckets count_buckets(std::span<const Symbol> text, std::span<const std::uint8_t> s_type, std::uint32_t upper)
{
    // No S-type suffix begins with the largest symbol, so start[upper + 1] is never needed.
    Buckets buckets{std::vector<std::uint32_t>(upper + 1), std::vector<std::uint32_t>(upper + 1)};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (s_type[i] != 0) {
            ++buckets.start[text[i] + 1U];
        } else {
            ++buckets.s_start[text[i]];
        }
    }
    for (std::uint32_t c = 0; c <= upper; ++c) {
        buckets.s_start[c] += buckets.start[c];
        if (c < upper) {
            buckets.start[c + 1] += buckets.s_start[c];
        }
    }
    return buckets;
}

// Fills `sa` from the LMS positions `lms`, each put at the end of its bucket in the order given, by
// two scans: left to right, the suffix before each one placed is put at the front of its bucket
// when it is L-type; right to left, at the back when it is S-type. Each suffix is placed after the
// suffix that follows it in the text, which is why the scans sort. Given the LMS suffixes sorted,
// this sorts every suffix; given them in any order, it still sorts the LMS substrings, since an L- or
// S-type suffix is ordered by its first symbol and then by the suffix after it.
template <class Symbol>
void induce(std::span<const Symbol> text, std::span<const std::uint8_t> s_type, const Buckets& buckets,
            std::span<const std::uint32_t> lms, std::span<std::uint32_t> sa)
{
    const auto n = static_cast<std::uint32_t>(text.size());
    std::fill(sa.begin(), sa.end(), EMPTY);
    std::vector<std::uint32_t> next = buckets.s_start;
    for (const std::uint32_t at : lms) {
        sa[next[text[at]]++] = at;
    }
    next = buckets.start;
    // The last suffix comes after the virtual end, the smallest suffix of all.
    sa[next[text[n - 1]]++] = n - 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (const std::uint32_t at = sa[i]; at != EMPTY && at > 0 && s_type[at - 1] == 0) {
            sa[next[text[at - 1]]++] = at - 1;
        }
    }
    next = buckets.start;
    for (std::uint32_t i = n; i-- > 0;) {
        if (const std::uint32_t at = sa[i]; at != EMPTY && at > 0 && s_type[at - 1] != 0) {
            sa[--next[text[at - 1] + 1U]] = at - 1;
        }
    }
}

// The LMS positions in text order, and for each position its index among them (EMPTY if not one).
struct LmsPositions {
    std::vector<std::uint32_t> at;
    std::vector<std::uint32_t> index;
};

LmsPositions find_lms(std::span<const std::uint8_t> s_type)
{
    LmsPositions lms{{}, std::vector<std::uint32_t>(s_type.size(), EMPTY)};
    for (std::uint32_t i = 1; i < s_type.size(); ++i) {
        if (s_type[i - 1] == 0 && s_type[i] != 0) {
            lms.index[i] = static_cast<std::uint32_t>(lms.at.size());
            lms.at.push_back(i);
        }
    }
    return lms;
}

// The reduced text: each LMS substring named by its rank among the distinct ones, in text order, read
// from `sa` once the LMS substrings are sorted. Equal substrings get equal names, so the reduced text's
// suffixes are in the order of the LMS suffixes they start with. Returns the largest name.
template <class Symbol>
std::uint32_t name_lms_substrings(std::span<const Symbol> text, std::span<const std::uint32_t> sa,
                                  const LmsPositions& lms, std::span<std::uint32_t> names)
{
    const auto n = static_cast<std::uint32_t>(text.size());
    const auto m = static_cast<std::uint32_t>(lms.at.size());
    const auto substring_end = [&](std::uint32_t at) { return lms.index[at] + 1 < m ? lms.at[lms.index[at] + 1] : n; };
    std::uint32_t name = 0;
    std::uint32_t previous = EMPTY;
    for (const std::uint32_t at : sa) {
        if (at == EMPTY || lms.index[at] == EMPTY) {
            continue;
        }
        if (previous != EMPTY) {
            std::uint32_t left = previous;
            std::uint32_t right = at;
            const std::uint32_t left_end = substring_end(left);
            bool same = left_end - left == substring_end(right) - right;
            if (same) {
                while (left < left_end && text[left] == text[right]) {
                    ++left;
                    ++right;
                }
                same = left < n && right < n && text[left] == text[right];
            }
            name += same ? 0U : 1U;
        }
        names[lms.index[at]] = name;
        previous = at;
    }
    return name;
}

template <class Symbol>
void induced_sort(std::span<const Symbol> text, std::uint32_t upper, std::span<std::uint32_t> sa)
{
    const auto n = static_cast<std::uint32_t>(text.size());
    if (n <= 2) {
        if (n == 1) {
            sa[0] = 0;
        } else if (n == 2) {
            sa[0] = text[0] < text[1] ? 0 : 1;
            sa[1] = 1 - sa[0];
        }
        return;
    }
    const std::vector<std::uint8_t> s_type = classify(text);
    const Buckets buckets = count_buckets(text, std::span<const std::uint8_t>{s_type}, upper);
    LmsPositions lms = find_lms(s_type);
    induce(text, std::span<const std::uint8_t>{s_type}, buckets, std::span<const std::uint32_t>{lms.at}, sa);
    if (lms.at.empty()) {
        return;
    }
    // Sort the reduced text, at most half as long, and its order is the LMS suffixes' order.
    std::vector<std::uint32_t> names(lms.at.size());
    const std::uint32_t largest = name_lms_substrings(text, std::span<const std::uint32_t>{sa}, lms, names);
    std::vector<std::uint32_t> sorted_lms(lms.at.size());
    induced_sort<std::uint32_t>(names, largest, sorted_lms);
    for (std::uint32_t& at : sorted_lms) {
        at = lms.at[at];
    }
    induce(text, std::span<const std::uint8_t>{s_type}, buckets, std::span<const std::uint32_t>{sorted_lms}, sa);
}

} // namespace

std::vector<std::uint32_t> suffix_array(std::span<const std::uint8_t> text)
{
    std::vector<std::uint32_t> sa(text.size());
    induced_sort(text, std::numeric_limits<std::uint8_t>::max(), std::span{sa});
    return sa;
}

} // namespace keldo
