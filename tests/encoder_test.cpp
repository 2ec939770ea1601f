#include "encoder/compress_stream.hpp"
#include "encoder/suffix_array.hpp"

#include "decoder/expand_stream.hpp"
#include "decoder/format.hpp"

#include "compressed_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <string>

namespace keldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes with_header(Bytes data)
{
    const std::string header = "PS-X EXE";
    std::copy_n(header.begin(), std::min(header.size(), data.size()), data.begin());
    return data;
}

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
    const std::string words[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "lazy ", "dog\n", "ELF ", "PSX "};
    std::mt19937 random{3};
    Bytes data;
    while (data.size() < size) {
        const std::string& word = words[random() % std::size(words)];
        data.insert(data.end(), word.begin(), word.end());
    }
    data.resize(size);
    return data;
}

// The bytes of this test program: real machine code, data and strings.
Bytes real_binary(std::size_t size)
{
    std::ifstream in{"/proc/self/exe", std::ios::binary};
    Bytes data{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    data.resize(std::min(size, data.size()));
    return data;
}

Bytes sixteen_mebibytes()
{
    Bytes data;
    const Bytes binary = real_binary(1 << 20);
    for (unsigned i = 0; data.size() < OUTPUT_CAPACITY; ++i) {
        data.insert(data.end(), binary.begin(), binary.end());
        const Bytes noise = random_bytes(100000, 256, i);
        data.insert(data.end(), noise.begin(), noise.end());
        data.insert(data.end(), 300000, static_cast<std::uint8_t>(i));
    }
    data.resize(OUTPUT_CAPACITY);
    return with_header(data);
}

struct RoundTrip {
    std::string name;
    std::function<Bytes()> data;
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

INSTANTIATE_TEST_SUITE_P(
    Inputs, CompressStream,
    ::testing::Values(RoundTrip{"header_only", [] { return with_header(Bytes(8)); }},
                      RoundTrip{"long_runs", [] { return with_header(Bytes(100000, 0)); }},
                      RoundTrip{"random_bytes", [] { return with_header(random_bytes(70000, 256, 1)); }},
                      RoundTrip{"text", [] { return with_header(text(50000)); }},
                      RoundTrip{"real_binary", [] { return with_header(real_binary(2 << 20)); }},
                      RoundTrip{"sixteen_mebibytes", sixteen_mebibytes}),
    [](const auto& info) { return info.param.name; });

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
            for (std::size_t length = 1; at + length <= size && length <= 257 &&
                                         data[at + length - 1] == data[at + length - 1 - distance];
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
        EXPECT_EQ(compress_stream(data).size(), exhaustive_minimum(data)) << "alphabet " << alphabet << ", seed " << seed;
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

} // namespace
} // namespace keldo
