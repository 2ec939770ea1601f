// SPDX-License-Identifier: MIT
// The C interface as a program that links libkeldo uses it: whole files in caller-owned buffers.

#include "compressed_file.hpp"
#include "hex.hpp"
#include "keldo/keldo.h"
#include "sample_executable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace keldo {
namespace {

using testing::compressed_file;
using testing::executable_like;
using testing::hex;
using Bytes = std::vector<std::uint8_t>;

// What one keldo_decode call gave: its status, and the output cut to the size the call reported,
// so a refusal should leave bytes empty.
struct Decoded {
    keldo_status status;
    Bytes bytes;
};

// Calls keldo_decode with an output buffer of exactly `capacity` bytes, which lets a test probe
// the limit one byte at a time.
Decoded decode(const Bytes& file, std::size_t capacity = KELDO_DECODED_CAPACITY)
{
    Bytes decoded(capacity);
    // A value that no refusal should leave behind. If a refused call did not set the size to 0,
    // the resize below would give 12345 bytes and the tests that expect an empty result would
    // fail.
    std::size_t size = 12345;
    const keldo_status status = keldo_decode(file.data(), file.size(), decoded.data(), capacity, &size);
    decoded.resize(size);
    return {status, decoded};
}

// What one keldo_pack_ex call gave. Like Decoded, it holds only as many bytes as the call
// reported.
struct Packed {
    keldo_status status;
    Bytes bytes;
    // Where the compressed stream ends in the packed file. It equals bytes.size() unless
    // KELDO_PACK_SAME_SIZE adds zero bytes after the stream.
    std::size_t stream_end;
    keldo_file at_fault;
};

// keldo_pack_ex with `options` (null: the defaults), every result asked for.
Packed pack(const Bytes& original, const Bytes& data, std::size_t capacity = KELDO_PACKED_CAPACITY,
            const keldo_pack_options* options = nullptr)
{
    // The buffer starts as 0xEE so that zero padding found later must have been written by the
    // call. The 12345 marks a stream end that was never set.
    Packed result{KELDO_OK, Bytes(capacity, 0xEE), 12345, KELDO_NO_FILE};
    std::size_t size = 12345;
    // The stream end and the file at fault go straight into the result. The size goes through a
    // local because the vector can only be cut to it once the call has returned.
    result.status = keldo_pack_ex(original.data(), original.size(), data.data(), data.size(), result.bytes.data(),
                                  capacity, &size, &result.stream_end, options, &result.at_fault);
    result.bytes.resize(size);
    return result;
}

// Starts from KELDO_PACK_OPTIONS_INIT so that the `size` member is right. Only the flags can then
// be the cause of a refusal.
keldo_pack_options with_flags(unsigned flags)
{
    keldo_pack_options options = KELDO_PACK_OPTIONS_INIT;
    options.flags = flags;
    return options;
}

// Reads a file of the KELDO_EXAMPLES folder whole. A file that cannot be opened gives an empty
// vector and not an error, because the stream is then at its end from the start.
Bytes read_example(const std::string& name)
{
    std::ifstream file{std::string{KELDO_EXAMPLES} + "/" + name, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, {}};
}

// The bundled example, which the committed files prove the tools make and restore: the library needs
// no other part of the project to make its test files.
const Bytes game = read_example("example.decoded.elf");
// The compressed counterpart of `game`: decoding it must give `game`, and packing `game` against
// it must give it back byte for byte. Many tests below rest on both.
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
    // XOR with 0xFF changes the byte whatever its value, so the data is sure to differ from the
    // example while its length stays the same.
    patched[5000] ^= 0xFF;
    const Packed packed = pack(game_file, patched);
    ASSERT_EQ(packed.status, KELDO_OK);
    EXPECT_EQ(packed.at_fault, KELDO_NO_FILE);
    // With no same-size option nothing follows the stream, so its end is the end of the file.
    EXPECT_EQ(packed.stream_end, packed.bytes.size());
    // The first 4096 bytes of a packed file come from the original unchanged; the new stream
    // follows them.
    EXPECT_TRUE(std::equal(game_file.begin(), game_file.begin() + 4096, packed.bytes.begin()));
    EXPECT_EQ(decode(packed.bytes).bytes, patched);
}

TEST(Library, ACapacityJustTooSmallIsTheTooBigStatus)
{
    // The capacity is an inclusive limit: a buffer of exactly the decoded size is enough, and one
    // byte less is refused with the size set to 0.
    EXPECT_EQ(decode(game_file, game.size()).status, KELDO_OK);
    const Decoded short_by_one = decode(game_file, game.size() - 1);
    EXPECT_EQ(short_by_one.status, KELDO_DECODED_TOO_BIG);
    EXPECT_TRUE(short_by_one.bytes.empty());

    // The size needed is measured first with the full default capacity, then used as the exact
    // limit and as the limit missed by one.
    const std::size_t packed_size = pack(game_file, game).bytes.size();
    EXPECT_EQ(pack(game_file, game, packed_size).status, KELDO_OK);
    EXPECT_EQ(pack(game_file, game, packed_size - 1).status, KELDO_PACKED_TOO_BIG);
}

