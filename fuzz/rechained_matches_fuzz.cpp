// SPDX-License-Identifier: MIT
// Finds the longest matches of arbitrary data in blocks of a size the input's prefix chooses, once
// each block given the previous block's last matches (as one thread chains them) and once without,
// set right afterwards (as a block found ahead by another thread is), and demands the same matches
// at every position.

#include "block_size_prefix.hpp"
#include "format.hpp"
#include "fuzz_check.hpp"
#include "longest_matches.hpp"

#include <algorithm>
#include <vector>

using keldo::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    const std::span<const std::uint8_t> whole{input, size};
    const std::span<const std::uint8_t> data =
        whole.subspan(std::min(size, keldo::fuzzing::BLOCK_SIZE_PREFIX))
            .first(std::min(size - std::min(size, keldo::fuzzing::BLOCK_SIZE_PREFIX), keldo::OUTPUT_CAPACITY));
    // A block shorter than the data, so that most inputs cross a block's end, and no more than 8
    // blocks, each of which reads its window afresh, so that the fuzzer stays quick.
    const std::size_t block =
        std::max(data.size() / 8 + 1, keldo::fuzzing::block_size(whole) % std::max<std::size_t>(data.size(), 1));
    std::vector<keldo::PositionMatches> chained(data.size());
    std::vector<keldo::PositionMatches> rechained(data.size());
    for (std::size_t first = 0; first < data.size(); first += block) {
        const std::size_t count = std::min(block, data.size() - first);
        keldo::find_longest_matches(data, first, std::span{chained}.subspan(first, count),
                                    first > 0 ? chained[first - 1] : keldo::PositionMatches{});
        const std::span<keldo::PositionMatches> found = std::span{rechained}.subspan(first, count);
        keldo::find_longest_matches(data, first, found);
        keldo::rechain_longest_matches(data, first, found, first > 0 ? rechained[first - 1] : keldo::PositionMatches{});
    }
    check(chained == rechained,
          "a block set right with the previous block's last matches is the block found with them");
    return 0;
}
