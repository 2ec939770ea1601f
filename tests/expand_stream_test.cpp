// SPDX-License-Identifier: MIT
#include "compress_stream.hpp"
#include "compressed_file.hpp"
#include "expand_stream.hpp"
#include "format.hpp"
#include "hex.hpp"
#include "plain_expand.hpp"
#include "same_bytes.hpp"
#include "stream_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

namespace keldo {
namespace {

using testing::hex;
using testing::same_bytes;
using keldo::StreamWriter;
using Bytes = std::vector<std::uint8_t>;

struct Expanded {
    ExpandResult result;
    Bytes output;
};

Expanded expand(const Bytes& stream, std::size_t capacity = OUTPUT_CAPACITY)
{
    Bytes output(capacity);
    const ExpandResult result = expand_stream(stream, output);
    EXPECT_LE(result.produced, capacity);
    output.resize(result.produced);
    return {result, output};
}

struct DecodeCase {
    std::string name;
    Bytes stream;
    Bytes decoded;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ExpandsWellFormedStreams : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ExpandsWellFormedStreams, ToExactlyTheDecodedBytes)
{
    const auto& [name, stream, decoded] = GetParam();
    const auto [result, output] = expand(stream);
    EXPECT_EQ(result.error, ExpandError::none);
    EXPECT_EQ(result.offset, stream.size());
    EXPECT_TRUE(same_bytes(output, decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ExpandsWellFormedStreams,
    ::testing::Values(
        // Eight literals, flag byte 02, short match 4 at distance 8, long 5 at 12, long 22 at 1, end.
        DecodeCase{"every_item_form", hex("FF 50 53 2D 58 20 45 58 45 02 B8 3F F4 0F FF 14 00 00 00"),
                   hex("50 53 2D 58 20 45 58 45 50 53 2D 58 50 53 2D 58 20 22x20")},
        // The eighth bit of 7F opens a match; flag byte 03 comes before the match's data byte F9.
        DecodeCase{"match_flag_bits_split_over_two_flag_bytes", hex("7F 41 42 43 44 45 46 47 03 F9 5A 00 00 00"),
                   hex("41 42 43 44 45 46 47 41 42 43 44 45 5A")},
        // Long three-byte count 1, long two-byte count 15, then an end marker with distance bits ABC.
        DecodeCase{"end_marker_distance_bits_ignored", hex("0F 77 78 79 7A 0F FE 01 FF FC 00 0A BC 00"),
                   hex("77 78 79 7A 79 7A 79 7A 79 7A 79 7A 79 7A 79 7A 79 7A 79 7A 79 7A 79 7A")},
        DecodeCase{"shortest_stream", hex("FF 50 53 2D 01 02 03 04 05 FC 00 00 00"), hex("50 53 2D 01 02 03 04 05")},
        DecodeCase{"end_marker_at_once", hex("00 00 00 00"), {}}),
    [](const auto& info) { return info.param.name; });

TEST(ExpandStream, IgnoresBytesAfterTheEndMarker)
{
    const auto [result, output] = expand(hex("FF 50 53 2D 01 02 03 04 05 FC 00 00 00 FF 41 00 07"));
    EXPECT_EQ(result.error, ExpandError::none);
    EXPECT_EQ(result.offset, 13U);
    EXPECT_EQ(output, hex("50 53 2D 01 02 03 04 05"));
}

// Each match form at the ends of its length and distance ranges, after `prefix` literals 0, 1, 2, ...
struct LimitCase {
    std::string name;
    std::size_t prefix;
    void (*write)(StreamWriter&);
    Bytes item_bytes;
    Bytes copied;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class MatchLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MatchLimits, CopyFromTheRightPlace)
{
    const auto& [name, prefix, write, item_bytes, copied] = GetParam();
    StreamWriter writer;
    Bytes expected(prefix);
    for (std::size_t i = 0; i < prefix; ++i) {
        expected[i] = static_cast<std::uint8_t>(i % 251);
        writer.literal(expected[i]);
    }
    write(writer);
    const std::size_t item_end = writer.bytes().size();
    writer.end_marker();
    ASSERT_GE(item_end, item_bytes.size());
    EXPECT_EQ(Bytes(writer.bytes().begin() + static_cast<long>(item_end - item_bytes.size()),
                    writer.bytes().begin() + static_cast<long>(item_end)),
              item_bytes);

    expected.insert(expected.end(), copied.begin(), copied.end());
    const auto [result, output] = expand(writer.bytes());
    EXPECT_EQ(result.error, ExpandError::none);
    EXPECT_TRUE(same_bytes(output, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MatchLimits,
    ::testing::Values(
        LimitCase{"short_2_from_64", 64, [](StreamWriter& w) { w.short_match(2, 64); }, hex("00"), hex("00 01")},
        LimitCase{"short_5_from_1", 64, [](StreamWriter& w) { w.short_match(5, 1); }, hex("FF"), hex("5x3F")},
        LimitCase{"long_17_from_4096", 4096, [](StreamWriter& w) { w.long_match(17, 4096); }, hex("F0 00"),
                  hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10")},
        LimitCase{"long_257_from_1", 4096, [](StreamWriter& w) { w.long_match(257, 1); }, hex("0F FF FF"),
                  hex("257x4F")},
        LimitCase{"long_3_from_4096_three_byte_form", 4096,
                  [](StreamWriter& w) { w.long_match(3, 4096, LongForm::three_byte); }, hex("00 00 01"),
                  hex("00 01 02")}),
    [](const auto& info) { return info.param.name; });

// Every kind of damage, at the first byte where it can show.
struct DamageCase {
    std::string name;
    Bytes stream;
    std::size_t capacity;
    ExpandError error;
    std::size_t offset;
    std::size_t produced;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class RefusesDamagedStreams : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RefusesDamagedStreams, WithTheFaultAndWhereItBegins)
{
    const auto& [name, stream, capacity, error, offset, produced] = GetParam();
    const auto [result, output] = expand(stream, capacity);
    EXPECT_EQ(result.error, error);
    EXPECT_EQ(result.offset, offset);
    EXPECT_EQ(result.produced, produced);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RefusesDamagedStreams,
    ::testing::Values(
        DamageCase{"empty", {}, 16, ExpandError::truncated, 0, 0},
        DamageCase{"no_end_marker", hex("FF 50 53 2D 01 02 03 04 05"), 16, ExpandError::truncated, 9, 8},
        DamageCase{"literal_missing", hex("FF 50"), 16, ExpandError::truncated, 2, 1},
        DamageCase{"second_flag_byte_missing", hex("7F 41 42 43 44 45 46 47"), 16, ExpandError::truncated, 8, 7},
        DamageCase{"short_match_byte_missing", hex("05 41"), 16, ExpandError::truncated, 2, 1},
        DamageCase{"long_match_low_byte_missing", hex("01 41 1F"), 16, ExpandError::truncated, 2, 1},
        DamageCase{"long_match_count_missing", hex("01 41 0F FF"), 16, ExpandError::truncated, 2, 1},
        DamageCase{"match_before_any_output", hex("02 FF"), 16, ExpandError::corrupt, 0, 0},
        DamageCase{"short_match_one_past_the_start", hex("05 41 FE"), 16, ExpandError::corrupt, 2, 1},
        DamageCase{"long_match_one_past_the_start", hex("01 41 1F FE"), 16, ExpandError::corrupt, 2, 1},
        DamageCase{"literal_past_the_end", hex("FF 50 53 2D 01 02 03 04 05"), 7, ExpandError::too_big, 8, 7},
        DamageCase{"match_past_the_end", hex("05 41 FF 00 00 00"), 5, ExpandError::too_big, 2, 1}),
    [](const auto& info) { return info.param.name; });

TEST(ExpandStream, AcceptsAnOutputThatFillsTheBlockExactly)
{
    const auto by_match = expand(hex("05 41 FF 00 00 00"), 6);
    EXPECT_EQ(by_match.result.error, ExpandError::none);
    EXPECT_EQ(by_match.output, hex("6x41"));
    const auto by_literal = expand(hex("FF 50 53 2D 01 02 03 04 05 FC 00 00 00"), 8);
    EXPECT_EQ(by_literal.result.error, ExpandError::none);
    EXPECT_EQ(by_literal.output.size(), 8U);
}

// Expands `stream` into blocks from one byte too small to 16 bytes larger than its output, each
// followed by guard bytes: every block must get the plain loop's bytes, and no guard be touched.
void expect_plain_bytes_and_nothing_past_the_block(const Bytes& stream)
{
    constexpr std::uint8_t GUARD = 0xA5;
    Bytes expected(1024);
    expected.resize(testing::plain_expand(stream, expected).produced);
    for (std::size_t room = expected.size() - 1; room <= expected.size() + 16; ++room) {
        Bytes block(room + 16, GUARD);
        const ExpandResult result = expand_stream(stream, std::span{block}.first(room));
        EXPECT_EQ(result.error, room < expected.size() ? ExpandError::too_big : ExpandError::none) << room;
        if (result.error == ExpandError::none) {
            EXPECT_TRUE(same_bytes(std::span{block}.first(expected.size()), expected)) << room;
        }
        ASSERT_EQ(Bytes(block.begin() + static_cast<long>(room), block.end()), Bytes(16, GUARD)) << room;
    }
}

// The loop copies in whole words only where the output has room for them: try a match of every
// length and overlap near the end, then a few literals.
TEST(ExpandStream, WritesNothingPastTheOutputAtAnyDistanceFromItsEnd)
{
    for (const std::size_t literals_after : {0U, 3U, 7U}) {
        for (const std::size_t distance : {1U, 3U, 7U, 8U, 12U}) {
            for (std::size_t length = 3; length <= 26; ++length) {
                StreamWriter writer;
                for (const std::uint8_t byte : hex("50 53 2D 58 20 45 58 45 41 42 43 44 45 46 47 48")) {
                    writer.literal(byte);
                }
                writer.long_match(length, distance);
                for (std::size_t i = 0; i < literals_after; ++i) {
                    writer.literal(static_cast<std::uint8_t>(0x61 + i));
                }
                writer.end_marker();
                SCOPED_TRACE("length " + std::to_string(length) + ", distance " + std::to_string(distance) +
                             ", literals after " + std::to_string(literals_after));
                expect_plain_bytes_and_nothing_past_the_block(writer.bytes());
            }
        }
    }
}

// Streams whose output is long enough for the loop's fast path, each ending in the items that write
// the most past themselves, which the block's end must stop: literal runs of every length, then matches
// of the longest and shortest kinds, near and far.
Bytes long_stream_of(void (*items)(StreamWriter&, std::size_t run))
{
    StreamWriter writer;
    for (std::size_t i = 0; i < 600; ++i) {
        writer.literal(static_cast<std::uint8_t>(i * 7 % 251));
    }
    for (std::size_t run = 0; run < 8; ++run) {
        for (std::size_t i = 0; i < run; ++i) {
            writer.literal(static_cast<std::uint8_t>(0x61 + i));
        }
        items(writer, run);
    }
    writer.end_marker();
    return writer.bytes();
}

struct LongStreamCase {
    std::string name;
    void (*items)(StreamWriter&, std::size_t run);
};

void PrintTo(const LongStreamCase& c, std::ostream* os) { *os << c.name; }

class AtTheEndOfALargeBlock : public ::testing::TestWithParam<LongStreamCase> {};

// Into blocks from 600 bytes short of the output to past it, each followed by guard bytes: every block
// gets the plain loop's answer and bytes, nothing after its end is touched, and inside it nothing past
// the EXPAND_OVERRUN bytes after the output.
TEST_P(AtTheEndOfALargeBlock, AnswersAsThePlainLoopAndWritesOnlyWhereAllowed)
{
    constexpr std::uint8_t GUARD = 0xA5;
    constexpr std::size_t GUARD_SIZE = 64;
    const Bytes stream = long_stream_of(GetParam().items);
    Bytes whole(8192);
    whole.resize(testing::plain_expand(stream, whole).produced);
    for (std::size_t room = whole.size() - 600; room <= whole.size() + EXPAND_OVERRUN + 1; ++room) {
        Bytes block(room + GUARD_SIZE, GUARD);
        const ExpandResult result = expand_stream(stream, std::span{block}.first(room));
        Bytes plain_block(room);
        const ExpandResult plain = testing::plain_expand(stream, plain_block);
        ASSERT_EQ(result.error, plain.error) << room;
        ASSERT_EQ(result.produced, plain.produced) << room;
        ASSERT_EQ(result.offset, plain.offset) << room;
        ASSERT_TRUE(same_bytes(std::span{block}.first(result.produced), std::span{plain_block}.first(plain.produced)))
            << room;
        const std::size_t allowed_end = std::min(room, result.produced + EXPAND_OVERRUN);
        ASSERT_TRUE(std::all_of(block.begin() + static_cast<long>(allowed_end), block.end(), [](std::uint8_t byte) {
            return byte == GUARD;
        })) << room;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, AtTheEndOfALargeBlock,
    ::testing::Values(
        LongStreamCase{"longest_matches_far", [](StreamWriter& w, std::size_t) { w.long_match(257, 100); }},
        LongStreamCase{"longest_matches_near", [](StreamWriter& w, std::size_t run) { w.long_match(257, 1 + run); }},
        LongStreamCase{"matches_from_a_word_to_a_chunk_back",
                       [](StreamWriter& w, std::size_t run) { w.long_match(40 + run, 8 + run); }},
        LongStreamCase{"shortest_matches", [](StreamWriter& w, std::size_t run) { w.short_match(2, 1 + run * 9); }},
        LongStreamCase{"three_byte_form",
                       [](StreamWriter& w, std::size_t run) { w.long_match(18, 4096 - run, LongForm::three_byte); }},
        LongStreamCase{"literals_only",
                       [](StreamWriter& w, std::size_t run) { w.literal(static_cast<std::uint8_t>(run)); }}),
    [](const auto& info) { return info.param.name; });

// The damage of RefusesDamagedStreams, but with the rest of a long stream after it and a block of the
// tool's size, so that the fast path meets it: the same fault at the same place.
class RefusesDamageOnTheFastPath : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RefusesDamageOnTheFastPath, WithTheFaultAndWhereItBegins)
{
    const auto& [name, stream, capacity, error, offset, produced] = GetParam();
    Bytes padded = stream;
    padded.resize(stream.size() + 64, 0x41);
    const auto [result, output] = expand(padded, capacity);
    EXPECT_EQ(result.error, error);
    EXPECT_EQ(result.offset, offset);
    EXPECT_EQ(result.produced, produced);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RefusesDamageOnTheFastPath,
    ::testing::Values(
        // The match takes the first bit of a flag byte: it begins at that byte.
        DamageCase{"match_before_any_output", hex("02 FF"), OUTPUT_CAPACITY, ExpandError::corrupt, 0, 0},
        DamageCase{"match_opening_the_second_flag_byte", hex("FF 50 53 2D 01 02 03 04 05 00 1F 00"), OUTPUT_CAPACITY,
                   ExpandError::corrupt, 9, 8},
        // After literals of the same flag byte: it begins after them.
        DamageCase{"short_match_one_past_the_start", hex("05 41 FE"), OUTPUT_CAPACITY, ExpandError::corrupt, 2, 1},
        DamageCase{"long_match_one_past_the_start", hex("01 41 1F FE"), OUTPUT_CAPACITY, ExpandError::corrupt, 2, 1},
        // Its first bit is a flag byte's last, its second the next byte's first: it begins before that byte.
        DamageCase{"match_split_over_two_flag_bytes", hex("7F 41 42 43 44 45 46 47 03 C0"), OUTPUT_CAPACITY,
                   ExpandError::corrupt, 8, 7},
        DamageCase{"three_byte_form_far_back", hex("FF 50 53 2D 01 02 03 04 05 00 00 00 05"), OUTPUT_CAPACITY,
                   ExpandError::corrupt, 9, 8}),
    [](const auto& info) { return info.param.name; });

TEST(ExpandStream, RefusesEveryProperPrefixOfAStreamAsTruncated)
{
    std::mt19937 random{7};
    Bytes data = hex("50 53 2D 58 20 45 58 45");
    for (int i = 0; i < 3000; ++i) {
        data.push_back(static_cast<std::uint8_t>("abcab"[random() % 5]));
    }
    const Bytes stream = compress_stream(data);
    for (std::size_t length = 0; length < stream.size(); ++length) {
        const Bytes prefix(stream.begin(), stream.begin() + static_cast<long>(length));
        ASSERT_EQ(expand(prefix, 2 * data.size()).result.error, ExpandError::truncated) << "prefix of " << length;
    }
}

} // namespace
} // namespace keldo
