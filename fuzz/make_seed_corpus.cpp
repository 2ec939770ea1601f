// SPDX-License-Identifier: MIT
// Writes the fuzz targets' seed corpus into the folder given, one subfolder a target: valid streams
// of every item form and streams with each kind of damage, as bare streams, as file images, and
// plain data for the round trip. The expansion target's seeds carry the size of their output block
// before the stream: a roomy block for every stream, and for the well-formed ones also a block that
// the output fills exactly and one a byte short of that.

#include "block_size_prefix.hpp"
#include "compress_stream.hpp"
#include "compressed_file.hpp"
#include "format.hpp"
#include "hex.hpp"
#include "plain_expand.hpp"
#include "stream_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using keldo::testing::hex;
using keldo::StreamWriter;
using Bytes = std::vector<std::uint8_t>;

StreamWriter after_literals(std::size_t count)
{
    StreamWriter writer;
    const Bytes header = hex("50 53 2D 58 20 45 58 45");
    for (std::size_t i = 0; i < count; ++i) {
        writer.literal(i < header.size() ? header[i] : static_cast<std::uint8_t>(i * 13));
    }
    return writer;
}

// A stream long enough for the expansion loop's fast path, ending in every item form: code-like text,
// a run, a pattern nearer than a word, and literals last.
Bytes long_mixed_stream()
{
    std::mt19937 random{11};
    const std::string words[] = {"addiu $sp, ", "lw $ra, ", "jal 0x8001", "sw $s0, ", "nop; ", "beq $v0, $zero, "};
    std::string text = "PS-X EXE";
    while (text.size() < 6000) {
        text += words[random() % std::size(words)];
        text += static_cast<char>('0' + random() % 10);
    }
    text += std::string(700, 'z');
    for (int i = 0; i < 40; ++i) {
        text += "abc";
    }
    text += "0123456789";
    return keldo::compress_stream(Bytes(text.begin(), text.end()));
}

std::map<std::string, Bytes> streams()
{
    std::map<std::string, Bytes> seeds{
        {"every_item_form", hex("FF 50 53 2D 58 20 45 58 45 02 B8 3F F4 0F FF 14 00 00 00")},
        {"split_match_flags", hex("7F 41 42 43 44 45 46 47 03 F9 5A 00 00 00")},
        {"end_marker_distance_bits", hex("0F 77 78 79 7A 0F FE 01 FF FC 00 0A BC 00")},
        {"shortest", hex("FF 50 53 2D 01 02 03 04 05 FC 00 00 00")},
        {"truncated_literal", hex("FF 50 53 2D 01 02")},
        {"truncated_match", hex("FF 50 53 2D 01 02 03 04 05 FC 0F FF")},
        {"match_before_start", hex("FF 50 53 2D 01 02 03 04 05 02 00")},
        {"long_match_before_start", hex("FF 50 53 2D 01 02 03 04 05 00 1F F0 00")},
    };
    const auto add = [&](const std::string& name, StreamWriter writer) {
        writer.end_marker();
        seeds[name] = writer.bytes();
    };
    StreamWriter short_far = after_literals(64);
    short_far.short_match(2, 64);
    add("short_far", short_far);
    StreamWriter short_near = after_literals(8);
    short_near.short_match(5, 1);
    add("short_near", short_near);
    StreamWriter long_far = after_literals(4096);
    long_far.long_match(17, 4096);
    add("long_far", long_far);
    StreamWriter long_longest = after_literals(8);
    long_longest.long_match(257, 1);
    long_longest.long_match(3, 4, keldo::LongForm::three_byte);
    add("long_longest", long_longest);
    // One byte more than the output block holds.
    StreamWriter too_big = after_literals(8);
    for (std::size_t produced = 8; produced < keldo::OUTPUT_CAPACITY; produced += 257) {
        too_big.long_match(257, 1);
    }
    add("too_big", too_big);
    seeds["long_mixed"] = long_mixed_stream();
    return seeds;
}

