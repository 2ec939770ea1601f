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

} // namespace

LongestMatches find_longest_matches(std::span<const std::uint8_t> data)
{
    const std::size_t size = data.size();
    LongestMatches found{std::vector<std::uint8_t>(size), std::vector<std::uint8_t>(size),
                         std::vector<std::uint16_t>(size), std::vector<std::uint16_t>(size)};
    // Chains of earlier positions, nearest first: for short matches every position whose next two
    // bytes are the same, for long matches every position whose next three bytes hash alike.
    std::vector<std::uint32_t> head_of_two(std::size_t{1} << 16, NO_POSITION);
    std::vector<std::uint32_t> previous_of_two(size, NO_POSITION);
    std::vector<std::uint32_t> head(std::size_t{1} << HASH_BITS, NO_POSITION);
    std::vector<std::uint32_t> previous(size, NO_POSITION);

    for (std::size_t at = 0; at < size; ++at) {
        const std::size_t short_limit = std::min(SHORT_MAX_LENGTH, size - at);
        if (short_limit < 2) {
            continue;
        }
        const std::size_t key = key_of_two(data, at);
        std::size_t best = 1;
        for (std::uint32_t from = head_of_two[key]; from != NO_POSITION && at - from <= SHORT_WINDOW;
             from = previous_of_two[from]) {
            const std::size_t length = common_length(data, from, at, short_limit);
            if (length > best) {
                best = length;
                found.short_length[at] = static_cast<std::uint8_t>(length);
                found.short_distance[at] = static_cast<std::uint8_t>(at - from);
                if (length == short_limit) {
                    break;
                }
            }
        }
        previous_of_two[at] = head_of_two[key];
        head_of_two[key] = static_cast<std::uint32_t>(at);

        const std::size_t long_limit = std::min(LONG_MAX_LENGTH, size - at);
        if (long_limit < LONG_MIN_LENGTH) {
            continue;
        }
        const std::size_t hash = hash_of_three(data, at);
        best = LONG_MIN_LENGTH - 1;
        for (std::uint32_t from = head[hash]; from != NO_POSITION && at - from <= LONG_WINDOW; from = previous[from]) {
            // A longer match must agree at the byte just past the best so far; most candidates fail there.
            if (data[from + best] != data[at + best]) {
                continue;
            }
            const std::size_t length = common_length(data, from, at, long_limit);
            if (length > best) {
                best = length;
                found.long_length[at] = static_cast<std::uint16_t>(length);
                found.long_distance[at] = static_cast<std::uint16_t>(at - from);
                if (length == long_limit) {
                    break;
                }
            }
        }
        previous[at] = head[hash];
        head[hash] = static_cast<std::uint32_t>(at);
    }
    return found;
}

} // namespace keldo
