#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace keldo {

enum class ItemKind : std::uint8_t { literal, short_match, long_match };

struct Item {
    ItemKind kind;
    std::uint16_t length;   // 1 for a literal
    std::uint16_t distance; // 0 for a literal
};

// The items that write `data` in the fewest stream bytes, the first eight (or all, if fewer) being
// literals so that the stream carries the signature. Every item copies bytes that are really there.
std::vector<Item> optimal_parse(std::span<const std::uint8_t> data);

} // namespace keldo
