// SPDX-License-Identifier: MIT
#include "expand_stream.hpp"

#include "format.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace keldo {
namespace {

// Literal runs and matches are copied in words of this many bytes.
constexpr std::size_t WORD = 8;
// ... and the rest of a long match in chunks of this many, the widest plain copy the compilers keep
// in one register.
constexpr std::size_t CHUNK = 16;
// A match's first bytes, copied in two words whatever its length.
constexpr std::size_t MATCH_HEAD = 2 * WORD;

// The loop's flag register holds the unread bits of the current flag byte inverted (1 for a match),
// next bit lowest, under a marker bit: a run of literals is then a run of trailing zeros, and the
// marker ends the count at the end of the byte.
constexpr unsigned FLAGS_EMPTY = 1;
// The marker of a freshly fetched flag byte, all of whose bits are unread.
constexpr unsigned FLAGS_FRESH = 1U << FLAG_BITS;

// The register's value of the match's second flag bit that marks a long match (the bit inverted).
constexpr unsigned LONG_FORM = 1;

// What a match's first data byte says, looked up by form and byte rather than worked out for both forms
// and chosen, which the compilers do with branches: its length (0 for the three-byte form, whose
// length is in its third byte), and its distance before a long match's low byte is taken off. Indexed
// by the match's second flag bit as the register holds it, above the byte: short matches first. Two
// arrays rather than one of records, so that each takes one load and no unpacking.
constexpr std::size_t BYTE_VALUES = 256;

struct MatchForms {
    std::array<std::uint16_t, 2 * BYTE_VALUES> distance{};
    std::array<std::uint8_t, 2 * BYTE_VALUES> length{};
};

constexpr MatchForms MATCH_FORMS = [] {
    MatchForms forms;
    for (unsigned b = 0; b < BYTE_VALUES; ++b) {
        forms.distance[b] = static_cast<std::uint16_t>(SHORT_WINDOW - (b & SHORT_DISTANCE_MASK));
        forms.length[b] = static_cast<std::uint8_t>((b >> SHORT_LENGTH_SHIFT) + MATCH_LENGTH_BIAS);
        const unsigned count = b >> LONG_COUNT_SHIFT;
        forms.distance[LONG_FORM * BYTE_VALUES + b] =
            static_cast<std::uint16_t>(LONG_WINDOW - ((b & LONG_DISTANCE_HIGH_MASK) << 8));
        forms.length[LONG_FORM * BYTE_VALUES + b] =
            static_cast<std::uint8_t>(count == 0 ? 0 : count + MATCH_LENGTH_BIAS);
    }
    return forms;
}();

constexpr unsigned fetched_flags(std::uint8_t byte) noexcept
{
    return (~unsigned{byte} & (FLAGS_FRESH - 1)) | FLAGS_FRESH;
}

// The bytes of a match form after its two flag bits: one for a short match, two or three for a long one.
constexpr std::size_t MATCH_DATA_BYTES = 3;

// Steps, by distance, at which a word that begins with the repeating pattern can be stored over and
// over: the largest multiple of the distance that is at most a word.
constexpr std::array<std::uint8_t, WORD> PATTERN_STEPS = [] {
    std::array<std::uint8_t, WORD> steps{};
    for (std::size_t distance = 1; distance < WORD; ++distance) {
        steps[distance] = static_cast<std::uint8_t>(WORD / distance * distance);
    }
    return steps;
}();

// By distance, the multiplier that repeats a value of `distance` bytes at every multiple of the distance
// in a word, on a little-endian machine: the copies lie apart, so no carry runs from one into the next,
// and one multiplication replaces a loop of shifts whose count depends on the distance.
constexpr std::array<std::uint64_t, WORD> PATTERN_REPEATS = [] {
    std::array<std::uint64_t, WORD> repeats{};
    for (std::size_t distance = 1; distance < WORD; ++distance) {
        for (std::size_t at = 0; at < WORD; at += distance) {
            repeats[distance] |= std::uint64_t{1} << (8 * at);
        }
    }
    return repeats;
}();

// A match nearer than a word repeats its first `distance` bytes: build one word of that pattern in a
// register and store it at every multiple of the distance that steps at most a word, with no load
// waiting on the stores before it.
inline void copy_repeating(std::uint8_t* to, std::size_t length, std::size_t distance) noexcept
{
    // The word's first bytes in memory are its low bits on a little-endian machine, its high bits on a
    // big-endian one.
    constexpr bool little = std::endian::native == std::endian::little;
    std::uint64_t pattern = 0;
    std::memcpy(&pattern, to - distance, WORD);
    if constexpr (little) {
        const std::uint64_t first_bytes = (std::uint64_t{1} << (8 * distance)) - 1;
        pattern = (pattern & first_bytes) * PATTERN_REPEATS[distance];
    } else {
        pattern &= ~(~std::uint64_t{0} >> (8 * distance));
        for (std::size_t filled = distance; filled < WORD; filled *= 2) {
            pattern |= pattern >> (8 * filled);
        }
    }
    const std::size_t step = PATTERN_STEPS[distance];
    for (std::size_t done = 0; done < length; done += step) {
        std::memcpy(to + done, &pattern, WORD);
    }
}

// Copies `length` bytes from `distance` back (1 to the bytes already written) to `to`, writing the bytes
// that match_bytes_written gives. Every word or chunk is loaded whole before it is stored,
// from no nearer than its own size, so it only holds bytes already written.
inline void copy_match(std::uint8_t* to, std::size_t length, std::size_t distance) noexcept
{
    if (distance < WORD) {
        copy_repeating(to, length, distance);
        return;
    }
    // Two words whatever the length: most matches fit in them, and need no branch on it.
    std::memcpy(to, to - distance, WORD);
    std::memcpy(to + WORD, to + WORD - distance, WORD);
    if (length <= MATCH_HEAD) {
        return;
    }
    // The rest in chunks, from a whole multiple of the distance at least a chunk back: the bytes
    // repeat every `distance`, and the head already holds the first chunk's source.
    const std::size_t step = distance < CHUNK ? 2 * distance : distance;
    for (std::size_t done = MATCH_HEAD; done < length; done += CHUNK) {
        std::memcpy(to + done, to + done - step, CHUNK);
    }
}

// The bytes copy_match writes from where it begins, for a match of `length` bytes from `distance` back.
constexpr std::size_t match_bytes_written(std::size_t length, std::size_t distance) noexcept
{
    if (distance < WORD) {
        const std::size_t step = PATTERN_STEPS[distance];
        return (length - 1) / step * step + WORD;
    }
    if (length <= MATCH_HEAD) {
        return MATCH_HEAD;
    }
    return MATCH_HEAD + (length - MATCH_HEAD + CHUNK - 1) / CHUNK * CHUNK;
}

// The most bytes any one match writes, and the most it writes past its own end.
struct MatchWrites {
    std::size_t most = 0;
    std::size_t past_end = 0;
};

constexpr MatchWrites match_writes() noexcept
{
    MatchWrites writes;
    for (std::size_t length = MATCH_LENGTH_BIAS; length <= LONG_MAX_LENGTH; ++length) {
        // Every distance from a word on writes the same.
        for (std::size_t distance = 1; distance <= WORD; ++distance) {
            const std::size_t written = match_bytes_written(length, distance);
            writes.most = std::max(writes.most, written);
            writes.past_end = std::max(writes.past_end, written - length);
        }
    }
    return writes;
}

// One pass of the fast loop reads at most this many stream bytes from where it begins: a flag byte and a
// word of literals, then a match that may fetch a flag byte before its data bytes.
constexpr std::size_t FAST_INPUT_MARGIN = 1 + WORD + 1 + MATCH_DATA_BYTES;
// ... and writes at most this many output bytes: a word of literals, then a match.
constexpr std::size_t FAST_OUTPUT_MARGIN = WORD + match_writes().most;
// ... and moves the output on by at most this many: a flag byte's literals, then the longest match. (It
// moves the stream on by no more than it reads.)
constexpr std::size_t FAST_OUTPUT_ADVANCE = FLAG_BITS + LONG_MAX_LENGTH;

// A word of literals that advances by none writes a word past the output's end, a match what it writes
// past its own end.
static_assert(WORD <= EXPAND_OVERRUN && match_writes().past_end <= EXPAND_OVERRUN,
              "the word copies write past the bytes expand_stream.hpp allows");

// Where the expansion stands between two items: the next stream and output bytes, and the flag register.
struct Cursor {
    std::size_t in = 0;
    std::size_t out = 0;
    unsigned flags = FLAGS_EMPTY;
};

// Expands items while the stream and the output both have a pass's margin left. Returns true with
// `result` set at the end marker or a fault, false at an item boundary near the end of either.
bool expand_fast(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output, Cursor& cursor,
                 ExpandResult& result) noexcept
{
    if (stream.size() < FAST_INPUT_MARGIN || output.size() < FAST_OUTPUT_MARGIN) {
        return false;
    }
    // Plain pointers held here: the bytes written cannot alias the loop's own state, which would
    // otherwise be reloaded after every store.
    const std::uint8_t* const in_begin = stream.data();
    std::uint8_t* const out_begin = output.data();
    const std::uint8_t* const in_limit = in_begin + (stream.size() - FAST_INPUT_MARGIN);
    const std::uint8_t* const out_limit = out_begin + (output.size() - FAST_OUTPUT_MARGIN);
    const std::uint8_t* in = in_begin + cursor.in;
    std::uint8_t* out = out_begin + cursor.out;
    unsigned flags = cursor.flags;
    const auto offset = [](const std::uint8_t* from, const std::uint8_t* to) {
        return static_cast<std::size_t>(to - from);
    };

    while (in <= in_limit && out <= out_limit) {
        // The passes that both margins allow from here, whatever the items: counted down, so that a pass
        // needs one check rather than two.
        std::size_t passes =
            std::min(offset(in, in_limit) / FAST_INPUT_MARGIN, offset(out, out_limit) / FAST_OUTPUT_ADVANCE) + 1;
        do {
            // Branches, not selects, around the flag fetches: a select would make every item wait for the
            // load of a flag byte that only one item in four or five needs.
            if (flags == FLAGS_EMPTY) [[unlikely]] {
                flags = fetched_flags(*in++);
            }
            // The literals that come next in this flag byte (none where a match comes next), in one word.
            // Their count, the register's trailing zeros, lies on the chain from one item to the next; built
            // for no particular processor, the compilers count with bsf (g++ as rep bsf, which runs as the
            // quicker tzcnt where there is one), still quicker than the load from a table of runs.
            const std::size_t run = static_cast<unsigned>(std::countr_zero(flags));
            std::memcpy(out, in, WORD);
            in += run;
            out += run;
            flags >>= run;
            if (flags == FLAGS_EMPTY) [[unlikely]] {
                continue; // the flag byte ended in literals
            }

            // A match: its first flag bit is the 1 at the bottom of the register.
            const std::uint8_t* const item = in;
            const unsigned item_flags = flags;
            flags >>= 1;
            if (flags == FLAGS_EMPTY) [[unlikely]] {
                flags = fetched_flags(*in++);
            }
            const unsigned is_long = flags & LONG_FORM;
            flags >>= 1;

            // Length and distance from the first data byte, and the second for a long match (read either
            // way: the stream has room).
            const unsigned b0 = in[0];
            const unsigned b1 = in[1];
            const std::size_t form = is_long * BYTE_VALUES + b0;
            std::size_t length = MATCH_FORMS.length[form];
            // The low byte is a long match's only: masked by its form bit.
            const std::size_t distance = MATCH_FORMS.distance[form] - (b1 & (0U - is_long));
            if (length == 0) [[unlikely]] {
                length = in[2];
                if (length == 0) [[unlikely]] {
                    result = {ExpandError::none, offset(out_begin, out), offset(in_begin, in) + MATCH_DATA_BYTES};
                    return true;
                }
                length += MATCH_LENGTH_BIAS;
                in += 1;
            }
            in += 1 + is_long;
            if (distance > offset(out_begin, out)) [[unlikely]] {
                // The item began at its flag byte if it took that byte's first bit.
                const bool took_fresh_byte = item_flags >= FLAGS_FRESH;
                result = {ExpandError::corrupt, offset(out_begin, out),
                          offset(in_begin, item) - static_cast<std::size_t>(took_fresh_byte)};
                return true;
            }
            copy_match(out, length, distance);
            out += length;
        } while (--passes != 0);
    }
    cursor = {offset(in_begin, in), offset(out_begin, out), flags};
    return false;
}

// Expands the items from `cursor` on, checking every read and write: for the ends of the stream and
// output, and for blocks too small for the fast loop.
ExpandResult expand_checked(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output,
                            Cursor cursor) noexcept
{
    const std::uint8_t* const in_bytes = stream.data();
    const std::size_t in_size = stream.size();
    std::uint8_t* const out_bytes = output.data();
    const std::size_t out_size = output.size();
    std::size_t in = cursor.in;
    std::size_t out = cursor.out;
    unsigned flags = cursor.flags;
    std::size_t item = in;

    const auto fail = [&](ExpandError error) { return ExpandResult{error, out, item}; };
    const auto available = [&](std::size_t count) { return in_size - in >= count; };
    // Takes the next flag bit into `is_match`; false where a flag byte is wanted and the stream has none.
    const auto take_flag = [&](bool& is_match) {
        if (flags == FLAGS_EMPTY) {
            if (!available(1)) {
                return false;
            }
            flags = fetched_flags(in_bytes[in++]);
        }
        is_match = (flags & 1U) != 0;
        flags >>= 1;
        return true;
    };

    for (;;) {
        item = in;
        bool is_match = false;
        if (!take_flag(is_match)) {
            return fail(ExpandError::truncated);
        }
        if (!is_match) {
            if (!available(1)) {
                return fail(ExpandError::truncated);
            }
            if (out == out_size) {
                return fail(ExpandError::too_big);
            }
            out_bytes[out++] = in_bytes[in++];
            continue;
        }

        bool is_long = false;
        if (!take_flag(is_long)) {
            return fail(ExpandError::truncated);
        }
        std::size_t length = 0;
        std::size_t distance = 0;
        if (!is_long) {
            if (!available(1)) {
                return fail(ExpandError::truncated);
            }
            const unsigned b = in_bytes[in++];
            length = (b >> SHORT_LENGTH_SHIFT) + MATCH_LENGTH_BIAS;
            distance = SHORT_WINDOW - (b & SHORT_DISTANCE_MASK);
        } else {
            if (!available(2)) {
                return fail(ExpandError::truncated);
            }
            const unsigned h = in_bytes[in];
            const unsigned l = in_bytes[in + 1];
            in += 2;
            std::size_t count = h >> LONG_COUNT_SHIFT;
            if (count == 0) {
                if (!available(1)) {
                    return fail(ExpandError::truncated);
                }
                count = in_bytes[in++];
                if (count == 0) {
                    return {ExpandError::none, out, in};
                }
            }
            length = count + MATCH_LENGTH_BIAS;
            distance = LONG_WINDOW - ((h & LONG_DISTANCE_HIGH_MASK) << 8 | l);
        }

        if (distance > out) {
            return fail(ExpandError::corrupt);
        }
        if (length > out_size - out) {
            return fail(ExpandError::too_big);
        }
        // Byte by byte, in ascending order, so that a match nearer than its length repeats what it has
        // just written.
        for (std::size_t i = 0; i < length; ++i) {
            out_bytes[out + i] = out_bytes[out + i - distance];
        }
        out += length;
    }
}

} // namespace

ExpandResult expand_stream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output) noexcept
{
    Cursor cursor;
    ExpandResult result{};
    if (expand_fast(stream, output, cursor, result)) {
        return result;
    }
    return expand_checked(stream, output, cursor);
}

} // namespace keldo
