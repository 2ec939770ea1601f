/*
 * Encodes compressed streams for tests, one chosen item at a time or whole through a greedy
 * matcher. An item takes its flag bits before its data bytes, since a flag byte is reserved when
 * its first bit is needed: 1 is a literal, 0 1 a short match, 0 0 a long match or the end marker.
 * The matcher looks for earlier copies nearby and along hash chains, and writes whichever item
 * saves the most bits.
 */
#include "stream_writer.hpp"

#include "decoder/format.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace keldo::testing {

void StreamWriter::flag(bool bit)
{
    // Bits fill a byte from the lowest up. The count starts at 8, so the first flag reserves a
    // byte too; an index stays valid when later pushes move the storage.
    if (flag_bits_used == 8) {
        flag_at = bytes.size();
        bytes.push_back(0);
        flag_bits_used = 0;
    }
    bytes[flag_at] = static_cast<std::uint8_t>(bytes[flag_at] | unsigned{bit} << flag_bits_used);
    ++flag_bits_used;
}

void StreamWriter::literal(std::uint8_t byte)
{
    flag(true);
    bytes.push_back(byte);
}

void StreamWriter::short_match(std::size_t length, std::size_t distance)
{
    if (length < 2 || length > 5 || distance < 1 || distance > SHORT_WINDOW) {
        throw std::invalid_argument("short match out of range");
    }
    flag(false);
    flag(true);
    // Distance counts back from the window's end: length 5 at distance 1 gives 3 << 6 | 63, or
    // 0xFF.
    bytes.push_back(static_cast<std::uint8_t>((length - 2) << 6 | (SHORT_WINDOW - distance)));
}

void StreamWriter::long_match(std::size_t length, std::size_t distance, bool three_byte_form)
{
    const std::size_t count = length - 2;
    three_byte_form = three_byte_form || count > 15;
    if (length < 3 || count > 255 || distance < 1 || distance > LONG_WINDOW) {
        throw std::invalid_argument("long match out of range");
    }
    const std::size_t field = LONG_WINDOW - distance;
    flag(false);
    flag(false);
    // A zero high nibble announces the three-byte form, and two-byte counts are 1 to 15, so the
    // two can't be confused. At distance 1, length 17 gives FF FF and length 18 gives 0F FF 10.
    bytes.push_back(static_cast<std::uint8_t>((three_byte_form ? 0 : count << 4) | field >> 8));
    bytes.push_back(static_cast<std::uint8_t>(field & 0xFF));
    if (three_byte_form) {
        bytes.push_back(static_cast<std::uint8_t>(count));
    }
}

// Shaped like a three-byte long match with count 0, which long_match refuses to write.
void StreamWriter::end_marker(unsigned distance_bits)
{
    flag(false);
    flag(false);
    bytes.push_back(static_cast<std::uint8_t>(distance_bits >> 8 & 0x0F));
    bytes.push_back(static_cast<std::uint8_t>(distance_bits & 0xFF));
    bytes.push_back(0);
}

namespace {

constexpr std::size_t MAX_LONG_LENGTH = 257;
constexpr std::size_t MAX_SHORT_LENGTH = 5;
constexpr std::size_t HASH_SIZE = 1 << 16;
constexpr std::size_t CHAIN_DEPTH = 256;

// `from` must lie before `at`. The run may pass `at` itself: in "aaaa", from 0 and at 1 with limit
// 3 give 3, a match that copies its own output.
std::size_t common_length(std::span<const std::uint8_t> data, std::size_t from, std::size_t at, std::size_t limit)
{
    std::size_t n = 0;
    while (n < limit && data[from + n] == data[at + n]) {
        ++n;
    }
    return n;
}

// Needs two more bytes after `at`. Collisions only cost time, as common_length compares the real
// bytes.
std::size_t hash3(std::span<const std::uint8_t> data, std::size_t at)
{
    return (std::size_t{data[at]} << 8 ^ std::size_t{data[at + 1]} << 4 ^ data[at + 2]) * 2654435761U % HASH_SIZE;
}

} // namespace

std::vector<std::uint8_t> compress_greedy(std::span<const std::uint8_t> data)
{
    StreamWriter writer;
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> head(HASH_SIZE, none);
    std::vector<std::size_t> previous(data.size(), none);
    std::size_t hashed = 0;
    const auto hash_up_to = [&](std::size_t end) {
        for (; hashed < end && hashed + 3 <= data.size(); ++hashed) {
            const std::size_t h = hash3(data, hashed);
            previous[hashed] = head[h];
            head[h] = hashed;
        }
    };

    std::size_t at = 0;
    for (; at < std::min<std::size_t>(8, data.size()); ++at) {
        writer.literal(data[at]);
    }
    while (at < data.size()) {
        // Indexes only positions before `at`, so no distance is 0, and catches up on those the
        // last match covered.
        hash_up_to(at);
        const std::size_t remaining = data.size() - at;
        std::size_t short_length = 0;
        std::size_t short_distance = 0;
        for (std::size_t d = 1; d <= std::min(SHORT_WINDOW, at); ++d) {
            const std::size_t n = common_length(data, at - d, at, std::min(MAX_SHORT_LENGTH, remaining));
            if (n > short_length) {
                short_length = n;
                short_distance = d;
            }
        }
        std::size_t long_length = 0;
        std::size_t long_distance = 0;
        if (remaining >= 3) {
            std::size_t depth = 0;
            // Chains run from newest to oldest, so the first candidate beyond the window ends the
            // walk, and the nearest of equal lengths wins.
            for (std::size_t from = head[hash3(data, at)]; from != none && at - from <= LONG_WINDOW && depth < CHAIN_DEPTH;
                 from = previous[from], ++depth) {
                const std::size_t n = common_length(data, from, at, std::min(MAX_LONG_LENGTH, remaining));
                if (n > long_length) {
                    long_length = n;
                    long_distance = at - from;
                }
            }
        }
        // Bits saved against plain literals: a literal costs 9, a short match 10, a long one 18 or 26.
        const long short_gain = short_length >= 2 ? static_cast<long>(9 * short_length) - 10 : 0;
        // Five bytes save 35 bits as a short match but 27 as a long one; six as a long one save
        // 36.
        const long long_gain = long_length >= 3 ? static_cast<long>(9 * long_length) - (long_length <= 17 ? 18 : 26) : 0;
        if (long_gain > 0 && long_gain >= short_gain) {
            writer.long_match(long_length, long_distance);
            at += long_length;
        } else if (short_gain > 0) {
            writer.short_match(short_length, short_distance);
            at += short_length;
        } else {
            writer.literal(data[at]);
            ++at;
        }
    }
    writer.end_marker();
    return writer.bytes;
}

std::vector<std::uint8_t> compressed_file(std::span<const std::uint8_t> stream)
{
    std::vector<std::uint8_t> file(STREAM_OFFSET);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

} // namespace keldo::testing