Bytes with_block(std::size_t capacity, const Bytes& stream)
{
    Bytes input(keldo::fuzzing::BLOCK_SIZE_PREFIX + stream.size());
    const auto prefix = keldo::fuzzing::block_size_prefix(capacity);
    std::copy(stream.begin(), stream.end(), std::copy(prefix.begin(), prefix.end(), input.begin()));
    return input;
}

// Each stream into a roomy block; a well-formed one also into a block it fills exactly, and one byte
// too small.
std::map<std::string, Bytes> expansion_seeds(const std::map<std::string, Bytes>& named_streams)
{
    // Roomy, yet small enough to keep the fuzzer quick on the inputs it derives from these.
    constexpr std::size_t ROOMY = std::size_t{1} << 16;
    std::map<std::string, Bytes> seeds;
    Bytes output(ROOMY);
    for (const auto& [name, stream] : named_streams) {
        seeds[name] = with_block(ROOMY, stream);
        const keldo::ExpandResult result = keldo::testing::plain_expand(stream, output);
        if (result.error == keldo::ExpandError::none && result.produced > 0) {
            seeds[name + "_fills_block"] = with_block(result.produced, stream);
            seeds[name + "_one_byte_short"] = with_block(result.produced - 1, stream);
        }
    }
    return seeds;
}

std::map<std::string, Bytes> plain_data()
{
    std::mt19937 random{5};
    Bytes noise(2000);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    const std::string text = "PS-X EXE addiu $sp, $sp, -24; sw $ra, 16($sp); jal 0x80012345; addiu $sp, $sp, -24";
    return {{"empty", {}}, {"zeros", Bytes(5000, 0)}, {"noise", noise}, {"text", Bytes(text.begin(), text.end())}};
}

// Data whose runs and repeats go on across the ends of blocks of the sizes chosen before each.
std::map<std::string, Bytes> data_in_blocks()
{
    std::mt19937 random{6};
    Bytes noise(4097);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    Bytes period_4097;
    while (period_4097.size() < 12000) {
        period_4097.insert(period_4097.end(), noise.begin(), noise.end());
    }
    Bytes runs;
    for (unsigned i = 0; runs.size() < 12000; ++i) {
        runs.insert(runs.end(), 1 + (i * 977) % 700, static_cast<std::uint8_t>(i % 3));
        runs.push_back(static_cast<std::uint8_t>(random()));
    }
    const std::map<std::string, Bytes> data = plain_data();
    return {{"zeros_in_blocks_of_1000", with_block(1000, data.at("zeros"))},
            {"runs_in_blocks_of_1", with_block(1, Bytes(runs.begin(), runs.begin() + 7))},
            {"runs_in_blocks_of_1600", with_block(1600, runs)},
            {"period_4097_in_blocks_of_4096", with_block(4096, period_4097)},
            {"noise_in_blocks_of_300", with_block(300, data.at("noise"))},
            {"text_in_blocks_of_20", with_block(20, data.at("text"))}};
}

bool save(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out{path, std::ios::binary};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

bool write_corpus(const std::filesystem::path& root)
{
    std::map<std::string, std::map<std::string, Bytes>> corpus;
    const std::map<std::string, Bytes> named_streams = streams();
    for (const auto& [name, stream] : named_streams) {
        corpus["decode_file_image"][name] = keldo::testing::compressed_file(stream);
    }
    corpus["expand_stream"] = expansion_seeds(named_streams);
    corpus["decode_file_image"]["only_leading_region"] = Bytes(keldo::STREAM_OFFSET, 0xFF);
    corpus["decode_file_image"]["signature_cut_short"] = keldo::testing::compressed_file(hex("FF 50 53"));
    corpus["round_trip"] = plain_data();
    corpus["rechained_matches"] = data_in_blocks();

    bool saved = true;
    for (const auto& [target, seeds] : corpus) {
        std::filesystem::create_directories(root / target);
        for (const auto& [name, bytes] : seeds) {
            saved = save(root / target / name, bytes) && saved;
        }
    }
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_seed_corpus folder\n", stderr);
        return 2;
    }
    try {
        if (write_corpus(argv[1])) {
            return 0;
        }
        std::fputs("make_seed_corpus: cannot write the corpus\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_seed_corpus: %s\n", error.what());
    }
    return 1;
}
