// SPDX-License-Identifier: MIT
#include "sorted_window.hpp"

#include "suffix_array.hpp"

#include <algorithm>

namespace keldo {

void SortedWindow::sort(std::size_t at)
{
    // A suffix that reaches the segment's end is cut short there, which changes its order only
    // among suffixes that no match of the segment's positions reaches the end of anyway.
    if (order_.start != start_ || order_.end != end_ || order_.suffixes.empty()) {
        order_.suffixes = suffix_array(data_.subspan(start_, end_ - start_));
        order_.start = start_;
        order_.end = end_;
    }
    const std::size_t count = order_.suffixes.size();
    suffixes_ = order_.suffixes.data();
    rank_.resize(count);
    for (std::size_t r = 0; r < count; ++r) {
        rank_[suffixes_[r]] = static_cast<std::uint32_t>(r);
    }
    window_ = RankSet{count};
    for (std::size_t from = std::max(start_, at - std::min(at, LONG_WINDOW)); from < at; ++from) {
        window_.insert(rank_[from - start_]);
    }
    sorted_ = true;
}

} // namespace keldo