// A call on files it refuses: decode `original` when there is no `decoded`, otherwise pack it.
struct Refusal {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    std::string name;
    Bytes original;
    std::function<Bytes()> decoded; // made when the case runs: the table is built at every start
    // Used by the pack cases only; decoding takes no flags.
    unsigned flags;
    keldo_status status;
    // Compared in the pack cases only, since keldo_decode has one input and no such result.
    keldo_file at_fault;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name with it. Otherwise
// it would dump the raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class LibraryRefuses : public ::testing::TestWithParam<Refusal> {};

// Runs each Refusal through decode or pack, then checks that the status, the emptied output and
// the message text agree.
TEST_P(LibraryRefuses, WithTheToolsMessageAndTheFileAtFault)
{
    const Refusal& c = GetParam();
    // A case made with nullptr holds an empty std::function, which tests as false: that is what
    // selects decoding.
    if (!c.decoded) {
        const Decoded result = decode(c.original);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.bytes.empty());
    } else {
        // A local that lives until pack has returned, because pack is given only its address.
        const keldo_pack_options options = with_flags(c.flags);
        const Packed result = pack(c.original, c.decoded(), KELDO_PACKED_CAPACITY, &options);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.at_fault, c.at_fault);
        EXPECT_TRUE(result.bytes.empty());
    }
    EXPECT_EQ(keldo_status_message(c.status), c.message);
}

// Long enough to pass the size check, so the refusal has to come from reading the stream. It
// serves as the input to decode and as the original of a pack.
const Bytes truncated_file = compressed_file(hex("FF 50 53 2D 01 02 03 04 05 FC 00 00"));
// Seven bytes, expected to be refused for their length (KELDO_FILE_TOO_SMALL). The hundred bytes
// of 0x50 in the table below are long enough to be refused for their content instead.
const Bytes too_short_decoded = hex("50 53 2D 01 02 03 04");

// The sizes sit just outside the limits: 4095 is one under the smallest accepted file of 4096
// bytes, and 0x100001 is one over the largest of 0x100000. The 4099 bytes of 0xFF are inside them,
// so that case reaches the signature check. Each pack case spoils one argument and keeps the
// others good, which ties the file at fault to the one that was spoilt. A new status needs a row
// here with its message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryRefuses,
    ::testing::Values(
        Refusal{"too_small", Bytes(4095, 0xFF), nullptr, 0, KELDO_FILE_TOO_SMALL, KELDO_FIRST_FILE, "File too small"},
        Refusal{"too_big", Bytes(0x100001, 0xFF), nullptr, 0, KELDO_FILE_TOO_BIG, KELDO_FIRST_FILE, "File too big"},
        Refusal{"no_signature", Bytes(4099, 0xFF), nullptr, 0, KELDO_NOT_COMPRESSED_ELF, KELDO_FIRST_FILE,
                "File is not a valid compressed ELF"},
        Refusal{"truncated", truncated_file, nullptr, 0, KELDO_COMPRESSED_TRUNCATED, KELDO_FIRST_FILE,
                "Compressed data is truncated"},
        Refusal{"corrupt", compressed_file(hex("FF 50 53 2D 01 02 03 04 05 02 00")), nullptr, 0,
                KELDO_COMPRESSED_CORRUPT, KELDO_FIRST_FILE, "Compressed data is corrupt"},
        Refusal{"pack_original_too_small", Bytes(4095, 0xFF), [] { return game; }, 0, KELDO_FILE_TOO_SMALL,
                KELDO_FIRST_FILE, "File too small"},
        Refusal{"pack_original_too_big", Bytes(0x100001, 0xFF), [] { return game; }, 0, KELDO_FILE_TOO_BIG,
                KELDO_FIRST_FILE, "File too big"},
        Refusal{"pack_truncated_original", truncated_file, [] { return game; }, 0, KELDO_COMPRESSED_TRUNCATED,
                KELDO_FIRST_FILE, "Compressed data is truncated"},
        Refusal{"pack_decoded_too_small", game_file, [] { return too_short_decoded; }, 0, KELDO_FILE_TOO_SMALL,
                KELDO_SECOND_FILE, "File too small"},
        Refusal{"pack_decoded_too_big", game_file, [] { return Bytes(KELDO_DECODED_CAPACITY + 1, 0x50); }, 0,
                KELDO_FILE_TOO_BIG, KELDO_SECOND_FILE, "File too big"},
        Refusal{"pack_not_decoded", game_file, [] { return Bytes(100, 0x50); }, 0, KELDO_NOT_DECODED_ELF,
                KELDO_SECOND_FILE, "File is not a decoded ELF"},
        Refusal{"pack_same_size_larger", game_file, [] { return executable_like(200000, 7); }, KELDO_PACK_SAME_SIZE,
                KELDO_PACKED_LARGER_THAN_ORIGINAL, KELDO_SECOND_FILE, "Packed file is larger than the original"},
        Refusal{"pack_unknown_flag", game_file, [] { return game; }, KELDO_PACK_SAME_SIZE << 1, KELDO_INVALID_ARGUMENT,
                KELDO_NO_FILE, "Invalid argument"}),
    [](const auto& info) { return info.param.name; });

// KELDO_FILE_READ_ERROR is taken to be the last status. One added after it makes the second check
// fail, and this test then has to move on to the new last one.
TEST(Library, NamesEveryStatusItKnowsAndNoOther)
{
    EXPECT_STREQ(keldo_status_message(KELDO_FILE_READ_ERROR), "File read error");
    EXPECT_STREQ(keldo_status_message(static_cast<keldo_status>(KELDO_FILE_READ_ERROR + 1)), "Unknown status");
}

