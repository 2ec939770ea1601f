#include "compress_stream.hpp"

#include "optimal_parse.hpp"
#include "stream_writer.hpp"


namespace keldo {

std::vector<std::uint8_t> compress_stream(std::span<const std::uint8_t> data)
{
    const Parse parse = optimal_parse(data);
    StreamWriter writer;
    writer.bytes.reserve(data.size() + data.size() / 8 + 4);
    for (std::size_t at = 0; at < data.size();) {
        const Item item = parse.item_at(at);
        switch (item.kind) {
        case ItemKind::literal:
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
    }
    writer.end_marker();
    return std::move(writer.bytes);
}

} // namespace keldo
