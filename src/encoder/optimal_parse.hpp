// SPDX-License-Identifier: MIT
#pragma once

#include "parse_progress.hpp"
#include "zeroed_block.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace keldo {

enum class ItemKind : std::uint8_t { literal, short_match, long_match };

struct Item {
    ItemKind kind;
    std::uint16_t length;   // 1 for a literal
    std::uint16_t distance; // 0 for a literal
};

// A parse's items in order, in three bytes each, kept in runs of slots of a block with one for each
// position of the data.
class Parse {
public:
    // The items of a stretch of the data, in order: `count` slots from `first` on.
    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
    };

    Parse(ZeroedBlock packed, std::vector<Run> runs) : packed_(std::move(packed)), runs_(std::move(runs)) {}

    // Calls use(item) for each item, from position 0 on.
    template <class Use>
    void for_each_item(Use&& use) const
    {
        for (const Run& run : runs_) {
            for (std::size_t slot = run.first; slot < run.first + run.count; ++slot) {
                use(item(slot));
            }
        }
    }

private:
    Item item(std::size_t slot) const;

    ZeroedBlock packed_;
    std::vector<Run> runs_;
};

// The items that write `data` in the fewest stream bits, from position 0 on, the first eight (or
// all, if fewer) being literals so that the stream carries the signature. Every item copies bytes that
// are really there. Nothing if those bits, end marker included, are more than `max_bits`: known, and
// returned, as soon as the bits spent on the data so far leave no way under it. `progress` hears of
// every MATCH_BLOCK_SIZE positions parsed, on the calling thread. The matches are found, and most of
// the parse made, on `threads` threads (see pack_threads), the calling one among them; the parse is
// the same on any number.
std::optional<Parse> optimal_parse(std::span<const std::uint8_t> data, std::uint64_t max_bits,
                                   ParseProgress progress = {}, unsigned threads = 1);

} // namespace keldo
