// SPDX-License-Identifier: MIT
#include "address_sanitizer.hpp"
#include "compress_stream.hpp"
#include "compressed_file.hpp"
#include "expand_stream.hpp"
#include "format.hpp"
#include "longest_matches.hpp"
#include "pack_file.hpp"
#include "same_bytes.hpp"
#include "sample_executable.hpp"
#include "suffix_array.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::with_header;

Bytes random_bytes(std::size_t size, unsigned alphabet, unsigned seed)
{
    std::mt19937 random{seed};
    Bytes data(size);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>('a' + random() % alphabet);
    }
    return data;
}

Bytes text(std::size_t size)
{
    const std::string words[] = {"the ",  "quick ", "brown ", "fox ", "jumps ",
                                 "over ", "lazy ",  "dog\n",  "ELF ", "PSX "};
    std::mt19937 random{3};
    Bytes data;
    while (data.size() < size) {
        const std::string& word = words[random() % std::size(words)];
        data.insert(data.end(), word.begin(), word.end());
    }
    data.resize(size);
    return data;
}

Bytes sixteen_mebibytes()
{
    Bytes data;
    const Bytes binary = testing::machine_code_like(1 << 20, 7);
    for (unsigned i = 0; data.size() < OUTPUT_CAPACITY; ++i) {
        data.insert(data.end(), binary.begin(), binary.end());
        const Bytes noise = random_bytes(100000, 256, i);
        data.insert(data.end(), noise.begin(), noise.end());
        data.insert(data.end(), 300000, static_cast<std::uint8_t>(i));
    }
    data.resize(OUTPUT_CAPACITY);
    return with_header(data);
}

// Copies of earlier bytes from every distance the window allows, up to 1500 long, with a byte of its
// own now and then: copies of copies, so that many distances give the longest match at once and
// each runs out at a different point, across the boundaries of the blocks.
Bytes repeats(std::size_t size, unsigned seed)
{
    std::mt19937 random{seed};
    Bytes data = random_bytes(2000, 256, seed);
    while (data.size() < size) {
        const std::size_t distance = 1 + random() % std::min<std::size_t>(4096, data.size());
        for (std::size_t length = 1 + random() % 1500; length > 0; --length) {
            data.push_back(data[data.size() - distance]);
        }
        if (random() % 4 == 0) {
            data.push_back(static_cast<std::uint8_t>(random()));
        }
    }
    data.resize(size);
    return data;
}

// Runs of one byte, some longer than a block, with a last block of `tail` positions.
Bytes runs_across_blocks(std::size_t tail)
{
    Bytes data;
    for (unsigned i = 0; data.size() < 5 * MATCH_BLOCK_SIZE; ++i) {
        data.insert(data.end(), 1000 + (i * 7919) % 40000, static_cast<std::uint8_t>(i % 3));
        const Bytes noise = random_bytes(300, 256, i);
        data.insert(data.end(), noise.begin(), noise.end());
    }
    data.resize(5 * MATCH_BLOCK_SIZE + tail);
    return with_header(data);
}

// FNV-1a over the bytes: a short name for a whole stream.
std::uint64_t digest(const Bytes& bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ULL;
    }
    return hash;
}

struct RoundTrip {
    std::string name;
    std::function<Bytes()> data;
    // The digest of the stream this encoder has always made of the data: another parse as short,
    // which breaks a tie otherwise, is another stream.
    std::uint64_t stream_digest;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class CompressStream : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CompressStream, ExpandsBackToTheDataAndCarriesTheSignature)
{
    const Bytes data = GetParam().data();
    const Bytes stream = compress_stream(data);
    Bytes output(OUTPUT_CAPACITY);
    const ExpandResult result = expand_stream(stream, output);
    ASSERT_EQ(result.error, ExpandError::none);
    EXPECT_EQ(result.offset, stream.size());
    ASSERT_EQ(result.produced, data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), output.begin()));
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + SIGNATURE_SIZE), (Bytes{0xFF, 'P', 'S', '-'}));
}

