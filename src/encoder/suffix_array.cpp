// SPDX-License-Identifier: MIT
#include "suffix_array.hpp"

#include <algorithm>
#include <limits>

namespace keldo {
namespace {

constexpr std::uint32_t EMPTY = std::numeric_limits<std::uint32_t>::max();

// Induced sorting (SA-IS). Suffixes are S-type when smaller than the suffix after them, L-type when
// larger; the text is followed by a virtual end smaller than every symbol. Sorting the LMS suffixes
// (S-type after L-type) sorts all the others by two scans, and the LMS substrings, named by their
// order, form a text at most half as long whose suffix array sorts the LMS suffixes.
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

    std::vector<std::uint8_t> s_type(n);
    for (std::uint32_t i = n - 1; i-- > 0;) {
        s_type[i] = text[i] == text[i + 1] ? s_type[i + 1] : std::uint8_t{text[i] < text[i + 1]};
    }
    // bucket_start[c]: where the suffixes beginning with c begin (L-type first); s_start[c]: where
    // the S-type ones among them begin. No S-type suffix begins with the largest symbol.
    std::vector<std::uint32_t> bucket_start(upper + 1);
    std::vector<std::uint32_t> s_start(upper + 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (s_type[i] != 0) {
            ++bucket_start[text[i] + 1U];
        } else {
            ++s_start[text[i]];
        }
    }
    for (std::uint32_t c = 0; c <= upper; ++c) {
        s_start[c] += bucket_start[c];
        if (c < upper) {
            bucket_start[c + 1] += s_start[c];
        }
    }

    std::vector<std::uint32_t> next(upper + 1);
    const auto induce = [&](std::span<const std::uint32_t> lms) {
        std::fill(sa.begin(), sa.end(), EMPTY);
        std::copy(s_start.begin(), s_start.end(), next.begin());
        for (const std::uint32_t at : lms) {
            sa[next[text[at]]++] = at;
        }
        std::copy(bucket_start.begin(), bucket_start.end(), next.begin());
        sa[next[text[n - 1]]++] = n - 1;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (const std::uint32_t at = sa[i]; at != EMPTY && at > 0 && s_type[at - 1] == 0) {
                sa[next[text[at - 1]]++] = at - 1;
            }
        }
        std::copy(bucket_start.begin(), bucket_start.end(), next.begin());
        for (std::uint32_t i = n; i-- > 0;) {
            if (const std::uint32_t at = sa[i]; at != EMPTY && at > 0 && s_type[at - 1] != 0) {
                sa[--next[text[at - 1] + 1U]] = at - 1;
            }
        }
    };

    std::vector<std::uint32_t> lms_index(n, EMPTY);
    std::vector<std::uint32_t> lms;
    for (std::uint32_t i = 1; i < n; ++i) {
        if (s_type[i - 1] == 0 && s_type[i] != 0) {
            lms_index[i] = static_cast<std::uint32_t>(lms.size());
            lms.push_back(i);
        }
    }
    induce(lms);
    if (lms.empty()) {
        return;
    }

    const auto m = static_cast<std::uint32_t>(lms.size());
    std::vector<std::uint32_t> sorted_lms;
    sorted_lms.reserve(m);
    for (const std::uint32_t at : sa) {
        if (at != EMPTY && lms_index[at] != EMPTY) {
            sorted_lms.push_back(at);
        }
    }
    // An LMS substring runs from its LMS position to the next one, both included (the last to the end).
    const auto substring_end = [&](std::uint32_t at) { return lms_index[at] + 1 < m ? lms[lms_index[at] + 1] : n; };
    std::vector<std::uint32_t> names(m);
    std::uint32_t name = 0;
    for (std::uint32_t k = 1; k < m; ++k) {
        std::uint32_t left = sorted_lms[k - 1];
        std::uint32_t right = sorted_lms[k];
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
        names[lms_index[sorted_lms[k]]] = name;
    }

    std::vector<std::uint32_t> reduced_sa(m);
    induced_sort<std::uint32_t>(names, name, reduced_sa);
    for (std::uint32_t k = 0; k < m; ++k) {
        sorted_lms[k] = lms[reduced_sa[k]];
    }
    induce(sorted_lms);
}

} // namespace

std::vector<std::uint32_t> suffix_array(std::span<const std::uint8_t> text)
{
    std::vector<std::uint32_t> sa(text.size());
    induced_sort(text, std::numeric_limits<std::uint8_t>::max(), std::span{sa});
    return sa;
}

} // namespace keldo
