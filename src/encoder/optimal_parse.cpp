// SPDX-License-Identifier: MIT
#include "optimal_parse.hpp"

#include "format.hpp"
#include "longest_matches.hpp"
#include "match_blocks.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <utility>

namespace keldo {
namespace {

// What each item costs in the stream, flag bits included, in bits. The stream is the sum of its
// items' bits, rounded up to whole bytes, so the fewest bits make the fewest bytes.
constexpr std::uint64_t LITERAL_BITS = 9;
constexpr std::uint64_t SHORT_MATCH_BITS = 10;
constexpr std::uint64_t LONG_TWO_BYTE_BITS = 18;
constexpr std::uint64_t LONG_THREE_BYTE_BITS = 26;
constexpr std::uint64_t END_MARKER_BITS = 26;

// The costs of reaching the positions an item can end at, indexed by position modulo its size.
constexpr std::size_t COST_RING_SIZE = std::bit_ceil(LONG_MAX_LENGTH + 1);
constexpr std::uint64_t UNREACHED = std::numeric_limits<std::uint64_t>::max();
// How often, in positions, the parse asks whether the limit can still be met.
constexpr std::size_t LIMIT_CHECK_INTERVAL = 4096;

// An item in three bytes (9 bits of length, 13 of distance, the kind), kept at the position where it
// ends until the path is known, then where it starts.
constexpr std::size_t PACKED_BYTES = 3;
constexpr unsigned DISTANCE_SHIFT = 9;
constexpr unsigned KIND_SHIFT = 22;
static_assert(LONG_MAX_LENGTH < 1U << DISTANCE_SHIFT && LONG_WINDOW < 1U << (KIND_SHIFT - DISTANCE_SHIFT) &&
              KIND_SHIFT + 2 <= PACKED_BYTES * 8);

std::uint32_t packed_word(Item item)
{
    return item.length | std::uint32_t{item.distance} << DISTANCE_SHIFT |
           std::uint32_t{static_cast<std::uint8_t>(item.kind)} << KIND_SHIFT;
}

void store_word(std::uint8_t* slots, std::size_t at, std::uint32_t word)
{
    for (std::size_t k = 0; k < PACKED_BYTES; ++k) {
        slots[at * PACKED_BYTES + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
}

void store(std::uint8_t* slots, std::size_t at, Item item) { store_word(slots, at, packed_word(item)); }

Item load(const std::uint8_t* slots, std::size_t at)
{
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < PACKED_BYTES; ++k) {
        word |= std::uint32_t{slots[at * PACKED_BYTES + k]} << (8 * k);
    }
    return {static_cast<ItemKind>(word >> KIND_SHIFT), static_cast<std::uint16_t>(word & ((1U << DISTANCE_SHIFT) - 1)),
            static_cast<std::uint16_t>(word >> DISTANCE_SHIFT & ((1U << (KIND_SHIFT - DISTANCE_SHIFT)) - 1))};
}

// How a position is reached: one key holds the cost and the item, so that the cheapest way in is the
// least key, taken without a branch on the bytes. Above the item's three bytes lies the length
// turned round, then the cost: of two ways in at the same cost, the longer item wins, which is the
// one that starts first. That is the way the pass weighed first, which is the one a strict
// comparison would keep: the ways into a position from one start have distinct lengths (a literal
// 1, a short match 2 to 5, a long match cut to 17, and a whole one only when longer) or, a short and
// a cut long match of one length, distinct costs; so two ways with the same cost and length are one.
constexpr unsigned TURNED_LENGTH_SHIFT = PACKED_BYTES * 8;
constexpr unsigned COST_SHIFT = TURNED_LENGTH_SHIFT + DISTANCE_SHIFT;
constexpr std::uint64_t ITEM_MASK = (std::uint64_t{1} << TURNED_LENGTH_SHIFT) - 1;
// Nine bits a position at most, well under the 2^31 that the key leaves above COST_SHIFT.
static_assert(OUTPUT_CAPACITY * LITERAL_BITS + END_MARKER_BITS < std::uint64_t{1} << (64 - COST_SHIFT - 1));

constexpr std::uint64_t key_of(std::uint64_t cost, std::uint32_t word, std::size_t length)
{
    return cost << COST_SHIFT | std::uint64_t{(1U << DISTANCE_SHIFT) - 1 - length} << TURNED_LENGTH_SHIFT | word;
}

constexpr std::uint64_t cost_of(std::uint64_t key) { return key >> COST_SHIFT; }

// The forward pass's state: the keys of the positions that items may still end at, and the item
// that reaches each position, in three bytes, to walk the path back.
struct ForwardPass {
    std::unique_ptr<std::uint8_t[]> arriving;
    std::array<std::uint64_t, COST_RING_SIZE> key{};

    explicit ForwardPass(std::size_t size)
        // Not filled in advance: the parse writes every position's item before reading it.
        // (new[] without braces leaves the bytes as they are, as make_unique_for_overwrite would.)
        : arriving{new std::uint8_t[(size + 1) * PACKED_BYTES]}
    {
        key.fill(UNREACHED);
        key[0] = key_of(0, packed_word({ItemKind::literal, 0, 0}), 0);
    }
};

// The size limit: whether the bits of some path to the end, end marker included, may still be at
// most `max_bits`. Every path to the end passes a position at or after the current one that it
// reaches from before it, at a cost already in the ring; the least of the ring is therefore a bound
// that the final cost cannot fall under.
bool may_fit(const ForwardPass& pass, std::uint64_t max_bits)
{
    return cost_of(*std::min_element(pass.key.begin(), pass.key.end())) + END_MARKER_BITS <= max_bits;
}

// Weighs the four items that may start at `at`, whose cost is final, and keeps the item that reached
// it; its slot of the ring is then free for the position 512 on.
void weigh_position(ForwardPass& pass, std::size_t at, const PositionMatches& found)
{
    const std::uint64_t arrived = std::exchange(pass.key[at % COST_RING_SIZE], UNREACHED);
    store_word(pass.arriving.get(), at, static_cast<std::uint32_t>(arrived & ITEM_MASK));
    // The cost alone, in place, to which each item's key adds its bits.
    const std::uint64_t here = arrived >> COST_SHIFT << COST_SHIFT;
    const auto reach = [&](ItemKind kind, std::size_t length, std::size_t distance, std::uint64_t bits) {
        std::uint64_t& there = pass.key[(at + length) % COST_RING_SIZE];
        const std::uint32_t word =
            packed_word({kind, static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
        there = std::min(there, here + key_of(bits, word, length));
    };
    reach(ItemKind::literal, 1, 0, LITERAL_BITS);
    if (at < SIGNATURE_LITERALS) {
        return;
    }
    if (found.short_length != 0) {
        reach(ItemKind::short_match, found.short_length, found.short_distance, SHORT_MATCH_BITS);
    }
    if (found.long_length != 0) {
        reach(ItemKind::long_match, std::min<std::size_t>(found.long_length, LONG_TWO_BYTE_MAX_LENGTH),
              found.long_distance, LONG_TWO_BYTE_BITS);
        if (found.long_length > LONG_TWO_BYTE_MAX_LENGTH) {
            reach(ItemKind::long_match, found.long_length, found.long_distance, LONG_THREE_BYTE_BITS);
        }
    }
}

// The forward pass over the positions of one block, from `first` on; false as soon as the limit
// can no longer be met.
bool weigh_block(ForwardPass& pass, std::size_t first, std::span<const PositionMatches> block, std::uint64_t max_bits)
{
    for (std::size_t k = 0; k < block.size(); ++k) {
        const std::size_t at = first + k;
        if (at % LIMIT_CHECK_INTERVAL == 0 && !may_fit(pass, max_bits)) {
            return false;
        }
        weigh_position(pass, at, block[k]);
    }
    return true;
}

// The back-walk: each item moves from where it ends to where it starts, which is read before it is
// written.
Parse walk_back(std::unique_ptr<std::uint8_t[]> arriving, std::size_t size)
{
    Item item = load(arriving.get(), size);
    for (std::size_t at = size; at > 0;) {
        const std::size_t start = at - item.length;
        const Item before = load(arriving.get(), start);
        store(arriving.get(), start, item);
        item = before;
        at = start;
    }
    return Parse{std::move(arriving)};
}

} // namespace

// A shortest path from the start to the end, position by position. It is exact with only four items
// weighed at each position, because the cheapest way to write the bytes from a position on never
// costs more than from the position before it (drop that position's byte from the first item: a
// shorter copy costs no more, and a literal, a short match of 2 or a long match of 3 becomes nothing,
// a literal or two literals). So of the lengths that one form offers at a position, the longest is
// always at least as good: some cheapest path takes, at each of its positions, a literal, the longest
// short match, the longest long match cut to 17 bytes, or the longest long match whole, and the
// cheapest path through those edges, found from either end, is a cheapest path of all.
//
// Going forward, the cost of a position is final once every position before it has been weighed, and
// no item ends more than 257 positions on: a ring of costs suffices. The matches come block by block
// in order, whichever threads find them, so the parse is the same on any number of threads.
std::optional<Parse> optimal_parse(std::span<const std::uint8_t> data, std::uint64_t max_bits, ParseProgress progress,
                                   unsigned threads)
{
    const std::size_t size = data.size();
    ForwardPass pass{size};
    MatchBlocks blocks{data, threads};
    for (std::size_t first = 0; first < size;) {
        const std::span<const PositionMatches> block = blocks.next();
        if (!weigh_block(pass, first, block, max_bits)) {
            return std::nullopt;
        }
        first += block.size();
        progress(first, size);
    }
    const std::uint64_t arrived = pass.key[size % COST_RING_SIZE];
    if (cost_of(arrived) + END_MARKER_BITS > max_bits) {
        return std::nullopt;
    }
    store_word(pass.arriving.get(), size, static_cast<std::uint32_t>(arrived & ITEM_MASK));
    return walk_back(std::move(pass.arriving), size);
}

Item Parse::item_at(std::size_t position) const { return load(packed_.get(), position); }

} // namespace keldo
