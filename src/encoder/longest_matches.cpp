#include "longest_matches.hpp"

#include "decoder/format.hpp"

#include <algorithm>
#include <limits>

namespace keldo {
namespace {

constexpr unsigned HASH_BITS = 16;
constexpr std::uint32_t NO_POSITION = std::numeric_limits<std::uint32_t>::max();

std::size_t key_of_two(std::span<const std::uint8_t> data, std::size_t at)
{
    return std::size_t{data[at]} | std::size_t{data[at + 1]} << 8;
}

std::size_t hash_of_three(std::span<const std::uint8_t> data, std::size_t at)
{
    const std::uint32_t key = std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 | std::uint32_t{data[at + 2]} << 16;
    return (key * 2654435761U) >> (32 - HASH_BITS);
}

std::size_t common_length(std::span<const std::uint8_t> data, std::size_t from, std::size_t at, std::size_t limit)
{
    std::size_t length = 0;
    while (length < limit && data[from + length] == data[at + length]) {
        ++length;
    }
    return length;
}

// A chain of earlier positions that may hold a match, nearest first, and the chains' heads.
struct Chains {
    std::vector<std::uint32_t> head;
    std::vector<std::uint32_t> previous;

    Chains(std::size_t heads, std::size_t positions) : head(heads, NO_POSITION), previous(positions, NO_POSITION) {}
};

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

// The longest match for `at`, up to `limit` bytes and longer than `shorter_than`, among the positions
// on the chain of `key` within `window` bytes; then `at` joins that chain. `known` is a match that
// `at` is sure to have (one byte less of the previous position's), or none: in a long run or a
// repeated block it is already the longest, and no chain need be walked.
Match longest_on_chain(std::span<const std::uint8_t> data, std::size_t at, Chains& chains, std::size_t key,
                       std::size_t window, std::size_t limit, std::size_t shorter_than, Match known)
{
    Match best{shorter_than, 0};
    if (known.length > shorter_than) {
        const std::size_t from = at - known.distance;
        best = {known.length + common_length(data, from + known.length, at + known.length, limit - known.length),
                known.distance};
    }
    for (std::uint32_t from = chains.head[key]; best.length < limit && from != NO_POSITION && at - from <= window;
         from = chains.previous[from]) {
        // A longer match must agree at the byte just past the best so far; most candidates fail there.
        if (data[from + best.length] != data[at + best.length]) {
            continue;
        }
        const std::size_t length = common_length(data, from, at, limit);
        if (length > best.length) {
            best = {length, at - from};
        }
    }
    chains.previous[at] = chains.head[key];
    chains.head[key] = static_cast<std::uint32_t>(at);
    return best.distance == 0 ? Match{} : best;
}

} // namespace

LongestMatches find_longest_matches(std::span<const std::uint8_t> data)
{
    const std::size_t size = data.size();
    LongestMatches found{std::vector<std::uint8_t>(size), std::vector<std::uint8_t>(size),
                         std::vector<std::uint16_t>(size), std::vector<std::uint16_t>(size)};
    // For short matches, every earlier position whose next two bytes are the same; for long ones,
    // every earlier position whose next three bytes hash alike.
    Chains pairs(std::size_t{1} << 16, size);
    Chains triples(std::size_t{1} << HASH_BITS, size);

    Match far;
    for (std::size_t at = 0; at + 1 < size; ++at) {
        const Match near = longest_on_chain(data, at, pairs, key_of_two(data, at), SHORT_WINDOW,
                                            std::min(SHORT_MAX_LENGTH, size - at), 1, {});
        found.short_length[at] = static_cast<std::uint8_t>(near.length);
        found.short_distance[at] = static_cast<std::uint8_t>(near.distance);
        if (size - at < LONG_MIN_LENGTH) {
            continue;
        }
        const Match known = far.length > 0 ? Match{far.length - 1, far.distance} : Match{};
        far = longest_on_chain(data, at, triples, hash_of_three(data, at), LONG_WINDOW,
                               std::min(LONG_MAX_LENGTH, size - at), LONG_MIN_LENGTH - 1, known);
        found.long_length[at] = static_cast<std::uint16_t>(far.length);
        found.long_distance[at] = static_cast<std::uint16_t>(far.distance);
    }
    return found;
}

} // namespace keldo
