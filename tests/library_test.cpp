// SPDX-License-Identifier: MIT
// The C interface as a program that links libkeldo uses it: whole files in caller-owned buffers.

#include "compressed_file.hpp"
#include "hex.hpp"
#include "keldo/keldo.h"
#include "sample_executable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace keldo {
namespace {

using testing::compressed_file;
using testing::executable_like;
using testing::hex;
using Bytes = std::vector<std::uint8_t>;

struct Decoded {
    keldo_status status;
    Bytes bytes;
};

Decoded decode(const Bytes& file, std::size_t capacity = KELDO_DECODED_CAPACITY)
{
    Bytes decoded(capacity);
    std::size_t size = 12345;
    const keldo_status status = keldo_decode(file.data(), file.size(), decoded.data(), capacity, &size);
    decoded.resize(size);
    return {status, decoded};
}

Decoded pack(const Bytes& original, const Bytes& data, std::size_t capacity = KELDO_PACKED_CAPACITY)
{
    Bytes packed(capacity);
    std::size_t size = 12345;
    const keldo_status status =
        keldo_pack(original.data(), original.size(), data.data(), data.size(), packed.data(), capacity, &size);
    packed.resize(size);
    return {status, packed};
}

Bytes read_example(const std::string& name)
{
    std::ifstream file{std::string{KELDO_EXAMPLES} + "/" + name, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, {}};
}

// The bundled example, which the committed files prove the tools make and restore: the library needs
// no other part of the project to make its test files.
const Bytes game = read_example("example.decoded.elf");
const Bytes game_file = read_example("example.elf");

TEST(Library, DecodesAWholeFileIntoTheCallersBuffer)
{
    const Decoded result = decode(game_file);
    EXPECT_EQ(result.status, KELDO_OK);
    EXPECT_EQ(result.bytes, game);
    EXPECT_STREQ(keldo_status_message(result.status), "Done");
}

TEST(Library, PacksWhatItDecodesBackExactly)
{
    Bytes patched = game;
    patched[5000] ^= 0xFF;
    const Decoded packed = pack(game_file, patched);
    ASSERT_EQ(packed.status, KELDO_OK);
    EXPECT_TRUE(std::equal(game_file.begin(), game_file.begin() + 4096, packed.bytes.begin()));
    EXPECT_EQ(decode(packed.bytes).bytes, patched);
}

TEST(Library, ACapacityJustTooSmallIsTheTooBigStatus)
{
    EXPECT_EQ(decode(game_file, game.size()).status, KELDO_OK);
    const Decoded short_by_one = decode(game_file, game.size() - 1);
    EXPECT_EQ(short_by_one.status, KELDO_DECODED_TOO_BIG);
    EXPECT_TRUE(short_by_one.bytes.empty());

    const std::size_t packed_size = pack(game_file, game).bytes.size();
    EXPECT_EQ(pack(game_file, game, packed_size).status, KELDO_OK);
    EXPECT_EQ(pack(game_file, game, packed_size - 1).status, KELDO_PACKED_TOO_BIG);
}

struct Refusal {
    std::string name;
    Bytes original;
    Bytes decoded; // empty: decoding `original` is the call
    keldo_status status;
    std::string message;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class LibraryRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(LibraryRefuses, WithTheToolsMessage)
{
    const Refusal& c = GetParam();
    const Decoded result = c.decoded.empty() ? decode(c.original) : pack(c.original, c.decoded);
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_EQ(keldo_status_message(result.status), c.message);
}

const Bytes truncated_file = compressed_file(hex("FF 50 53 2D 01 02 03 04 05 FC 00 00"));

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryRefuses,
    ::testing::Values(
        Refusal{"too_small", Bytes(4095, 0xFF), {}, KELDO_FILE_TOO_SMALL, "File too small"},
        Refusal{"too_big", Bytes(0x100001, 0xFF), {}, KELDO_FILE_TOO_BIG, "File too big"},
        Refusal{"no_signature", Bytes(4099, 0xFF), {}, KELDO_NOT_COMPRESSED_ELF, "File is not a valid compressed ELF"},
        Refusal{"truncated", truncated_file, {}, KELDO_COMPRESSED_TRUNCATED, "Compressed data is truncated"},
        Refusal{"corrupt",
                compressed_file(hex("FF 50 53 2D 01 02 03 04 05 02 00")),
                {},
                KELDO_COMPRESSED_CORRUPT,
                "Compressed data is corrupt"},
        Refusal{"pack_truncated_original", truncated_file, game, KELDO_COMPRESSED_TRUNCATED,
                "Compressed data is truncated"},
        Refusal{"pack_decoded_too_small", game_file, hex("50 53 2D 01 02 03 04"), KELDO_FILE_TOO_SMALL,
                "File too small"},
        Refusal{"pack_not_decoded", game_file, Bytes(100, 0x50), KELDO_NOT_DECODED_ELF, "File is not a decoded ELF"}),
    [](const auto& info) { return info.param.name; });

// "File too small" and "File too big" can be either file's; the fault tells which.
TEST(Library, PackTellsTheFileAtFault)
{
    const auto fault_of = [](const Bytes& original, const Bytes& decoded,
                             std::size_t capacity = KELDO_PACKED_CAPACITY) {
        std::vector<unsigned char> packed(capacity);
        std::size_t size = 0;
        keldo_file at_fault = KELDO_NO_FILE;
        const keldo_status status =
            keldo_pack_with_fault(original.data(), original.size(), decoded.data(), decoded.size(), packed.data(),
                                  packed.size(), &size, 0, nullptr, nullptr, &at_fault);
        return std::pair{status, at_fault};
    };
    EXPECT_EQ(fault_of(Bytes(4095, 0xFF), game), std::pair(KELDO_FILE_TOO_SMALL, KELDO_FIRST_FILE));
    EXPECT_EQ(fault_of(Bytes(0x100001, 0xFF), game), std::pair(KELDO_FILE_TOO_BIG, KELDO_FIRST_FILE));
    EXPECT_EQ(fault_of(truncated_file, game), std::pair(KELDO_COMPRESSED_TRUNCATED, KELDO_FIRST_FILE));
    EXPECT_EQ(fault_of(game_file, hex("50 53 2D 01 02 03 04")), std::pair(KELDO_FILE_TOO_SMALL, KELDO_SECOND_FILE));
    EXPECT_EQ(fault_of(game_file, Bytes(KELDO_DECODED_CAPACITY + 1, 0x50)),
              std::pair(KELDO_FILE_TOO_BIG, KELDO_SECOND_FILE));
    EXPECT_EQ(fault_of(game_file, game, 10), std::pair(KELDO_PACKED_TOO_BIG, KELDO_SECOND_FILE));
    EXPECT_EQ(fault_of(game_file, game), std::pair(KELDO_OK, KELDO_NO_FILE));
}

TEST(Library, RefusesNullBuffersAndStrangeStatuses)
{
    std::size_t size = 7;
    unsigned char byte = 0;
    EXPECT_EQ(keldo_decode(nullptr, 5000, &byte, 1, &size), KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(size, 0U);
    EXPECT_EQ(keldo_decode(game_file.data(), game_file.size(), nullptr, 10, &size), KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(keldo_decode(game_file.data(), game_file.size(), &byte, 1, nullptr), KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(keldo_decode(nullptr, 0, nullptr, 0, &size), KELDO_FILE_TOO_SMALL);
    EXPECT_EQ(keldo_pack(game_file.data(), game_file.size(), nullptr, 9, &byte, 1, &size), KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(keldo_pack(game_file.data(), game_file.size(), game.data(), game.size(), &byte, 1, nullptr),
              KELDO_INVALID_ARGUMENT);
    EXPECT_STREQ(keldo_status_message(KELDO_INVALID_ARGUMENT), "Invalid argument");
    EXPECT_STREQ(keldo_status_message(static_cast<keldo_status>(KELDO_FILE_READ_ERROR + 1)), "Unknown status");
}

TEST(Library, WritesKeldoPacksReportAsSnprintfWould)
{
    const std::string report = "Packed 100 bytes into 5000 bytes (original 4096 bytes)\n"
                               "The new file is 904 bytes larger than the original\n";
    std::array<char, 200> text{};
    EXPECT_EQ(keldo_pack_report(text.data(), text.size(), 100, 5000, 4096), report.size());
    EXPECT_EQ(text.data(), report);
    std::array<char, 8> cut{};
    EXPECT_EQ(keldo_pack_report(cut.data(), cut.size(), 100, 5000, 4096), report.size());
    EXPECT_EQ(cut.data(), report.substr(0, 7));
    EXPECT_EQ(keldo_pack_report(nullptr, 0, 1, 2, 3),
              std::string("Packed 1 bytes into 2 bytes (original 3 bytes)\n").size());
    EXPECT_STREQ(keldo_status_message(KELDO_FILE_READ_ERROR), "File read error");
}

// One block that holds an input and the output written over it: the output must never be accepted.
TEST(Library, RefusesAnOutputThatOverlapsAnInput)
{
    std::size_t size = 7;
    Bytes block(game_file.size() + KELDO_DECODED_CAPACITY);
    std::copy(game_file.begin(), game_file.end(), block.begin());
    unsigned char* const file = block.data();
    EXPECT_EQ(keldo_decode(file, game_file.size(), file + game_file.size() - 1, KELDO_DECODED_CAPACITY, &size),
              KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(size, 0U);
    EXPECT_EQ(keldo_decode(file + 1, game_file.size(), file, 2, &size), KELDO_INVALID_ARGUMENT);
    // Side by side, touching but not sharing a byte, is fine.
    EXPECT_EQ(keldo_decode(file, game_file.size(), file + game_file.size(), KELDO_DECODED_CAPACITY, &size), KELDO_OK);

    Bytes inputs = game_file;
    inputs.insert(inputs.end(), game.begin(), game.end());
    inputs.resize(inputs.size() + KELDO_PACKED_CAPACITY);
    unsigned char* const original = inputs.data();
    unsigned char* const decoded = original + game_file.size();
    unsigned char* const after = decoded + game.size();
    EXPECT_EQ(keldo_pack(original, game_file.size(), decoded, game.size(), original + 10, 100, &size),
              KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(keldo_pack(original, game_file.size(), decoded, game.size(), after - 1, KELDO_PACKED_CAPACITY, &size),
              KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(keldo_pack(original, game_file.size(), decoded, game.size(), after, KELDO_PACKED_CAPACITY, &size),
              KELDO_OK);
    EXPECT_EQ(decode(Bytes(after, after + size)).bytes, game);
}

// The number read back as keldo.h says it is made gives the release's name: a part that outgrew its
// two digits would make two releases one number.
TEST(Library, ItsVersionNumberReadsBackAsTheReleaseName)
{
    const unsigned number = keldo_version_number();
    EXPECT_EQ(std::to_string(number / 10000) + "." + std::to_string(number / 100 % 100) + "." +
                  std::to_string(number % 100),
              KELDO_VERSION_STRING);
}

void note_permille(void* context, unsigned permille)
{
    static_cast<std::vector<unsigned>*>(context)->push_back(permille);
}

TEST(Library, PackWithProgressTellsEachBlockParsedAndPacksTheSame)
{
    const std::size_t size = 300000; // nine whole blocks of 32768 bytes and part of a tenth
    const Bytes data = executable_like(size, 2);
    std::vector<unsigned> heard;
    Bytes packed(KELDO_PACKED_CAPACITY);
    std::size_t packed_size = 0;
    ASSERT_EQ(keldo_pack_with_progress(game_file.data(), game_file.size(), data.data(), data.size(), packed.data(),
                                       packed.size(), &packed_size, note_permille, &heard),
              KELDO_OK);
    packed.resize(packed_size);
    EXPECT_EQ(packed, pack(game_file, data).bytes);
    // Thousandths of 300000 parsed, rounded down, at the end of each block and of the input.
    EXPECT_EQ(heard, (std::vector<unsigned>{109, 218, 327, 436, 546, 655, 764, 873, 983, 1000}));

    // Refused before any parse: nothing to hear. Without a progress function it is keldo_pack.
    heard.clear();
    const Bytes not_decoded(100, 0x50);
    EXPECT_EQ(keldo_pack_with_progress(game_file.data(), game_file.size(), not_decoded.data(), not_decoded.size(),
                                       packed.data(), KELDO_PACKED_CAPACITY, &packed_size, note_permille, &heard),
              KELDO_NOT_DECODED_ELF);
    EXPECT_TRUE(heard.empty());
    Bytes quiet(KELDO_PACKED_CAPACITY);
    ASSERT_EQ(keldo_pack_with_progress(game_file.data(), game_file.size(), game.data(), game.size(), quiet.data(),
                                       quiet.size(), &packed_size, nullptr, nullptr),
              KELDO_OK);
    quiet.resize(packed_size);
    EXPECT_EQ(quiet, pack(game_file, game).bytes);
}

struct Heard {
    std::vector<unsigned> permille;
    bool all_on_the_calling_thread = true;
    std::thread::id caller = std::this_thread::get_id();
};

void note_permille_and_thread(void* context, unsigned permille)
{
    auto& heard = *static_cast<Heard*>(context);
    heard.permille.push_back(permille);
    heard.all_on_the_calling_thread = heard.all_on_the_calling_thread && std::this_thread::get_id() == heard.caller;
}

struct Threaded {
    keldo_status status;
    Bytes bytes;
    keldo_file at_fault;
    Heard heard;
};

Threaded pack_with_threads(const Bytes& original, const Bytes& data, unsigned threads,
                           std::size_t capacity = KELDO_PACKED_CAPACITY, unsigned options = 0)
{
    Threaded result{KELDO_OK, Bytes(capacity), KELDO_SECOND_FILE, {}};
    std::size_t size = 12345;
    result.status = keldo_pack_with_threads(original.data(), original.size(), data.data(), data.size(),
                                            result.bytes.data(), capacity, &size, options, note_permille_and_thread,
                                            &result.heard, &result.at_fault, threads);
    result.bytes.resize(size);
    return result;
}

// Any number of threads, 0 (the machine's) and more than are ever used among them, packs the bytes of
// one thread, and tells the progress of one thread, on the calling thread; the arguments are checked
// as keldo_pack_with_fault checks them, and a pack refused during the parse is refused alike.
TEST(Library, PackWithThreadsIsPackWithFaultOnAnyNumberOfThreads)
{
    const Bytes data = executable_like(300000, 2);
    const Threaded alone = pack_with_threads(game_file, data, 1);
    ASSERT_EQ(alone.status, KELDO_OK);
    EXPECT_EQ(alone.bytes, pack(game_file, data).bytes);
    EXPECT_EQ(alone.heard.permille.back(), 1000U);
    const std::size_t too_small = alone.bytes.size() - 1;
    const Threaded refused_alone = pack_with_threads(game_file, data, 1, too_small);
    ASSERT_EQ(refused_alone.status, KELDO_PACKED_TOO_BIG);
    for (const unsigned threads : {0U, 2U, 3U, 8U, 9U, ~0U}) {
        const Threaded threaded = pack_with_threads(game_file, data, threads);
        EXPECT_EQ(threaded.status, KELDO_OK) << threads << " threads";
        EXPECT_EQ(threaded.at_fault, KELDO_NO_FILE) << threads << " threads";
        EXPECT_EQ(threaded.bytes, alone.bytes) << threads << " threads";
        EXPECT_EQ(threaded.heard.permille, alone.heard.permille) << threads << " threads";
        EXPECT_TRUE(threaded.heard.all_on_the_calling_thread) << threads << " threads";

        const Threaded refused = pack_with_threads(game_file, data, threads, too_small);
        EXPECT_EQ(refused.status, KELDO_PACKED_TOO_BIG) << threads << " threads";
        EXPECT_EQ(refused.at_fault, KELDO_SECOND_FILE) << threads << " threads";
        EXPECT_TRUE(refused.bytes.empty()) << threads << " threads";
        EXPECT_EQ(refused.heard.permille, refused_alone.heard.permille) << threads << " threads";
    }

    const Threaded not_decoded = pack_with_threads(game_file, hex("50 53 2D 01 02 03 04"), 4);
    EXPECT_EQ(std::pair(not_decoded.status, not_decoded.at_fault), std::pair(KELDO_FILE_TOO_SMALL, KELDO_SECOND_FILE));
    EXPECT_TRUE(not_decoded.heard.permille.empty());
    const Threaded bad_original = pack_with_threads(truncated_file, data, 4);
    EXPECT_EQ(std::pair(bad_original.status, bad_original.at_fault),
              std::pair(KELDO_COMPRESSED_TRUNCATED, KELDO_FIRST_FILE));
    EXPECT_EQ(pack_with_threads(game_file, data, 4, KELDO_PACKED_CAPACITY, KELDO_PACK_SAME_SIZE << 1).status,
              KELDO_INVALID_ARGUMENT);
    const Threaded same_size = pack_with_threads(game_file, game, 4, KELDO_PACKED_CAPACITY, KELDO_PACK_SAME_SIZE);
    EXPECT_EQ(same_size.status, KELDO_OK);
    EXPECT_EQ(same_size.bytes, game_file);

    std::size_t size = 7;
    keldo_file at_fault = KELDO_SECOND_FILE;
    Bytes packed(KELDO_PACKED_CAPACITY);
    EXPECT_EQ(keldo_pack_with_threads(game_file.data(), game_file.size(), nullptr, 9, packed.data(), packed.size(),
                                      &size, 0, nullptr, nullptr, &at_fault, 4),
              KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(size, 0U);
    EXPECT_EQ(at_fault, KELDO_NO_FILE);
    EXPECT_EQ(keldo_pack_with_threads(game_file.data(), game_file.size(), game.data(), game.size(), packed.data(),
                                      packed.size(), nullptr, 0, nullptr, nullptr, nullptr, 4),
              KELDO_INVALID_ARGUMENT);
    Bytes overlapping = game;
    EXPECT_EQ(keldo_pack_with_threads(game_file.data(), game_file.size(), overlapping.data(), overlapping.size(),
                                      overlapping.data() + 10, 100, &size, 0, nullptr, nullptr, nullptr, 4),
              KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(keldo_pack_with_threads(game_file.data(), game_file.size(), game.data(), game.size(), packed.data(),
                                      packed.size(), &size, 0, nullptr, nullptr, nullptr, 4),
              KELDO_OK);
    packed.resize(size);
    EXPECT_EQ(packed, game_file);
}

Decoded pack_same_size(const Bytes& original, const Bytes& data, std::size_t capacity = KELDO_PACKED_CAPACITY)
{
    Bytes packed(capacity, 0xEE);
    std::size_t size = 12345;
    const keldo_status status =
        keldo_pack_with_options(original.data(), original.size(), data.data(), data.size(), packed.data(), capacity,
                                &size, KELDO_PACK_SAME_SIZE, nullptr, nullptr);
    packed.resize(size);
    return {status, packed};
}

// The stream, then zero bytes up to the original's length (the buffer's own bytes overwritten), or a
// refusal; a stream exactly as long as the original fills it.
TEST(Library, PackSameSizeKeepsTheOriginalsLengthOrRefuses)
{
    Bytes patched = game;
    std::fill(patched.begin() + 1000, patched.begin() + 9000, std::uint8_t{0});
    const Bytes stream_file = pack(game_file, patched).bytes;
    ASSERT_LT(stream_file.size(), game_file.size());
    const Decoded kept = pack_same_size(game_file, patched);
    ASSERT_EQ(kept.status, KELDO_OK);
    ASSERT_EQ(kept.bytes.size(), game_file.size());
    EXPECT_TRUE(std::equal(stream_file.begin(), stream_file.end(), kept.bytes.begin()));
    EXPECT_TRUE(std::all_of(kept.bytes.begin() + static_cast<std::ptrdiff_t>(stream_file.size()), kept.bytes.end(),
                            [](std::uint8_t byte) { return byte == 0; }));
    EXPECT_EQ(decode(kept.bytes).bytes, patched);
    EXPECT_EQ(pack_same_size(game_file, game).bytes, game_file);

    const Bytes larger = executable_like(200000, 7);
    const Decoded refused = pack_same_size(game_file, larger);
    EXPECT_EQ(refused.status, KELDO_PACKED_LARGER_THAN_ORIGINAL);
    EXPECT_TRUE(refused.bytes.empty());
    EXPECT_STREQ(keldo_status_message(refused.status), "Packed file is larger than the original");
    EXPECT_EQ(pack(game_file, larger).status, KELDO_OK);
    // The original's length must fit the caller's buffer, even when the stream alone would.
    EXPECT_EQ(pack_same_size(game_file, patched, game_file.size()).status, KELDO_OK);
    EXPECT_EQ(pack_same_size(game_file, patched, game_file.size() - 1).status, KELDO_PACKED_TOO_BIG);

    std::size_t size = 7;
    Bytes packed(KELDO_PACKED_CAPACITY);
    EXPECT_EQ(keldo_pack_with_options(game_file.data(), game_file.size(), game.data(), game.size(), packed.data(),
                                      packed.size(), &size, KELDO_PACK_SAME_SIZE << 1, nullptr, nullptr),
              KELDO_INVALID_ARGUMENT);
    EXPECT_EQ(size, 0U);
}

TEST(Library, CallsFromSeveralThreadsAtOnceAgree)
{
    std::vector<Decoded> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] { results[i] = i % 2 == 0 ? decode(game_file) : pack(game_file, game); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].status, KELDO_OK);
        EXPECT_EQ(i % 2 == 0 ? results[i].bytes : decode(results[i].bytes).bytes, game);
    }
}

} // namespace
} // namespace keldo
