// SPDX-License-Identifier: MIT
#include "compress_stream.hpp"

#include "optimal_parse.hpp"
#include "stream_writer.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace keldo {

std::vector<std::uint8_t> compress_stream(std::span<const std::uint8_t> data, ParseProgress progress, unsigned threads)
{
    // No stream is longer than the largest size_t, so there is always one; * rather than value(),
    // whose exception the shared library would otherwise have to export.
    return std::move(*compress_stream_within(data, std::numeric_limits<std::size_t>::max(), progress, threads));
}

// Works in two passes: optimal_parse chooses the items, or gives nothing if they cannot fit the
// limit, and only then does the writer turn them into bytes, in order.
std::optional<std::vector<std::uint8_t>> compress_stream_within(std::span<const std::uint8_t> data,
                                                                std::size_t max_size, ParseProgress progress,
                                                                unsigned threads)
{
    constexpr std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t max_bytes = max_size;
    // The limit in bits, capped instead of wrapping: 100 bytes give 800, while the largest 64-bit
    // size_t, which compress_stream passes, gives no_limit.
    const std::uint64_t max_bits = max_bytes > no_limit / 8 ? no_limit : max_bytes * 8;
    const std::optional<Parse> parse = optimal_parse(data, max_bits, progress, threads);
    if (!parse) {
        return std::nullopt;
    }
    StreamWriter writer;
    // For 800 bytes of data this asks for 904, or for max_size if that is less.
    writer.reserve(std::min(max_size, data.size() + data.size() / 8 + 4));
    std::size_t at = 0;
    parse->for_each_item([&](Item item) {
        switch (item.kind) {
        case ItemKind::literal:
            // The byte comes from data, not from the item, so `at` has to move past every item,
            // matches included.
            writer.literal(data[at]);
            break;
        case ItemKind::short_match:
            writer.short_match(item.length, item.distance);
            break;
        case ItemKind::long_match:
            writer.long_match(item.length, item.distance);
            break;
        }
        at += item.length;
    });
    // Comes after the last item, since expansion stops here.
    writer.end_marker();
    return writer.take();
}

} // namespace keldo