// One block of memory for the calls' arguments, so that they can be made to overlap: the example's
// file, then its decoded executable, then room for a whole decoded one, then room for the results,
// each part starting on a 16-byte boundary.
class Arena {
public:
    // The extra 15 bytes are the most that aligning the start can use up, and the last 64 are for
    // results(). The file and the decoded executable are rounded up separately, so the part after
    // each starts on the boundary again.
    Arena() : block(15 + round_up(game_file.size()) + round_up(game.size()) + KELDO_DECODED_CAPACITY + 64)
    {
        // For a block whose address leaves 4 when divided by 16 this gives 12. The outer remainder
        // turns 16 into 0 when the address is already a multiple of 16.
        file_at = (16 - reinterpret_cast<std::uintptr_t>(block.data()) % 16) % 16;
        // file() and decoded() depend on file_at, so the copies have to come after it is set.
        std::copy(game_file.begin(), game_file.end(), file());
        std::copy(game.begin(), game.end(), decoded());
    }
    // The offset suits only this block's address. A copied Arena would keep the offset with a
    // block elsewhere and lose the alignment, so the cases take the Arena by reference.
    unsigned char* file() { return block.data() + file_at; }
    // Up to 15 unused bytes lie between the end of the file and this address, because the file's
    // size is rounded up.
    unsigned char* decoded() { return file() + round_up(game_file.size()); }
    // The room here is measured by KELDO_DECODED_CAPACITY. Pack cases use the same room with
    // KELDO_PACKED_CAPACITY, so that must fit in it too.
    unsigned char* output() { return decoded() + round_up(game.size()); }
    // Directly after the output with no gap, so that a result placed here touches the output
    // without sharing a byte. The capacity is not rounded, so the alignment of this part depends
    // on KELDO_DECODED_CAPACITY being a multiple of 16.
    unsigned char* results() { return output() + KELDO_DECODED_CAPACITY; }
    bool inputs_intact() const
    {
        // The address is worked out again here because file() is not const.
        const unsigned char* const start = block.data() + file_at;
        return std::equal(game_file.begin(), game_file.end(), start) &&
               std::equal(game.begin(), game.end(), start + round_up(game_file.size()));
    }

private:
    // The next multiple of 16, or the size itself if it is one: 17 gives 32, and 16 stays 16.
    static std::size_t round_up(std::size_t size) { return (size + 15) / 16 * 16; }
    Bytes block;
    std::size_t file_at; // where the file starts: an offset that makes its address a multiple of 16
};

// The results of a call, where it is not told to put them elsewhere.
struct Results {
    // Results live outside the Arena, so their addresses overlap none of its buffers. A case that
    // passes them tests only its other arguments.
    std::size_t size = 12345;
    std::size_t stream_end = 12345;
    keldo_file at_fault = KELDO_SECOND_FILE;
};

// Lets a case pass an address inside the Arena as the place for a result. Where the call is
// expected to succeed and write there, the address must be aligned for T.
template <typename T>
T* at(unsigned char* place)
{
    return reinterpret_cast<T*>(place);
}

// An address near the end of the address space, never read or written: a buffer there with a size
// that runs past the end must be refused without being touched.
unsigned char* near_the_top()
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): an address made up, never dereferenced
    return reinterpret_cast<unsigned char*>(UINTPTR_MAX - 15);
}

// keldo_pack_ex of the arena's files.
keldo_status pack_in(Arena& a, unsigned char* output, std::size_t capacity, std::size_t* packed_size,
                     std::size_t* stream_end, keldo_file* at_fault, const keldo_pack_options* options = nullptr)
{
    // The options move to the end of this helper's parameters so that they can default to null;
    // keldo_pack_ex takes them before the file at fault.
    return keldo_pack_ex(a.file(), game_file.size(), a.decoded(), game.size(), output, capacity, packed_size,
                         stream_end, options, at_fault);
}

// keldo_decode of the arena's file into its output, the decoded size written at `place`.
std::function<keldo_status(Arena&, Results&)> decode_size_at(unsigned char* (*place)(Arena&))
{
    // The place is worked out when the case runs, since the Arena does not exist while the table
    // is being built. A plain function pointer is enough because the lambdas passed in capture
    // nothing.
    return [place](Arena& a, Results&) {
        return keldo_decode(a.file(), game_file.size(), a.output(), KELDO_DECODED_CAPACITY, at<std::size_t>(place(a)));
    };
}

// keldo_pack_ex of the arena's files into its output with `options`, every result asked for.
std::function<keldo_status(Arena&, Results&)> pack_with(const keldo_pack_options* options)
{
    // Only the pointer is captured, so the options must outlive the table. That is why the ones
    // used with it are defined at namespace scope.
    return [options](Arena& a, Results& r) {
        return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, &r.size, &r.stream_end, &r.at_fault, options);
    };
}

// A call with its arguments, placed in an Arena, and the status it must give. Whatever the status, the
// inputs stay as they were.
struct ArgumentCase {
    std::string name;
    std::function<keldo_status(Arena&, Results&)> call;
    keldo_status status;
};

// Prints the name in place of the struct's raw bytes, as for Refusal.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class LibraryArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(LibraryArguments, AreCheckedBeforeAnythingIsWritten)
{
    // Each case gets a new Arena, so nothing written by an accepted call can reach the next case.
    Arena arena;
    Results results;
    EXPECT_EQ(GetParam().call(arena, results), GetParam().status);
    // Checked for the accepted calls as well: an output that starts right after an input must not
    // change that input's last byte.
    EXPECT_TRUE(arena.inputs_intact());
}

