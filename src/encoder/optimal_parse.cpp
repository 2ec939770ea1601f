#include "optimal_parse.hpp"

#include "longest_matches.hpp"

#include "decoder/format.hpp"

#include <algorithm>

namespace keldo {
namespace {

// What each item costs in the stream, flag bits included, in bits. The stream is the sum of its
// items' bits, rounded up to whole bytes, so the fewest bits make the fewest bytes.
constexpr std::uint32_t LITERAL_BITS = 9;
constexpr std::uint32_t SHORT_MATCH_BITS = 10;
constexpr std::uint32_t LONG_TWO_BYTE_BITS = 18;
constexpr std::uint32_t LONG_THREE_BYTE_BITS = 26;
constexpr std::uint32_t END_MARKER_BITS = 26;

} // namespace

// A shortest path from the end back to the start. The cheapest way to write the bytes from a
// position on never costs more than from the position before it (drop that position's byte from the
// first item: a shorter copy costs no more, and a literal, a short match of 2 or a long match of 3
// becomes nothing, a literal or two literals). So of the lengths that one form offers at a position,
// the longest is always at least as good, and each position has only four choices to weigh.
std::vector<Item> optimal_parse(std::span<const std::uint8_t> data)
{
    const std::size_t size = data.size();
    const LongestMatches matches = find_longest_matches(data);
    std::vector<std::uint32_t> cost(size + 1);
    std::vector<Item> choice(size, Item{ItemKind::literal, 1, 0});
    cost[size] = END_MARKER_BITS;

    for (std::size_t at = size; at-- > 0;) {
        cost[at] = LITERAL_BITS + cost[at + 1];
        if (at < SIGNATURE_LITERALS) {
            continue;
        }
        const auto consider = [&](ItemKind kind, std::size_t length, std::size_t distance, std::uint32_t bits) {
            if (bits + cost[at + length] < cost[at]) {
                cost[at] = bits + cost[at + length];
                choice[at] = {kind, static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)};
            }
        };
        if (const std::size_t length = matches.short_length[at]; length != 0) {
            consider(ItemKind::short_match, length, matches.short_distance[at], SHORT_MATCH_BITS);
        }
        if (const std::size_t length = matches.long_length[at]; length != 0) {
            const std::size_t distance = matches.long_distance[at];
            consider(ItemKind::long_match, std::min(length, LONG_TWO_BYTE_MAX_LENGTH), distance, LONG_TWO_BYTE_BITS);
            if (length > LONG_TWO_BYTE_MAX_LENGTH) {
                consider(ItemKind::long_match, length, distance, LONG_THREE_BYTE_BITS);
            }
        }
    }

    std::vector<Item> items;
    for (std::size_t at = 0; at < size; at += choice[at].length) {
        items.push_back(choice[at]);
    }
    return items;
}

} // namespace keldo