// Blocks found ahead of the parse by other threads give the same stream as the one thread's chain,
// and it is the stream of every earlier version.
TEST_P(CompressStream, IsTheSameOnAnyNumberOfThreads)
{
    const Bytes data = GetParam().data();
    const Bytes stream = compress_stream(data);
    EXPECT_EQ(digest(stream), GetParam().stream_digest);
    for (const unsigned threads : {2U, 3U, 8U}) {
        EXPECT_TRUE(testing::same_bytes(compress_stream(data, {}, threads), stream)) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CompressStream,
    ::testing::Values(
        RoundTrip{"header_only", [] { return with_header(Bytes(8)); }, 0xf9b7b65e777671fe},
        RoundTrip{"long_runs", [] { return with_header(Bytes(100000, 0)); }, 0x7429cab4dbd95f18},
        RoundTrip{"random_bytes", [] { return with_header(random_bytes(70000, 256, 1)); }, 0x5a098f0d1a285bad},
        RoundTrip{"text", [] { return with_header(text(50000)); }, 0xe34597fbf69c9d4a},
        RoundTrip{"machine_code", [] { return testing::machine_code_like(2 << 20, 1); }, 0xd97f3514a0db22e8},
        RoundTrip{"repeats", [] { return with_header(repeats(300000, 1)); }, 0x32acfe5840cacc32},
        RoundTrip{"runs_and_a_last_block_of_one", [] { return runs_across_blocks(1); }, 0xdd8a6b724a1ed4f7},
        RoundTrip{"runs_and_a_last_block_of_two", [] { return runs_across_blocks(2); }, 0xfd9a6759477d9f44},
        RoundTrip{"sixteen_mebibytes", sixteen_mebibytes, 0xbfe4b63950d74bb9}),
    [](const auto& info) { return info.param.name; });

// The processor time of this process, in microseconds.
long long processor_microseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Holds the parse at its first block until the threads beside it are idle: all they can find ahead is
// found, and none may find more than the slots that hold the blocks the parse has yet to take.
void wait_for_idle_threads(void*, std::size_t parsed, std::size_t)
{
    if (parsed != MATCH_BLOCK_SIZE) {
        return;
    }
    for (long long before = processor_microseconds();;) {
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
        const long long now = processor_microseconds();
        if (now - before < 2000) {
            return;
        }
        before = now;
    }
}

// The processor time that process `id` has taken, in clock ticks.
unsigned long long processor_ticks(pid_t id)
{
    std::ifstream stat{"/proc/" + std::to_string(id) + "/stat"};
    std::string field;
    std::getline(stat, field, ')'); // the program's name may hold spaces
    for (int skipped = 0; skipped < 11; ++skipped) {
        stat >> field;
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    stat >> user >> system;
    return user + system;
}

// Threads that ran ahead of a parse held at its first block, as far as they could, leave it the
// blocks it has yet to take: the same stream, in a child process that is taken as stuck once it has
// had no processor time for ten seconds.
TEST(CompressStreamOnThreads, IsTheSameWhenThreadsRunFarAheadOfTheParse)
{
    const Bytes data = testing::machine_code_like(2 << 20, 1);
    const Bytes stream = compress_stream(data);
    const pid_t child = fork();
    if (child == 0) {
        _exit(compress_stream(data, {wait_for_idle_threads, nullptr}, 8) == stream ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t ended = 0;
    unsigned long long ticks = 0;
    for (int idle = 0; ended == 0 && idle < 100; ++idle) {
        std::this_thread::sleep_for(std::chrono::milliseconds{100});
        if (const unsigned long long now = processor_ticks(child); now != ticks) {
            ticks = now;
            idle = 0;
        }
        ended = waitpid(child, &status, WNOHANG);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the parse waits for a block that no thread finds";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another stream, or a crash: " << status;
}

// The fewest stream bytes for `data`, by trying every item at every position: every distance, every
// length, both forms of long match. Eight literals come first, and the end marker last.
std::size_t exhaustive_minimum(const Bytes& data)
{
    const std::size_t size = data.size();
    std::vector<std::size_t> bits(size + 1, 0);
    bits[size] = 26;
    for (std::size_t at = size; at-- > 0;) {
        bits[at] = 9 + bits[at + 1];
        for (std::size_t distance = 1; at >= SIGNATURE_LITERALS && distance <= std::min<std::size_t>(at, 4096);
             ++distance) {
            for (std::size_t length = 1;
                 at + length <= size && length <= 257 && data[at + length - 1] == data[at + length - 1 - distance];
                 ++length) {
                if (distance <= 64 && length >= 2 && length <= 5) {
                    bits[at] = std::min(bits[at], 10 + bits[at + length]);
                }
                if (length >= 3) {
                    bits[at] = std::min(bits[at], (length <= 17 ? 18 : 26) + bits[at + length]);
                }
            }
        }
    }
    return (bits[0] + 7) / 8;
}

struct Minimum {
    std::string name;
    Bytes data;
};

void PrintTo(const Minimum& c, std::ostream* os) { *os << c.name; }

// A copy of `length` bytes from `distance` back, placed after random bytes that hold no other match.
Bytes lone_match(std::size_t distance, std::size_t length)
{
    Bytes data = with_header(random_bytes(distance, 256, 9));
    for (std::size_t i = 0; i < length; ++i) {
        data.push_back(data[data.size() - distance]);
    }
    return data;
}

class EncoderMinimum : public ::testing::TestWithParam<Minimum> {};

TEST_P(EncoderMinimum, EqualsTheExhaustiveSearch)
{
    const Bytes& data = GetParam().data;
    EXPECT_EQ(compress_stream(data).size(), exhaustive_minimum(data));
}

std::vector<Minimum> minimum_cases()
{
    std::vector<Minimum> cases{
        {"header_only", with_header(Bytes(8))},
        {"short_match_at_the_window_edge", lone_match(64, 2)},
        {"short_match_beyond_the_window", lone_match(65, 2)},
        {"long_match_at_the_window_edge", lone_match(4096, 20)},
        {"long_match_beyond_the_window", lone_match(4097, 20)},
        {"long_match_overlapping_itself", lone_match(9, 40)},
        {"longest_match_and_one_more", lone_match(300, 258)},
        {"run", with_header(Bytes(700, 'x'))},
        {"text", with_header(text(600))},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallInputs, EncoderMinimum, ::testing::ValuesIn(minimum_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(EncoderMinimumOnRandomInputs, EqualsTheExhaustiveSearch)
{
    for (unsigned seed = 0; seed < 60; ++seed) {
        const unsigned alphabet = 2 + seed % 4;
        const Bytes data = with_header(random_bytes(20 + seed * 7, alphabet, seed));
        EXPECT_EQ(compress_stream(data).size(), exhaustive_minimum(data))
            << "alphabet " << alphabet << ", seed " << seed;
    }
}

// Data of a few awkward kinds, each made to put the match finder's shortcuts and edges to work.
Bytes repeated(std::size_t size, const Bytes& period)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = period[i % period.size()];
    }
    return data;
}

// Runs of 1 to `longest` zero bytes, each followed by a byte 01.
Bytes zero_runs(std::size_t size, unsigned longest, unsigned seed)
{
    std::mt19937 random{seed};
    Bytes data;
    while (data.size() < size) {
        data.insert(data.end(), 1 + random() % longest, 0);
        data.push_back(1);
    }
    data.resize(size);
    return data;
}

Bytes sparse(std::size_t size, unsigned seed)
{
    std::mt19937 random{seed};
    Bytes data(size);
    for (auto& byte : data) {
        byte = random() % 64 == 0 ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
    }
    return data;
}

TEST(SuffixArray, SortsEverySuffix)
{
    const std::vector<Bytes> texts{
        {},
        {7},
        Bytes(300, 0),
        repeated(301, {1, 2}),
        repeated(200, {3, 1, 2}),
        repeated(500, {0, 0, 0, 1}),
        zero_runs(2000, 9, 1),
        random_bytes(1000, 2, 2),
        random_bytes(1000, 3, 3),
        random_bytes(1000, 256, 4),
        {'b', 'a', 'n', 'a', 'n', 'a'},
        {255, 255, 0, 255, 255, 0, 255},
    };
    for (const Bytes& text : texts) {
        std::vector<std::uint32_t> expected(text.size());
        std::iota(expected.begin(), expected.end(), 0U);
        std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::lexicographical_compare(text.begin() + a, text.end(), text.begin() + b, text.end());
        });
        EXPECT_EQ(suffix_array(text), expected) << "a text of " << text.size() << " bytes";
    }
}

// For every position, the longest match of each form, by trying every distance: the bytes that agree
// at a distance, counted from the end back.
std::vector<PositionMatches> brute_force_matches(const Bytes& data)
{
    std::vector<PositionMatches> found(data.size());
    std::vector<std::size_t> agreeing(data.size() + 1);
    for (std::size_t distance = 1; distance <= std::min<std::size_t>(4096, data.size()); ++distance) {
        for (std::size_t at = data.size(); at-- > distance;) {
            agreeing[at] = data[at] == data[at - distance] ? agreeing[at + 1] + 1 : 0;
            const std::size_t length = std::min<std::size_t>(agreeing[at], 257);
            if (length >= 3 && length > found[at].long_length) {
                found[at].long_length = static_cast<std::uint16_t>(length);
            }
            if (distance <= 64 && length >= 2 && std::min<std::size_t>(length, 5) > found[at].short_length) {
                found[at].short_length = static_cast<std::uint8_t>(std::min<std::size_t>(length, 5));
            }
        }
    }
    return found;
}

bool copies(const Bytes& data, std::size_t at, std::size_t length, std::size_t distance, std::size_t window)
{
    if (distance == 0 || distance > std::min(at, window)) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (data[at + i] != data[at + i - distance]) {
            return false;
        }
    }
    return true;
}

// Position 4000, where a block of 1000 begins, as the likely matches before a block can mislead:
// the chain holds a repeat from 3000 back that ends there; at 3999 the nearest repeat as long as a
// match reaches, from 1000 back, goes on at 4000; and from 600 back, one that begins at 4000 is nearer.
Bytes repeats_at_a_block_start()
{
    Bytes data = random_bytes(6000, 256, 19);
    const auto copy = [&data](std::size_t to, std::size_t from, std::size_t count) {
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), count,
                    data.begin() + static_cast<std::ptrdiff_t>(to));
    };
    copy(3800, 800, 456);
    data[4256] = static_cast<std::uint8_t>(data[1256] + 1);
    copy(2999, 3999, 258);
    copy(3400, 4000, 257);
    data[3399] = static_cast<std::uint8_t>(data[3999] + 1);
    return data;
}

struct MatchCase {
    std::string name;
    std::function<Bytes()> data;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class LongestMatches : public ::testing::TestWithParam<MatchCase> {};

// Whole, in blocks that cut runs and matches, with and without the previous block's last matches.
TEST_P(LongestMatches, AreTheLongestThereAreInBlocksOfAnySize)
{
    const Bytes data = GetParam().data();
    const std::vector<PositionMatches> expected = brute_force_matches(data);
    for (const std::size_t block : {data.size(), std::size_t{1000}, std::size_t{4097}}) {
        for (const bool chained : {true, false}) {
            std::vector<PositionMatches> found(data.size());
            for (std::size_t first = 0; first < data.size(); first += block) {
                const std::size_t count = std::min(block, data.size() - first);
                find_longest_matches(data, first, std::span{found}.subspan(first, count),
                                     chained && first > 0 ? found[first - 1] : PositionMatches{});
            }
            std::size_t wrong = 0;
            for (std::size_t at = 0; at < data.size(); ++at) {
                const PositionMatches& got = found[at];
                const bool right =
                    got.long_length == expected[at].long_length && got.short_length == expected[at].short_length &&
                    (got.long_length == 0 || copies(data, at, got.long_length, got.long_distance, 4096)) &&
                    (got.short_length == 0 || copies(data, at, got.short_length, got.short_distance, 64));
                if (!right && wrong++ < 5) {
                    ADD_FAILURE() << "position " << at << " in blocks of " << block << (chained ? ", chained" : "")
                                  << ": long " << got.long_length << " from " << got.long_distance << " (longest "
                                  << expected[at].long_length << "), short " << unsigned{got.short_length} << " from "
                                  << unsigned{got.short_distance} << " (longest " << unsigned{expected[at].short_length}
                                  << ")";
                }
            }
            EXPECT_EQ(wrong, 0U) << "in blocks of " << block << (chained ? ", chained" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AwkwardInputs, LongestMatches,
    ::testing::Values(
        MatchCase{"run", [] { return Bytes(10000, 0); }},
        MatchCase{"period_2",
                  [] {
                      return repeated(10000, {1, 2});
                  }},
        MatchCase{"period_64_at_the_short_reach", [] { return repeated(5000, random_bytes(64, 256, 5)); }},
        MatchCase{"period_65_beyond_it", [] { return repeated(5000, random_bytes(65, 256, 6)); }},
        MatchCase{"period_4096_at_the_long_reach", [] { return repeated(13000, random_bytes(4096, 256, 7)); }},
        MatchCase{"period_4097_beyond_it", [] { return repeated(13000, random_bytes(4097, 256, 8)); }},
        MatchCase{"period_4096_of_two_letters", [] { return repeated(13000, random_bytes(4096, 2, 17)); }},
        MatchCase{"period_4097_of_two_letters", [] { return repeated(13000, random_bytes(4097, 2, 9)); }},
        MatchCase{"zero_runs", [] { return zero_runs(12000, 199, 10); }},
        MatchCase{"zero_runs_longer_than_a_match", [] { return zero_runs(12000, 400, 11); }},
        MatchCase{"sparse_bytes", [] { return sparse(12000, 12); }},
        MatchCase{"two_letters", [] { return random_bytes(12000, 2, 13); }},
        MatchCase{"four_letters", [] { return random_bytes(12000, 4, 14); }},
        MatchCase{"random_bytes", [] { return random_bytes(12000, 256, 15); }},
        MatchCase{"copy_of_257_then_258",
                  [] {
                      Bytes data = random_bytes(6000, 256, 16);
                      std::copy_n(data.begin() + 100, 257, data.begin() + 1000);
                      std::copy_n(data.begin() + 2000, 258, data.begin() + 3000);
                      return data;
                  }},
        MatchCase{"text", [] { return text(12000); }}, MatchCase{"repeats", [] { return repeats(12000, 18); }},
        MatchCase{"repeats_at_a_block_start", repeats_at_a_block_start},
        MatchCase{"machine_code", [] { return testing::machine_code_like(12000, 2); }}),
    [](const auto& info) { return info.param.name; });

// A block found without the previous block's last matches, or with the likely ones in their place,
// then set right with them, is the block found with them: every field of every position, in blocks
// that cut runs and repeats anywhere, the last block as short as one or two positions; set right
// with the suffix order that finding it kept, or with one kept for the block before it, which must
// not be taken for its own.
TEST_P(LongestMatches, RechainedAreTheChainedOnes)
{
    enum class Order { none, kept, the_block_befores };
    struct Way {
        bool likely_before;
        Order order;
    };
    const Bytes data = GetParam().data();
    for (const std::size_t block : {std::size_t{1000}, std::size_t{4097}, data.size() - 1, data.size() - 2}) {
        for (const Way way : {Way{false, Order::none}, Way{true, Order::none}, Way{false, Order::kept},
                              Way{true, Order::kept}, Way{true, Order::the_block_befores}}) {
            std::vector<PositionMatches> chained(data.size());
            std::vector<PositionMatches> rechained(data.size());
            SegmentOrder kept;
            for (std::size_t first = 0; first < data.size(); first += block) {
                const std::size_t count = std::min(block, data.size() - first);
                find_longest_matches(data, first, std::span{chained}.subspan(first, count),
                                     first > 0 ? chained[first - 1] : PositionMatches{});
                const std::span<PositionMatches> found = std::span{rechained}.subspan(first, count);
                const PositionMatches found_with =
                    way.likely_before ? likely_match_before(data, first) : PositionMatches{};
                SegmentOrder before = kept;
                find_longest_matches(data, first, found, found_with, way.order == Order::none ? nullptr : &kept);
                rechain_longest_matches(data, first, found, first > 0 ? rechained[first - 1] : PositionMatches{},
                                        found_with,
                                        way.order == Order::none   ? nullptr
                                        : way.order == Order::kept ? &kept
                                                                   : &before);
            }
            const auto differ = std::mismatch(chained.begin(), chained.end(), rechained.begin());
            EXPECT_EQ(differ.first, chained.end())
                << "in blocks of " << block << (way.likely_before ? ", found with the likely matches before" : "")
                << ", order " << int(way.order) << ", first at position " << differ.first - chained.begin();
        }
    }
}

// A limit on the stream's size is met exactly: the smallest stream at the limit, none a byte under it.
TEST(CompressStreamWithin, RefusesOnlyWhatCannotFit)
{
    const Bytes inputs[] = {with_header(Bytes(8)), with_header(random_bytes(70000, 256, 1)), with_header(text(50000)),
                            with_header(zero_runs(60000, 199, 2)), with_header(Bytes(100000, 0))};
    for (const Bytes& data : inputs) {
        const Bytes stream = compress_stream(data);
        const std::optional<Bytes> within = compress_stream_within(data, stream.size());
        ASSERT_TRUE(within) << data.size() << " bytes";
        EXPECT_TRUE(testing::same_bytes(*within, stream)) << data.size() << " bytes";
        EXPECT_FALSE(compress_stream_within(data, stream.size() - 1).has_value()) << data.size() << " bytes";
    }
}

// The address space this process has mapped, in bytes.
std::size_t mapped_bytes()
{
    std::ifstream statm{"/proc/self/statm"};
    std::size_t pages = 0;
    if (!(statm >> pages)) {
        std::abort();
    }
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Whether pack_file on `threads` threads succeeds, in a child process whose address space may grow by
// `room` bytes beyond what it has mapped (ulimit -v); every other status, memory_error included, is false.
bool packs_within(std::size_t room, unsigned threads, const CheckedOriginal& original, const Bytes& decoded,
                  Bytes& packed)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = mapped_bytes() + room;
        const rlimit address_space{limit, limit};
        if (setrlimit(RLIMIT_AS, &address_space) != 0) {
            _exit(2);
        }
        _exit(pack_file(original, decoded, packed, {}, false, threads).status == Status::ok ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        ADD_FAILURE() << "the child ended otherwise: " << status;
        return false;
    }
    return WEXITSTATUS(status) == 0;
}

// Threads beside the caller that run short of memory leave it all they took: from a little above the
// least room that one thread needs (the heap's own slack aside), eight pack under every limit, up to
// well past where they need no help, and once they pack under one, they do under every larger one.
TEST(PackFile, PacksOnEightThreadsWhereverOneThreadCould)
{
    if (testing::address_sanitizer) {
        GTEST_SKIP() << "needs the process's own address space: not under AddressSanitizer";
    }
    const Bytes decoded = testing::executable_like(512 << 10, 4);
    const Bytes original_file = testing::compressed_file(compress_stream(with_header(Bytes(64, 1))));
    const CheckedOriginal original = check_original(original_file);
    Bytes packed(INPUT_MAX_SIZE);
    constexpr std::size_t kib = 1024;
    std::size_t too_little = 0;
    std::size_t enough = 64 * kib * kib;
    ASSERT_TRUE(packs_within(enough, 8, original, decoded, packed));

    // The least room for one thread, to 64 KiB.
    while (enough - too_little > 64 * kib) {
        const std::size_t middle = (too_little + enough) / 2;
        (packs_within(middle, 1, original, decoded, packed) ? enough : too_little) = middle;
    }
    // Eight threads need about 2 MB each beyond the first; the sweep goes on well past that.
    constexpr std::size_t slack = 1024 * kib;
    bool packed_before = false;
    for (std::size_t room = enough; room <= enough + 16 * kib * kib; room += 256 * kib) {
        const bool packs = packs_within(room, 8, original, decoded, packed);
        EXPECT_TRUE(packs || (room < enough + slack && !packed_before))
            << room / kib << " KiB beyond the mapped, " << enough / kib << " KiB enough for one thread";
        packed_before = packed_before || packs;
    }
}

} // namespace
} // namespace keldo