// The bit next to KELDO_PACK_SAME_SIZE, which the library does not accept. If a new flag takes
// this bit, this value has to move to a free one.
const keldo_pack_options unknown_flag = with_flags(KELDO_PACK_SAME_SIZE << 1);
// Valid options except for the size they claim to have, which the library must check before it
// relies on the other members.
keldo_pack_options of_size(std::size_t size)
{
    keldo_pack_options options = KELDO_PACK_OPTIONS_INIT;
    options.size = size;
    return options;
}
const keldo_pack_options no_size = of_size(0);
// One byte more than the struct this header declares, as a caller built with a longer struct would
// pass.
const keldo_pack_options larger_size = of_size(sizeof(keldo_pack_options) + 1);

// In each refused case one argument is wrong and the rest would be accepted, so that the refusal
// has a single cause. The accepted cases stand beside refused ones that differ by as little as one
// byte or one pointer. They guard against checks that are too strict, such as taking buffers that
// only touch for an overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryArguments,
    ::testing::Values(
        // Null pointers: an empty buffer is answered as one, anything else is refused.
        ArgumentCase{"decode_null_file",
                     [](Arena& a, Results& r) { return keldo_decode(nullptr, 5000, a.output(), 1, &r.size); },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{
            "decode_null_output",
            [](Arena& a, Results& r) { return keldo_decode(a.file(), game_file.size(), nullptr, 10, &r.size); },
            KELDO_INVALID_ARGUMENT},
        ArgumentCase{"decode_null_size",
                     [](Arena& a, Results&) {
                         // The decoded size is a required result: without it the caller could not
                         // tell how much of the buffer was filled.
                         return keldo_decode(a.file(), game_file.size(), a.output(), KELDO_DECODED_CAPACITY, nullptr);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"decode_empty_null_buffers",
                     [](Arena&, Results& r) { return keldo_decode(nullptr, 0, nullptr, 0, &r.size); },
                     KELDO_FILE_TOO_SMALL},
        ArgumentCase{"pack_null_original",
                     [](Arena& a, Results& r) {
                         // 5000 lies within the accepted sizes of 4096 to 0x100000, so the null
                         // pointer is what gets refused here.
                         return keldo_pack_ex(nullptr, 5000, a.decoded(), game.size(), a.output(),
                                              KELDO_PACKED_CAPACITY, &r.size, nullptr, nullptr, nullptr);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_null_decoded",
                     [](Arena& a, Results& r) {
                         // The length is not zero, so the null pointer cannot stand for an empty
                         // buffer. The status is therefore KELDO_INVALID_ARGUMENT and not the one
                         // for a file that is too small.
                         return keldo_pack_ex(a.file(), game_file.size(), nullptr, 9, a.output(), KELDO_PACKED_CAPACITY,
                                              &r.size, nullptr, nullptr, nullptr);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_null_output",
                     [](Arena& a, Results& r) { return pack_in(a, nullptr, 1, &r.size, nullptr, nullptr); },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_null_size",
                     [](Arena& a, Results& r) {
                         // The packed size is required even when the stream end is asked for,
                         // because the two are separate results.
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, nullptr, &r.stream_end, &r.at_fault);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_every_optional_result_null",
                     [](Arena& a, Results& r) {
                         // The counterpart of the case above: the stream end and the file at fault
                         // may both be null, and the pack still succeeds.
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, &r.size, nullptr, nullptr);
                     },
                     KELDO_OK},
        // Options this release does not know.
        ArgumentCase{"pack_unknown_flag", pack_with(&unknown_flag), KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_options_of_no_size", pack_with(&no_size), KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_options_of_a_later_release", pack_with(&larger_size), KELDO_INVALID_ARGUMENT},
        // An output that shares a byte with an input, and one that only touches it.
        ArgumentCase{"decode_output_over_the_files_end",
                     [](Arena& a, Results& r) {
                         // The output starts on the file's last byte, so the two share exactly one
                         // byte, the smallest overlap possible.
                         return keldo_decode(a.file(), game_file.size(), a.file() + game_file.size() - 1,
                                             KELDO_DECODED_CAPACITY, &r.size);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{
            "decode_output_under_the_files_start",
            [](Arena& a, Results& r) { return keldo_decode(a.file() + 1, game_file.size() - 1, a.file(), 2, &r.size); },
            KELDO_INVALID_ARGUMENT},
        ArgumentCase{
            "pack_output_over_the_original",
            [](Arena& a, Results& r) { return pack_in(a, a.file() + 10, 100, &r.size, &r.stream_end, &r.at_fault); },
            KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_output_over_the_decoded_files_end",
                     [](Arena& a, Results& r) {
                         // Again a single shared byte, this time with the second input. The next
                         // case starts one byte later and must be accepted.
                         return pack_in(a, a.decoded() + game.size() - 1, KELDO_PACKED_CAPACITY, &r.size, &r.stream_end,
                                        &r.at_fault);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_output_just_after_the_decoded_file",
                     [](Arena& a, Results& r) {
                         // The output starts at the first byte past the decoded file. An overlap
                         // check that counted the end address as part of the buffer would wrongly
                         // refuse this.
                         return pack_in(a, a.decoded() + game.size(), KELDO_PACKED_CAPACITY, &r.size, &r.stream_end,
                                        &r.at_fault);
                     },
                     KELDO_OK},
        // A result that would change a buffer, or another result.
        ArgumentCase{"decode_size_in_the_file", decode_size_at([](Arena& a) { return a.file() + 16; }),
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"decode_size_over_the_files_last_byte",
                     decode_size_at([](Arena& a) { return a.file() + game_file.size() - 1; }), KELDO_INVALID_ARGUMENT},
        ArgumentCase{"decode_size_in_the_output", decode_size_at([](Arena& a) { return a.output() + 64; }),
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"decode_size_just_after_the_output", decode_size_at([](Arena& a) { return a.results(); }),
                     KELDO_OK},
        ArgumentCase{"pack_size_in_the_output",
                     [](Arena& a, Results& r) {
                         // An offset of 64 keeps the address aligned for a std::size_t, so the
                         // overlap is the only thing wrong with it.
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, at<std::size_t>(a.output() + 64),
                                        &r.stream_end, &r.at_fault);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_stream_end_in_the_original",
                     [](Arena& a, Results& r) {
                         // Writing the stream end here would change the original just after its
                         // first 4096 bytes, though inputs are only to be read.
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, &r.size, at<std::size_t>(a.file() + 4096),
                                        &r.at_fault);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_fault_in_the_decoded_file",
                     [](Arena& a, Results& r) {
                         // The file at fault is a result like the others: it must not land in an
                         // input either.
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, &r.size, &r.stream_end,
                                        at<keldo_file>(a.decoded() + 32));
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_fault_in_the_output",
                     [](Arena& a, Results& r) {
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, &r.size, &r.stream_end,
                                        at<keldo_file>(a.output() + 4096));
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_size_and_stream_end_in_one_place",
                     [](Arena& a, Results& r) {
                         // With one address for both, whichever was written last would replace the
                         // other.
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, &r.size, &r.size, &r.at_fault);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_results_side_by_side",
                     [](Arena& a, Results&) {
                         // With an 8-byte std::size_t the results sit at offsets 0, 8 and 16. They
                         // touch without overlapping, and each is aligned for its type.
                         return pack_in(a, a.output(), KELDO_PACKED_CAPACITY, at<std::size_t>(a.results()),
                                        at<std::size_t>(a.results() + sizeof(std::size_t)),
                                        at<keldo_file>(a.results() + 2 * sizeof(std::size_t)));
                     },
                     KELDO_OK},
        // Buffers that would run past the end of the address space: no overlap is missed by a wrap.
        ArgumentCase{"decode_output_past_the_top",
                     [](Arena& a, Results& r) {
                         // Start plus size wraps around: UINTPTR_MAX - 15 plus SIZE_MAX comes out
                         // as UINTPTR_MAX - 16, an end one byte below the start. A comparison of
                         // such ends could miss an overlap.
                         return keldo_decode(a.file(), game_file.size(), near_the_top(), SIZE_MAX, &r.size);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"decode_file_past_the_top",
                     [](Arena& a, Results& r) {
                         // Sixteen bytes are left from this address to the top, so 17 run one past
                         // it. Being under 4096 bytes the file is also too small, yet the expected
                         // status is KELDO_INVALID_ARGUMENT: the address check has to come before
                         // the size check.
                         return keldo_decode(near_the_top(), 17, a.output(), KELDO_DECODED_CAPACITY, &r.size);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_output_past_the_top",
                     [](Arena& a, Results& r) {
                         // The same wrap for the output of a pack, which has two inputs to be
                         // compared with.
                         return pack_in(a, near_the_top(), SIZE_MAX, &r.size, &r.stream_end, &r.at_fault);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_null_size_of_keldo_pack",
                     [](Arena& a, Results&) {
                         // keldo_pack has no other result than the size, and that one stays
                         // required.
                         return keldo_pack(a.file(), game_file.size(), a.decoded(), game.size(), a.output(),
                                           KELDO_PACKED_CAPACITY, nullptr);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_unknown_option_of_keldo_pack_with_options",
                     [](Arena& a, Results& r) {
                         // Here the flags are a plain argument and not a member of the options,
                         // but an unknown bit must be refused all the same.
                         return keldo_pack_with_options(a.file(), game_file.size(), a.decoded(), game.size(),
                                                        a.output(), KELDO_PACKED_CAPACITY, &r.size,
                                                        KELDO_PACK_SAME_SIZE << 1, nullptr, nullptr);
                     },
                     KELDO_INVALID_ARGUMENT},
        ArgumentCase{"pack_fault_in_the_output_of_keldo_pack_with_fault",
                     [](Arena& a, Results& r) {
                         // The flags are valid here, so the refusal comes from the place given for
                         // the file at fault.
                         return keldo_pack_with_fault(a.file(), game_file.size(), a.decoded(), game.size(), a.output(),
                                                      KELDO_PACKED_CAPACITY, &r.size, 0, nullptr, nullptr,
                                                      at<keldo_file>(a.output() + 4096));
                     },
                     KELDO_INVALID_ARGUMENT}),
    [](const auto& info) { return info.param.name; });

// Null options are the defaults, and each call kept for compatibility is keldo_pack_ex with the
// options its arguments name: the same bytes, status and file at fault.
TEST(Library, TheCallsKeptForCompatibilityAreTheNewCallWithTheirOptions)
{
    Bytes patched = game;
    // 8000 zero bytes in a row compress well, so the packed stream comes out shorter than the
    // example's and the same-size calls can succeed.
    std::fill(patched.begin() + 1000, patched.begin() + 9000, std::uint8_t{0});
    const keldo_pack_options defaults = KELDO_PACK_OPTIONS_INIT;
    const keldo_pack_options same_size = with_flags(KELDO_PACK_SAME_SIZE);
    keldo_pack_options on_two_threads = KELDO_PACK_OPTIONS_INIT;
    on_two_threads.threads = 2;
    using Call = std::function<keldo_status(const Bytes&, Bytes&, std::size_t*, keldo_file*)>;
    // A progress callback that does nothing: being told of the progress must not change the packed
    // bytes.
    const auto ignore = [](void*, unsigned) {};
    // Each row pairs an older call with the options that should make keldo_pack_ex behave the
    // same. A call without a parameter for the file at fault leaves that argument unnamed.
    const std::vector<std::tuple<std::string, const keldo_pack_options*, Call>> calls{
        {"keldo_pack", &defaults,
         [](const Bytes& data, Bytes& out, std::size_t* size, keldo_file*) {
             return keldo_pack(game_file.data(), game_file.size(), data.data(), data.size(), out.data(), out.size(),
                               size);
         }},
        {"keldo_pack_with_progress", &defaults,
         [ignore](const Bytes& data, Bytes& out, std::size_t* size, keldo_file*) {
             return keldo_pack_with_progress(game_file.data(), game_file.size(), data.data(), data.size(), out.data(),
                                             out.size(), size, ignore, nullptr);
         }},
        {"keldo_pack_with_options", &same_size,
         [](const Bytes& data, Bytes& out, std::size_t* size, keldo_file*) {
             return keldo_pack_with_options(game_file.data(), game_file.size(), data.data(), data.size(), out.data(),
                                            out.size(), size, KELDO_PACK_SAME_SIZE, nullptr, nullptr);
         }},
        {"keldo_pack_with_fault", &same_size,
         [](const Bytes& data, Bytes& out, std::size_t* size, keldo_file* at_fault) {
             return keldo_pack_with_fault(game_file.data(), game_file.size(), data.data(), data.size(), out.data(),
                                          out.size(), size, KELDO_PACK_SAME_SIZE, nullptr, nullptr, at_fault);
         }},
        {"keldo_pack_with_threads", &on_two_threads,
         [](const Bytes& data, Bytes& out, std::size_t* size, keldo_file* at_fault) {
             return keldo_pack_with_threads(game_file.data(), game_file.size(), data.data(), data.size(), out.data(),
                                            out.size(), size, 0, nullptr, nullptr, at_fault, 2);
         }},
    };
    // Null options and explicit defaults are compared here; the loop below can then use explicit
    // options throughout.
    EXPECT_EQ(pack(game_file, patched).bytes, pack(game_file, patched, KELDO_PACKED_CAPACITY, &defaults).bytes);
    for (const auto& [name, options, call] : calls) {
        // Three kinds of outcome: data that every call accepts, data whose stream is longer than
        // the original and so is refused under KELDO_PACK_SAME_SIZE, and data too short for any of
        // them.
        for (const Bytes& data : {patched, executable_like(200000, 7), too_short_decoded}) {
            const Packed expected = pack(game_file, data, KELDO_PACKED_CAPACITY, options);
            Bytes out(KELDO_PACKED_CAPACITY, 0xEE);
            std::size_t size = 12345;
            // Starts at the expected value, so the check below passes for the calls that cannot
            // report a file at fault and still catches a wrong one from those that can.
            keldo_file at_fault = expected.at_fault;
            EXPECT_EQ(call(data, out, &size, &at_fault), expected.status) << name;
            out.resize(size);
            EXPECT_EQ(out, expected.bytes) << name;
            EXPECT_EQ(at_fault, expected.at_fault) << name;
        }
    }
}

// The stream, then zero bytes up to the original's length (the buffer's own bytes overwritten), or a
// refusal that tells where the stream would have ended; a stream exactly as long as the original fills it.
TEST(Library, PackSameSizeKeepsTheOriginalsLengthOrTellsByHowMuchItMissed)
{
    const keldo_pack_options same_size = with_flags(KELDO_PACK_SAME_SIZE);
    Bytes patched = game;
    std::fill(patched.begin() + 1000, patched.begin() + 9000, std::uint8_t{0});
    // The same pack without the option gives the plain stream to compare with. The assertion below
    // makes sure that there is padding to test.
    const Bytes stream_file = pack(game_file, patched).bytes;
    ASSERT_LT(stream_file.size(), game_file.size());
    const Packed kept = pack(game_file, patched, KELDO_PACKED_CAPACITY, &same_size);
    ASSERT_EQ(kept.status, KELDO_OK);
    ASSERT_EQ(kept.bytes.size(), game_file.size());
    // The reported end leaves out the padding, so a caller can work out how many zero bytes were
    // added.
    EXPECT_EQ(kept.stream_end, stream_file.size());
    EXPECT_TRUE(std::equal(stream_file.begin(), stream_file.end(), kept.bytes.begin()));
    // Since pack() filled the buffer with 0xEE, zeros here show that the call wrote the padding
    // itself.
    EXPECT_TRUE(std::all_of(kept.bytes.begin() + static_cast<std::ptrdiff_t>(stream_file.size()), kept.bytes.end(),
                            [](std::uint8_t byte) { return byte == 0; }));
    // The zero bytes after the stream must not disturb decoding.
    EXPECT_EQ(decode(kept.bytes).bytes, patched);
    // The limit case: unchanged data gives a stream exactly as long as the original, so there is
    // no padding and no refusal.
    const Packed whole = pack(game_file, game, KELDO_PACKED_CAPACITY, &same_size);
    EXPECT_EQ(whole.bytes, game_file);
    EXPECT_EQ(whole.stream_end, game_file.size());

    // Refused, telling where the stream ends: the whole file packed without the option.
    const Bytes larger = executable_like(200000, 7);
    const Packed refused = pack(game_file, larger, KELDO_PACKED_CAPACITY, &same_size);
    EXPECT_EQ(refused.status, KELDO_PACKED_LARGER_THAN_ORIGINAL);
    EXPECT_TRUE(refused.bytes.empty());
    // The end is reported although nothing was packed. Taking the original's size from it tells
    // the caller how many bytes have to be saved.
    EXPECT_EQ(refused.stream_end, pack(game_file, larger).bytes.size());
    // Even past what a compressed executable can hold: noise takes more room than its own length.
    const Bytes noise = testing::noise(1100000, 3);
    // The stream would end past 4096 + 1100000 = 1104096 bytes, more than the 0x100000 (1048576)
    // that an input file may have. Its length must still be counted to the end and not cut short
    // at a limit.
    const Packed far_past = pack(game_file, noise, KELDO_PACKED_CAPACITY, &same_size);
    EXPECT_EQ(far_past.status, KELDO_PACKED_LARGER_THAN_ORIGINAL);
    EXPECT_GT(far_past.stream_end, 4096 + noise.size());
    // The original's length must fit the caller's buffer, even when the stream alone would.
    EXPECT_EQ(pack(game_file, patched, game_file.size(), &same_size).status, KELDO_OK);
    // The stream is shorter than the original, so it would fit in this buffer; the padded file
    // does not. Unlike the refusal above, this one reports a stream end of 0.
    const Packed short_buffer = pack(game_file, patched, game_file.size() - 1, &same_size);
    EXPECT_EQ(short_buffer.status, KELDO_PACKED_TOO_BIG);
    EXPECT_EQ(short_buffer.stream_end, 0U);
}

// Both writers return the full length of the text without its terminating null, whatever the
// buffer's size. A caller can therefore measure first and write afterwards.
TEST(Library, WritesKeldoPacksReportsAsSnprintfWould)
{
    const std::vector<
        std::pair<std::size_t (*)(char*, std::size_t, std::size_t, std::size_t, std::size_t), std::string>>
        reports{
            {keldo_pack_report, "Packed 100 bytes into 5000 bytes (original 4096 bytes)\n"
                                "The new file is 904 bytes larger than the original\n"},
            {keldo_same_size_report, "Packed 100 bytes into 4000 bytes (original 4096 bytes)\n"
                                     "The new file is padded with 96 zero bytes to the original's length\n"},
        };
    for (const auto& [write, report] : reports) {
        // The new size differs so that each text has something to tell: 5000 - 4096 = 904 bytes
        // larger, and 4096 - 4000 = 96 bytes of padding.
        const std::size_t second = write == keldo_pack_report ? 5000 : 4000;
        std::array<char, 200> text{};
        EXPECT_EQ(write(text.data(), text.size(), 100, second, 4096), report.size());
        EXPECT_EQ(text.data(), report);
        // Eight bytes hold seven characters and the terminating null. The text is cut, but the
        // value returned is still the full length.
        std::array<char, 8> cut{};
        EXPECT_EQ(write(cut.data(), cut.size(), 100, second, 4096), report.size());
        EXPECT_EQ(cut.data(), report.substr(0, 7));
        // A null buffer is allowed when its size is 0: nothing is written and the length is still
        // returned.
        EXPECT_EQ(write(nullptr, 0, 100, second, 4096), report.size());
    }
    std::array<char, 200> text{};
    // A stream as long as the original still counts as padded, with 0 zero bytes; only a longer
    // one changes the wording.
    keldo_same_size_report(text.data(), text.size(), 100, 4096, 4096);
    EXPECT_EQ(text.data(), std::string("Packed 100 bytes into 4096 bytes (original 4096 bytes)\n"
                                       "The new file is padded with 0 zero bytes to the original's length\n"));
    // 4098 - 4096 = 2 bytes too many, which switches the report to the text for a refused pack, a
    // single line.
    keldo_same_size_report(text.data(), text.size(), 100, 4098, 4096);
    EXPECT_EQ(text.data(), std::string("The new file would be 2 bytes larger than the original\n"));
}

// The number read back as keldo.h says it is made gives the release's name: a part that outgrew its
// two digits would make two releases one number.
TEST(Library, ItsVersionNumberReadsBackAsTheReleaseName)
{
    const unsigned number = keldo_version_number();
    // Compares the number returned by the linked library with the one in the header this test was
    // compiled with.
    EXPECT_EQ(number, KELDO_VERSION_NUMBER);
    // As an example, 10203 reads back as 1.2.3. A middle part of 100 would carry into the first:
    // 1.100.0 would be stored as 20000 and read back as 2.0.0.
    EXPECT_EQ(std::to_string(number / 10000) + "." + std::to_string(number / 100 % 100) + "." +
                  std::to_string(number % 100),
              KELDO_VERSION_STRING);
}

// What the progress callback has been told during one pack, and whether it ran on the thread that
// made the call.
struct Heard {
    std::vector<unsigned> permille;
    bool all_on_the_calling_thread = true;
    // Set when the object is made, so a Heard has to be created on the thread that then calls
    // pack.
    std::thread::id caller = std::this_thread::get_id();
};

// Adds to the vector without a lock, which is sound only while the library calls it from one
// thread at a time. The flag stays false once any call has come from another thread.
void note_permille(void* context, unsigned permille)
{
    auto& heard = *static_cast<Heard*>(context);
    heard.permille.push_back(permille);
    heard.all_on_the_calling_thread = heard.all_on_the_calling_thread && std::this_thread::get_id() == heard.caller;
}

struct Threaded {
    Packed packed;
    Heard heard;
};

// Packs on the given number of threads and records the progress along with the result.
Threaded pack_on(unsigned threads, const Bytes& original, const Bytes& data,
                 std::size_t capacity = KELDO_PACKED_CAPACITY)
{
    Threaded result{};
    // Filled by position, so the order must follow the struct's declaration. It holds the address
    // of result.heard, which must stay in place until pack returns.
    const keldo_pack_options options{sizeof(keldo_pack_options), 0, threads, note_permille, &result.heard};
    result.packed = pack(original, data, capacity, &options);
    return result;
}

TEST(Library, PackTellsItsProgressInEachBlockParsed)
{
    // 9 * 32768 = 294912, which leaves 5088 bytes for the last block.
    const std::size_t size = 300000; // nine whole blocks of 32768 bytes and part of a tenth
    const Bytes data = executable_like(size, 2);
    const Threaded told = pack_on(1, game_file, data);
    ASSERT_EQ(told.packed.status, KELDO_OK);
    // Listening to the progress must not change the output.
    EXPECT_EQ(told.packed.bytes, pack(game_file, data).bytes);
    // Thousandths of 300000 parsed, rounded down, at the end of each block and of the input.
    EXPECT_EQ(told.heard.permille, (std::vector<unsigned>{109, 218, 327, 436, 546, 655, 764, 873, 983, 1000}));
    // Refused before any parse: nothing to hear.
    const Threaded not_decoded = pack_on(1, game_file, Bytes(100, 0x50));
    EXPECT_EQ(not_decoded.packed.status, KELDO_NOT_DECODED_ELF);
    EXPECT_TRUE(not_decoded.heard.permille.empty());
}

// Any number of threads, 0 (the machine's) and more than are ever used among them, packs the bytes of
// one thread, and tells the progress of one thread, on the calling thread; a pack refused during the
// parse is refused alike, and the files are checked alike.
TEST(Library, PackOnAnyNumberOfThreadsIsPackOnOne)
{
    const Bytes data = executable_like(300000, 2);
    const Threaded alone = pack_on(1, game_file, data);
    ASSERT_EQ(alone.packed.status, KELDO_OK);
    EXPECT_EQ(alone.heard.permille.back(), 1000U);
    // One byte less than the stream needs, so the refusal comes as late as possible.
    const std::size_t too_small = alone.packed.bytes.size() - 1;
    const Threaded refused_alone = pack_on(1, game_file, data, too_small);
    ASSERT_EQ(refused_alone.packed.status, KELDO_PACKED_TOO_BIG);
    // ~0U is the largest unsigned value, so the library has to limit the count itself before it
    // starts any threads.
    for (const unsigned threads : {0U, 2U, 3U, 8U, 9U, ~0U}) {
        const Threaded threaded = pack_on(threads, game_file, data);
        EXPECT_EQ(threaded.packed.status, KELDO_OK) << threads << " threads";
        EXPECT_EQ(threaded.packed.at_fault, KELDO_NO_FILE) << threads << " threads";
        EXPECT_EQ(threaded.packed.bytes, alone.packed.bytes) << threads << " threads";
        // The exact sequence is compared, so progress from blocks parsed in parallel must still be
        // told in the order of the input, with no step missing or repeated.
        EXPECT_EQ(threaded.heard.permille, alone.heard.permille) << threads << " threads";
        EXPECT_TRUE(threaded.heard.all_on_the_calling_thread) << threads << " threads";

        const Threaded refused = pack_on(threads, game_file, data, too_small);
        EXPECT_EQ(refused.packed.status, KELDO_PACKED_TOO_BIG) << threads << " threads";
        EXPECT_EQ(refused.packed.at_fault, KELDO_SECOND_FILE) << threads << " threads";
        EXPECT_TRUE(refused.packed.bytes.empty()) << threads << " threads";
        // The progress told before the refusal must match too: threads that have run ahead may not
        // report blocks that a single thread would not have reached.
        EXPECT_EQ(refused.heard.permille, refused_alone.heard.permille) << threads << " threads";
    }
    // An input refused by the checks must leave the callback uncalled with several threads as
    // well.
    const Threaded not_decoded = pack_on(4, game_file, too_short_decoded);
    EXPECT_EQ(std::pair(not_decoded.packed.status, not_decoded.packed.at_fault),
              std::pair(KELDO_FILE_TOO_SMALL, KELDO_SECOND_FILE));
    EXPECT_TRUE(not_decoded.heard.permille.empty());
    const Threaded bad_original = pack_on(4, truncated_file, data);
    EXPECT_EQ(std::pair(bad_original.packed.status, bad_original.packed.at_fault),
              std::pair(KELDO_COMPRESSED_TRUNCATED, KELDO_FIRST_FILE));
}

TEST(Library, CallsFromSeveralThreadsAtOnceAgree)
{
    // Given its full size before any thread starts. Each thread writes only its own element and
    // the vector does not grow meanwhile, so no lock is needed.
    std::vector<Decoded> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&results, i] {
            // Threads 0 and 2 decode while 1 and 3 pack, so both kinds of call overlap in time. A
            // pack's own status is not kept: if it failed, its bytes would not decode to `game` in
            // the check below.
            results[i] = i % 2 == 0 ? decode(game_file) : Decoded{KELDO_OK, pack(game_file, game).bytes};
        });
    }
    for (std::thread& thread : threads) {
        // Joining comes before the results are read, and a std::thread destroyed without being
        // joined would end the program.
        thread.join();
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].status, KELDO_OK);
        EXPECT_EQ(i % 2 == 0 ? results[i].bytes : decode(results[i].bytes).bytes, game);
    }
}

} // namespace
} // namespace keldo
