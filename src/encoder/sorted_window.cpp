// SPDX-License-Identifier: MIT
#include "sorted_window.hpp"

#include "suffix_array.hpp"

#include <algorithm>

namespace keldo {

void SortedWindow::sort(std::size_t at)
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

} // namespace keldo
