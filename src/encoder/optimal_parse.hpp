// SPDX-License-Identifier: MIT
#pragma once

#include "parse_progress.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A parse's items in three bytes per position of the data, each kept where it starts.
class Parse {
public:
    explicit Parse(std::unique_ptr<std::uint8_t[]> packed) : packed_(std::move(packed)) {}

    // The item that starts at `position`, which must be a position where one starts.
    Item item_at(std::size_t position) const;

private:
    std::unique_ptr<std::uint8_t[]> packed_;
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
