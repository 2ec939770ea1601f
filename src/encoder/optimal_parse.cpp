// SPDX-License-Identifier: MIT
#include "optimal_parse.hpp"

#include "format.hpp"
#include "longest_matches.hpp"
#include "match_blocks.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <new>
#include <utility>
#include <vector>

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
// ends until the path is known, then in order in the slots just below its stretch's end.
constexpr std::size_t PACKED_BYTES = 3;
constexpr unsigned DISTANCE_SHIFT = 9;
constexpr unsigned KIND_SHIFT = 22;
static_assert(LONG_MAX_LENGTH < 1U << DISTANCE_SHIFT && LONG_WINDOW < 1U << (KIND_SHIFT - DISTANCE_SHIFT) &&
              KIND_SHIFT + 2 <= PACKED_BYTES * 8);

void store(std::uint8_t* slots, std::size_t at, Item item)
{
    const std::uint32_t word = item.length | std::uint32_t{item.distance} << DISTANCE_SHIFT |
                               std::uint32_t{static_cast<std::uint8_t>(item.kind)} << KIND_SHIFT;
    for (std::size_t k = 0; k < PACKED_BYTES; ++k) {
        slots[at * PACKED_BYTES + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
}

Item load(const std::uint8_t* slots, std::size_t at)
{
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < PACKED_BYTES; ++k) {
        word |= std::uint32_t{slots[at * PACKED_BYTES + k]} << (8 * k);
    }
    return {static_cast<ItemKind>(word >> KIND_SHIFT), static_cast<std::uint16_t>(word & ((1U << DISTANCE_SHIFT) - 1)),
            static_cast<std::uint16_t>(word >> DISTANCE_SHIFT & ((1U << (KIND_SHIFT - DISTANCE_SHIFT)) - 1))};
}

// The forward pass's state from a position on: the costs of the positions that items may still end
// at, and where the item that reaches each position is kept, in three bytes, to walk the path back.
struct ForwardPass {
    std::uint8_t* arriving;
    std::array<std::uint64_t, COST_RING_SIZE> cost{};

    // From `start`, reached at no cost (the parse's start, or a cut: see optimal_parse).
    ForwardPass(std::uint8_t* items, std::size_t start) : arriving{items}
    {
        cost.fill(UNREACHED);
        cost[start % COST_RING_SIZE] = 0;
    }
};

// The size limit: whether the bits of some path to the end, end marker included, may still be at
// most `max_bits`. Every path to the end passes a position at or after the current one that it
// reaches from before it, at a cost already in the ring; the least of the ring is therefore a bound
// that the final cost cannot fall under.
std::uint64_t least_cost(const ForwardPass& pass) { return *std::min_element(pass.cost.begin(), pass.cost.end()); }

bool may_fit(const ForwardPass& pass, std::uint64_t max_bits) { return least_cost(pass) + END_MARKER_BITS <= max_bits; }

// Weighs the four items that may start at `at`, whose cost is final; its slot of the ring is then
// free for the position 512 on.
void weigh_position(ForwardPass& pass, std::size_t at, const PositionMatches& found)
{
    const std::uint64_t here = std::exchange(pass.cost[at % COST_RING_SIZE], UNREACHED);
    const auto reach = [&](ItemKind kind, std::size_t length, std::size_t distance, std::uint64_t bits) {
        if (std::uint64_t& there = pass.cost[(at + length) % COST_RING_SIZE]; here + bits < there) {
            there = here + bits;
            store(pass.arriving, at + length,
                  {kind, static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
        }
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

// The forward pass over positions `first` to `to` of the block that begins at `first`; false as soon
// as the limit can no longer be met.
bool weigh_positions(ForwardPass& pass, std::size_t first, std::size_t to, std::span<const PositionMatches> block,
                     std::uint64_t max_bits)
{
    for (std::size_t at = first; at < to; ++at) {
        if (at % LIMIT_CHECK_INTERVAL == 0 && !may_fit(pass, max_bits)) {
            return false;
        }
        weigh_position(pass, at, block[at - first]);
    }
    return true;
}

// The parse of a block found ahead from its first cut on, made by the thread that found it.
struct Stretch {
    std::size_t begin = 0; // the cut, or none where it is 0
    // At the block's end, the costs of the ring from the cut's on (UNREACHED where unreached).
    std::array<std::uint64_t, COST_RING_SIZE> cost{};
    // At each position after the cut where the limit is asked after, the least cost of the ring,
    // indexed by the position's LIMIT_CHECK_INTERVAL in the block.
    std::array<std::uint64_t, MATCH_BLOCK_SIZE / LIMIT_CHECK_INTERVAL> least{};
};
static_assert(MATCH_BLOCK_SIZE % LIMIT_CHECK_INTERVAL == 0,
              "the limit is asked after at the same places in each block");

// The position past the furthest that an item from `at` may end at.
std::size_t reach_of(std::size_t at, const PositionMatches& found)
{
    return at < SIGNATURE_LITERALS ? at + 1 : at + std::max<std::size_t>({1, found.short_length, found.long_length});
}

// The parse of the block that begins at `first` from its first cut at least LONG_MAX_LENGTH
// positions in, where the block's own matches show it (no item of an earlier block's position
// reaches that far in), to the block's end. The items that reach the positions after the cut are
// kept in `arriving` (beyond the block's end, the best so far), the ring's costs at the end in the
// result, none where the block holds no such cut.
void parse_from_cut(Stretch& stretch, std::uint8_t* arriving, std::size_t first, std::span<const PositionMatches> block)
{
    const std::size_t end = first + block.size();
    std::size_t furthest = 0;
    std::size_t at = first;
    for (; at < end && (at < first + LONG_MAX_LENGTH || furthest > at); ++at) {
        furthest = std::max(furthest, reach_of(at, block[at - first]));
    }
    stretch.begin = at < end ? at : 0;
    if (stretch.begin == 0) {
        return;
    }
    ForwardPass pass{arriving, stretch.begin};
    for (; at < end; ++at) {
        if (at % LIMIT_CHECK_INTERVAL == 0) {
            stretch.least[(at - first) / LIMIT_CHECK_INTERVAL] = least_cost(pass);
        }
        weigh_position(pass, at, block[at - first]);
    }
    stretch.cost = pass.cost;
}

// Where the caller's pass, in the block that begins at `first`, reaches the cut of a stretch, it
// takes the stretch's ring at the block's end, each cost the cut's more. False where the limit can
// no longer be met, found where the pass over every position would have found it.
bool join_stretch(ForwardPass& pass, std::size_t first, std::size_t end, const Stretch& stretch, std::uint64_t max_bits)
{
    const std::uint64_t cost = pass.cost[stretch.begin % COST_RING_SIZE];
    for (std::size_t at = (stretch.begin + LIMIT_CHECK_INTERVAL - 1) / LIMIT_CHECK_INTERVAL * LIMIT_CHECK_INTERVAL;
         at < end; at += LIMIT_CHECK_INTERVAL) {
        if (cost + stretch.least[(at - first) / LIMIT_CHECK_INTERVAL] + END_MARKER_BITS > max_bits) {
            return false;
        }
    }
    for (std::size_t k = 0; k < COST_RING_SIZE; ++k) {
        pass.cost[k] = stretch.cost[k] == UNREACHED ? UNREACHED : cost + stretch.cost[k];
    }
    return true;
}

// What the threads that find blocks ahead parse of them.
struct StretchesAhead {
    std::uint8_t* arriving;
    std::vector<Stretch> stretches; // one for each slot of the blocks

    static void parse(void* context, std::size_t slot, std::size_t block, std::span<const PositionMatches> found)
    {
        auto& ahead = *static_cast<StretchesAhead*>(context);
        parse_from_cut(ahead.stretches[slot], ahead.arriving, block * MATCH_BLOCK_SIZE, found);
    }
};

// How many stretches of the path the back-walk follows at once: each step is a load whose place the
// step before gives, so one walk alone waits for memory at every step; several, each asking for its
// next slot as soon as it knows it, wait for theirs together.
constexpr std::size_t WALKS_AT_ONCE = 16;

// Asks for the bytes at `slot` ahead of the load that needs them, where the compiler offers that.
void prefetch(const std::uint8_t* slots, std::size_t slot)
{
#if defined(__GNUC__)
    __builtin_prefetch(slots + slot * PACKED_BYTES);
#else
    static_cast<void>(slots);
    static_cast<void>(slot);
#endif
}

// The back-walk over the stretches of the path between `cuts` (in order, each a position that the
// path passes, since no item spans it), each from its end to its start. A stretch's k-th item from
// its end goes to the k-th slot below the end's, which leaves its items in order in the slots just
// below its end: that slot is at or above the one the item was just read from, since every item
// is at least one position long, so above every slot yet to be read, and the stretches' slots do
// not overlap. The walks take turns a step at a time. `runs` has room for one run a stretch.
Parse walk_back(ZeroedBlock arriving, std::size_t size, std::span<const std::size_t> cuts, std::vector<Parse::Run> runs)
{
    struct Walk {
        std::size_t stretch; // the stretch's index among them
        std::size_t start;
        std::size_t end;
        std::size_t at;   // the end of the item to move next
        std::size_t slot; // where it goes
    };
    const std::size_t stretches = size == 0 ? 0 : cuts.size() + 1;
    runs.resize(stretches);
    std::size_t started = 0;
    const auto walk_of = [&](std::size_t stretch) {
        const std::size_t end = stretch < cuts.size() ? cuts[stretch] : size;
        return Walk{stretch, stretch == 0 ? 0 : cuts[stretch - 1], end, end, end};
    };
    std::array<Walk, WALKS_AT_ONCE> walks{};
    std::size_t walking = 0;
    for (; walking < WALKS_AT_ONCE && started < stretches; ++walking) {
        walks[walking] = walk_of(started++);
    }
    std::uint8_t* const slots = arriving.get();
    while (walking > 0) {
        for (std::size_t k = 0; k < walking;) {
            Walk& walk = walks[k];
            const Item item = load(slots, walk.at);
            store(slots, walk.slot--, item);
            walk.at -= item.length;
            prefetch(slots, walk.at);
            if (walk.at != walk.start) {
                ++k;
                continue;
            }
            runs[walk.stretch] = {walk.slot + 1, walk.end - walk.slot};
            walk = started < stretches ? walk_of(started++) : walks[--walking];
        }
    }
    return Parse{std::move(arriving), std::move(runs)};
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
// no item ends more than 257 positions on: a ring of costs suffices.
//
// On several threads, the thread that finds a block ahead also parses it from a cut on, and it is
// the same parse. A cut is a position that no item spans: none that starts before it ends after it.
// Every path of the parse passes through a cut, so when the pass weighs it, every other position of
// the ring is unreached, and from there on it is a pass from the cut alone, whose costs are all the
// cut's cost more than those of a pass that starts at the cut at no cost: the same comparisons, the
// same items. So the caller, reaching a stretch's cut, takes the ring the stretch left at the block's
// end, each cost the cut's more, as if it had weighed every position between; and the stretch's
// items are those the one pass keeps (beyond the block's end, the best so far, which the pass goes on
// to better just as it would). The thread sees the cut from its block's positions alone: it looks
// from LONG_MAX_LENGTH positions in, which no item from before the block reaches past. And it parsed
// the matches as found before the previous block's last matches were known (a stand-in taking their
// place): the stretch is joined only where those found again since lie at least LONG_MAX_LENGTH
// positions before its cut, so that every match it used, and every one that marks its cut, is as it
// is now. Elsewhere the caller weighs every position, as alone. The limit is asked after at the same
// positions as alone, with the same least cost of the ring: the thread keeps that least at those of
// its stretch, all of it the cut's cost more than its own.
std::optional<Parse> optimal_parse(std::span<const std::uint8_t> data, std::uint64_t max_bits, ParseProgress progress,
                                   unsigned threads)
{
    const std::size_t size = data.size();
    // The system's pages, which need no filling (the parse writes every position's item before
    // reading it), and the largest where there are: for the largest data the block is 48 MiB, first
    // touched by the threads that parse its stretches, and the back-walk's loads miss the
    // processor's table of pages less often.
    ZeroedBlock arriving = ZeroedBlock::allocate((size + 1) * PACKED_BYTES);
    if (!arriving) {
        throw std::bad_alloc{};
    }
    ForwardPass pass{arriving.get(), 0};
    std::vector<std::size_t> cuts; // where stretches are joined, which the path passes
    std::vector<Parse::Run> runs;
    // Stretches only where other threads may make them, and none where memory is short of them or
    // of the room to join them: the parse is the same without.
    StretchesAhead ahead{arriving.get(), {}};
    if (pack_threads(threads) > 1 && size > MATCH_BLOCK_SIZE) {
        try {
            const std::size_t blocks = size / MATCH_BLOCK_SIZE + 1;
            cuts.reserve(blocks);
            runs.reserve(blocks + 1);
            ahead.stretches.resize(MAX_SLOTS);
        } catch (const std::bad_alloc&) {
            ahead.stretches.clear();
        }
    }
    MatchBlocks blocks{data, threads,
                       ahead.stretches.empty() ? FoundAhead{} : FoundAhead{StretchesAhead::parse, &ahead}};
    for (std::size_t first = 0; first < size;) {
        const MatchBlock block = blocks.next();
        const std::size_t end = first + block.matches.size();
        // A stretch stands where the positions found again lie far enough before its cut.
        const Stretch* const stretch =
            ahead.stretches.empty() || !block.found_ahead ? nullptr : &ahead.stretches[block.slot];
        const bool joined =
            stretch != nullptr && stretch->begin != 0 && first + block.found_again + LONG_MAX_LENGTH <= stretch->begin;
        if (!weigh_positions(pass, first, joined ? stretch->begin : end, block.matches, max_bits) ||
            (joined && !join_stretch(pass, first, end, *stretch, max_bits))) {
            return std::nullopt;
        }
        if (joined) {
            cuts.push_back(stretch->begin);
        }
        first = end;
        progress(first, size);
    }
    if (pass.cost[size % COST_RING_SIZE] + END_MARKER_BITS > max_bits) {
        return std::nullopt;
    }
    return walk_back(std::move(arriving), size, cuts, std::move(runs));
}

Item Parse::item(std::size_t slot) const { return load(packed_.get(), slot); }

} // namespace keldo
