// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace keldo {

// The order of the suffixes of a segment of the data, as a sorted window sorts it, kept beyond the
// window: another window over the same segment of the same data reads it rather than sorting again.
// A window over another segment sorts its own: which of two earlier positions that match alike is
// the nearer in the order, and so which distance is found, turns on the bytes up to the segment's end.
struct SegmentOrder {
    std::size_t start = 0; // the segment sorted, from start to end
    std::size_t end = 0;
    std::vector<std::uint32_t> suffixes; // empty before any is sorted
};

} // namespace keldo
