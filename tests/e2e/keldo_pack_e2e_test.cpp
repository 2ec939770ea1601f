// SPDX-License-Identifier: MIT
// Runs the built keldo-pack as a user does, and keldo on what it makes.

#include "address_sanitizer.hpp"
#include "compress_stream.hpp"
#include "compressed_file.hpp"
#include "e2e_environment.hpp"
#include "format.hpp"
#include "hex.hpp"
#include "sample_executable.hpp"
#include "stream_writer.hpp"
#include "temporary_folder.hpp"
#include "version.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace keldo {
namespace {

using testing::console;
using testing::executable_like;
using testing::names_in;
using testing::read_file;
using testing::write_file;
using Bytes = std::vector<std::uint8_t>;

// Expectations are computed inside this program and then compared with what the built tools print,
// return and leave on disk. packed() gives the exact bytes of a new file, report() and
// same_size_report() give the words after one of these banners, and console() adapts the whole
// text before it is compared with standard output. A test fills a temporary folder, runs
// keldo-pack there, and checks the output text, the exit status and, where a file is at stake, its
// bytes. Where packing succeeds, two of the tests also run keldo on the new file and expect the
// decoded bytes back.
const std::string pack_banner =
    "\nKELDO-PACK - version " + std::string{VERSION} + "\nELF compressor for 'Quorvane - PSX'\n\n";
const std::string keldo_banner =
    "\nKELDO - version " + std::string{VERSION} + "\nELF decompressor for 'Quorvane - PSX'\n\n";
// Put at new.elf before a run that may be refused. Finding these three bytes there afterwards
// shows that the tool neither replaced, emptied nor removed the earlier file.
const Bytes old_output = testing::hex("4F 4C 44");

// Made when first asked for, not at every start of this program, which runs once for each case.
const Bytes& game_decoded()
{
    // A function-local static is built on the first call only, and the reference stays valid until
    // the program ends. Callers that need a variation copy the bytes first, as patched() and
    // shrunk() do.
    static const Bytes bytes = executable_like(200000, 1);
    return bytes;
}
const Bytes& game_compressed()
{
    // The first call also builds game_decoded(). Its stream comes from compress_stream(), as in
    // packed(), so repacking the unchanged executable gives a file of exactly this length; the
    // same-size case with nothing to pad relies on that.
    static const Bytes bytes = testing::compressed_file(compress_stream(game_decoded()));
    return bytes;
}

// Overwrites 19 bytes, offsets 5000 to 5018, in a copy. The length stays 200000, so only content
// differs from game_decoded().
Bytes patched()
{
    Bytes data = game_decoded();
    const std::string translation = "Bonjour, voyageur !";
    std::copy(translation.begin(), translation.end(), data.begin() + 5000);
    return data;
}

// The leading region of `original`, then the smallest stream of `decoded`.
Bytes packed(const Bytes& original, const Bytes& decoded)
{
    // `original` must hold at least STREAM_OFFSET bytes, or the end iterator would lie past its
    // data. Whatever follows that offset, the old stream and any padding, has no part in the
    // result.
    Bytes file(original.begin(), original.begin() + STREAM_OFFSET);
    const Bytes stream = compress_stream(decoded);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

// What keldo-pack prints after its banner on success.
std::string report(const Bytes& decoded, const Bytes& result, const Bytes& original)
{
    std::string text = "Packed " + std::to_string(decoded.size()) + " bytes into " + std::to_string(result.size()) +
                       " bytes (original " + std::to_string(original.size()) + " bytes)\n";
    // Equal sizes add no line. The test also keeps the unsigned subtraction below from wrapping
    // round to a huge number.
    if (result.size() > original.size()) {
        text +=
            "The new file is " + std::to_string(result.size() - original.size()) + " bytes larger than the original\n";
    }
    return text + "Done\n";
}

// What keldo-pack --same-size prints after its banner: the sizes and padding of the new file that
// `unpadded` is before its padding, or by how many bytes it misses the original's length.
std::string same_size_report(const Bytes& decoded, const Bytes& unpadded, const Bytes& original)
{
    // A refusal has no "Packed" line and no "Done". Equal lengths count as fitting and take the
    // other return, which then reports "padded with 0 zero bytes"; in both branches the larger
    // size is the one subtracted from.
    if (unpadded.size() > original.size()) {
        return "The new file would be " + std::to_string(unpadded.size() - original.size()) +
               " bytes larger than the original\nPacked file is larger than the original\n";
    }
    return "Packed " + std::to_string(decoded.size()) + " bytes into " + std::to_string(unpadded.size()) +
           " bytes (original " + std::to_string(original.size()) + " bytes)\nThe new file is padded with " +
           std::to_string(original.size() - unpadded.size()) + " zero bytes to the original's length\nDone\n";
}

TEST(KeldoPack, PacksAPatchedExecutableThatKeldoRestores)
{
    testing::TemporaryFolder folder;
    write_file(folder / "game.elf", game_compressed());
    write_file(folder / "patched.elf", patched());

    const auto packing =
        testing::run_tool(testing::tools.keldo_pack, {folder / "game.elf", folder / "patched.elf", folder / "new.elf"});
    // The comparison is for exact bytes, not merely for a file that decodes well: keldo-pack has
    // to produce the very stream compress_stream() makes here.
    const Bytes expected = packed(game_compressed(), patched());
    EXPECT_EQ(packing.standard_output, console(pack_banner + report(patched(), expected, game_compressed())));
    EXPECT_EQ(packing.standard_error, "");
    EXPECT_EQ(packing.exit_status, 0);
    EXPECT_EQ(read_file(folder / "new.elf"), expected);

    // The second half does not lean on compress_stream(): keldo reads the file keldo-pack wrote,
    // and must give back the patched executable byte for byte.
    const auto restoring = testing::run_tool(testing::tools.keldo, {folder / "new.elf", folder / "back.elf"});
    EXPECT_EQ(restoring.standard_output, console(keldo_banner + "Done\n"));
    EXPECT_EQ(read_file(folder / "back.elf"), patched());
}

TEST(KeldoPack, SaysSoWhenTheNewFileIsLargerThanTheOriginal)
{
    testing::TemporaryFolder folder;
    const Bytes small_original = testing::compressed_file(compress_stream(executable_like(100, 2)));
    const Bytes decoded = executable_like(50000, 3);
    write_file(folder / "game.elf", small_original);
    write_file(folder / "big.elf", decoded);

    // The original's path is also the new name, so the tool must have taken what it needs from
    // game.elf before replacing it. The expected bytes come from small_original in memory, since
    // the file on disk is overwritten by the run.
    const auto outcome =
        testing::run_tool(testing::tools.keldo_pack, {folder / "game.elf", folder / "big.elf", folder / "game.elf"});
    const Bytes expected = packed(small_original, decoded);
    // Stops the test here if the premise fails, because the size difference in the expected text
    // is unsigned and would wrap.
    ASSERT_GT(expected.size(), small_original.size());
    // The sentence is spelt out instead of taken from report(), so the wording is checked once
    // without that helper.
    EXPECT_EQ(outcome.standard_output,
              console(pack_banner + "Packed 50000 bytes into " + std::to_string(expected.size()) + " bytes (original " +
                      std::to_string(small_original.size()) + " bytes)\nThe new file is " +
                      std::to_string(expected.size() - small_original.size()) +
                      " bytes larger than the original\nDone\n"));
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(read_file(folder / "game.elf"), expected);
    // The folder must hold nothing but the two inputs, one of them now replaced: a working file
    // left behind by the tool would show up here.
    EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"big.elf", "game.elf"}));
}

// Three paths, or the option and three paths; anything else, the option's word elsewhere or spelt
// otherwise included, is the usage text.
TEST(KeldoPack, AnyOtherArgumentsPrintTheUsage)
{
    const std::string usage = "Usage: KELDO-PACK [--same-size] original_elf decoded_elf new_name\n\n"
                              "- 'original_elf' is the USA ELF filename, whose first 4096 bytes are kept\n"
                              "- 'decoded_elf' is the decoded ELF filename, patched or not\n"
                              "- 'new_name' is the new compressed ELF filename\n"
                              "- '--same-size' makes 'new_name' as long as 'original_elf', padded with zero\n"
                              "  bytes, and refuses a larger one\n";
    // The first entry names its type, and the element type of the whole list is deduced from it;
    // the bare braces after it could not supply one. The option followed by two paths is absent on
    // purpose of the rule: those three arguments are read as three paths, as
    // AFileNamedLikeTheOptionIsStillAPath shows.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"a.elf", "b.elf"},
                                                      {"a.elf", "b.elf", "c.elf", "d.elf"},
                                                      {"--same-size"},
                                                      {"--same-size", "a.elf"},
                                                      {"a.elf", "--same-size", "b.elf", "c.elf"},
                                                      {"a.elf", "b.elf", "c.elf", "--same-size"},
                                                      {"--SAME-SIZE", "a.elf", "b.elf", "c.elf"},
                                                      {"--same-size=1", "a.elf", "b.elf", "c.elf"},
                                                      {"-s", "a.elf", "b.elf", "c.elf"},
                                                      {"--same-size", "--same-size", "a.elf", "b.elf", "c.elf"}}) {
        testing::TemporaryFolder folder;
        // The tool runs inside the empty folder, so a file it created under one of these relative
        // names would be seen by the check on names_in() below.
        const auto outcome = testing::run_tool(testing::tools.keldo_pack, arguments, {folder.path.string(), {}});
        EXPECT_EQ(outcome.standard_output, console(pack_banner + usage)) << ::testing::PrintToString(arguments);
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_TRUE(names_in(folder.path).empty());
    }
}

// The patched executable with a stretch of code made zeros (nops): its stream is shorter than the original's.
Bytes shrunk()
{
    // Zeroes 8000 bytes, offsets 5000 to 12999, and keeps the length at 200000. The long run of
    // equal bytes is what shortens the stream.
    Bytes data = game_decoded();
    std::fill(data.begin() + 5000, data.begin() + 13000, std::uint8_t{0});
    return data;
}

// `file` followed by zero bytes up to `size` bytes.
Bytes padded(Bytes file, std::size_t size)
{
    // resize() would cut the file if `size` were smaller than it, so callers must pass at least
    // the present length. The parameter is a copy, and the caller's bytes stay as they were.
    file.resize(size, 0);
    return file;
}

// The inputs are functions, not bytes, because the parameter list is built at every start of the
// program, even when another case is to run. Held this way, the large buffers are made only by the
// case that calls them.
struct SameSizeCase {
    std::string name;
    std::function<Bytes()> original;
    std::function<Bytes()> decoded;
};

// GoogleTest finds this through the parameter's namespace, so it must stay beside the type.
// Without it a case would be shown as the raw bytes of the object.
void PrintTo(const SameSizeCase& c, std::ostream* os) { *os << c.name; }

class KeldoPackSameSize : public ::testing::TestWithParam<SameSizeCase> {};

// The new file is exactly as long as the original, its stream followed by zero bytes, and keldo
// restores it; a stream that does not fit is refused, by how much it said, and the old new_name stays
// as it was.
TEST_P(KeldoPackSameSize, KeepsTheOriginalsLengthOrRefuses)
{
    const SameSizeCase& run = GetParam();
    testing::TemporaryFolder folder;
    const Bytes original = run.original();
    const Bytes decoded = run.decoded();
    write_file(folder / "game.elf", original);
    write_file(folder / "decoded.elf", decoded);
    write_file(folder / "new.elf", old_output);
    const Bytes unpadded = packed(original, decoded);
    // Decides every expectation below: text, exit status, contents of new.elf and whether keldo is
    // run. Equality fits, with nothing to pad.
    const bool fits = unpadded.size() <= original.size();

    const auto outcome = testing::run_tool(
        testing::tools.keldo_pack, {"--same-size", folder / "game.elf", folder / "decoded.elf", folder / "new.elf"});
    EXPECT_EQ(outcome.standard_output, console(pack_banner + same_size_report(decoded, unpadded, original)));
    EXPECT_EQ(outcome.standard_error, "");
    EXPECT_EQ(outcome.exit_status, fits ? 0 : 1);
    const Bytes written = read_file(folder / "new.elf");
    EXPECT_EQ(written, fits ? padded(unpadded, original.size()) : old_output);
    EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"decoded.elf", "game.elf", "new.elf"}));
    if (fits) {
        const auto restoring = testing::run_tool(testing::tools.keldo, {folder / "new.elf", folder / "back.elf"});
        EXPECT_EQ(restoring.standard_output, console(keldo_banner + "Done\n"));
        EXPECT_EQ(read_file(folder / "back.elf"), decoded);
    }
}

// The second case repacks the unchanged executable and so needs 0 bytes of padding. In the third
// the length to reach is 300000, padding included, not the end of the original's stream. The last
// uses the same noise that gives "Packed file is too big" without the option; here the answer must
// be that it is larger than the original. The names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeldoPackSameSize,
    ::testing::Values(
        SameSizeCase{"shorter_stream_padded_with_zeros", [] { return game_compressed(); }, shrunk},
        SameSizeCase{"stream_as_long_as_the_original", [] { return game_compressed(); }, [] { return game_decoded(); }},
        SameSizeCase{"original_with_padding_of_its_own", [] { return padded(game_compressed(), 300000); }, patched},
        SameSizeCase{"larger_stream_refused", [] { return game_compressed(); },
                     [] { return executable_like(300000, 6); }},
        SameSizeCase{"larger_than_the_game_takes_refused_as_larger", [] { return game_compressed(); },
                     [] { return testing::noise(1000000, 11); }}),
    [](const auto& info) { return info.param.name; });

// Only as the first of four arguments is "--same-size" the option: as the first of three it is the
// original's name, and with the option the same file is reached as ./--same-size.
TEST(KeldoPack, AFileNamedLikeTheOptionIsStillAPath)
{
    testing::TemporaryFolder folder;
    write_file(folder / "--same-size", game_compressed());
    write_file(folder / "decoded.elf", shrunk());
    const Bytes shortest = packed(game_compressed(), shrunk());
    const Bytes kept = padded(shortest, game_compressed().size());
    // If both lengths were equal, the two readings of "--same-size" would give the same file and
    // the loop could not tell them apart.
    ASSERT_LT(shortest.size(), kept.size());
    // Both runs write the same new.elf. The expected files differ in length, so the result of the
    // first run cannot pass for that of the second.
    for (const auto& [arguments, expected] :
         {std::pair{std::vector<std::string>{"--same-size", "decoded.elf", "new.elf"}, shortest},
          std::pair{std::vector<std::string>{"--same-size", "./--same-size", "decoded.elf", "new.elf"}, kept}}) {
        const auto outcome = testing::run_tool(testing::tools.keldo_pack, arguments, {folder.path.string(), {}});
        const std::string words = arguments.size() == 3 ? report(shrunk(), expected, game_compressed())
                                                        : same_size_report(shrunk(), shortest, game_compressed());
        EXPECT_EQ(outcome.standard_output, console(pack_banner + words)) << arguments.size();
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(read_file(folder / "new.elf"), expected) << arguments.size();
    }
}

// Under every limit on its memory keldo-pack either packs, or says "Memory error" and nothing else;
// at the smallest limits the system may not even load it. Limits grow until it packs.
TEST(KeldoPack, UnderAMemoryLimitSaysMemoryErrorAndNothingElse)
{
    if (testing::tools.crlf_lines || testing::address_sanitizer) {
        GTEST_SKIP() << "needs the tool's own address space: not under Wine or AddressSanitizer";
    }
    testing::TemporaryFolder folder;
    const Bytes decoded = executable_like(1 << 20, 5);
    write_file(folder / "game.elf", game_compressed());
    write_file(folder / "patched.elf", decoded);
    int refused = 0;
    // Each limit is about a quarter above the last, in whole numbers: 4, 5, 6, 7, 8, 10, 12, 15
    // and so on up to 235. The start must not go below 4, since mebibytes / 4 would then be 0 and
    // the limit would never grow.
    for (unsigned long mebibytes = 4; mebibytes <= 256; mebibytes += mebibytes / 4) {
        // Restored in every round, so that the check after a refusal speaks for that round alone.
        write_file(folder / "new.elf", old_output);
        const auto outcome = testing::run_tool(testing::tools.keldo_pack,
                                               {folder / "game.elf", folder / "patched.elf", folder / "new.elf"},
                                               {.memory_limit = mebibytes << 20});
        constexpr int could_not_load = 127;
        // Such a round tells nothing about keldo-pack's own handling, so it is neither checked nor
        // counted. Status 127 with some output is not excused and fails the checks below.
        if (outcome.exit_status == could_not_load && outcome.standard_output.empty()) {
            continue;
        }
        EXPECT_EQ(outcome.standard_error, "") << mebibytes << " MiB";
        if (outcome.exit_status == 0) {
            EXPECT_EQ(read_file(folder / "new.elf"), packed(game_compressed(), decoded)) << mebibytes << " MiB";
            break;
        }
        ++refused;
        // Compared without console(), as runs with crlf_lines set were skipped at the top.
        EXPECT_EQ(outcome.standard_output, pack_banner + "Memory error\n") << mebibytes << " MiB";
        EXPECT_EQ(outcome.exit_status, 1) << mebibytes << " MiB";
        EXPECT_EQ(read_file(folder / "new.elf"), old_output) << mebibytes << " MiB";
    }
    // At least one limit must have let the tool start and yet be too small for packing. Otherwise
    // the rounds could go straight from not loading to success, and the message would never have
    // been tested.
    EXPECT_GT(refused, 0);
}

struct PackFailure {
    std::string name;
    std::function<Bytes()> original; // none: there is no such file
    // Empty means no such file here too, as in decoded_missing.
    std::function<Bytes()> decoded;
    std::string message;
};

void PrintTo(const PackFailure& c, std::ostream* os) { *os << c.name; }

class KeldoPackRefuses : public ::testing::TestWithParam<PackFailure> {};

TEST_P(KeldoPackRefuses, WithItsMessageAndLeavesTheOutputAsItWas)
{
    const PackFailure& run = GetParam();
    testing::TemporaryFolder folder;
    std::vector<std::string> expected_names{"new.elf"};
    // An empty std::function converts to false. The file is then not written, yet its path is
    // still passed to the tool.
    if (run.original) {
        write_file(folder / "game.elf", run.original());
        expected_names.push_back("game.elf");
    }
    if (run.decoded) {
        write_file(folder / "decoded.elf", run.decoded());
        expected_names.insert(expected_names.begin(), "decoded.elf");
    }
    write_file(folder / "new.elf", old_output);

    const auto outcome =
        testing::run_tool(testing::tools.keldo_pack, {folder / "game.elf", folder / "decoded.elf", folder / "new.elf"});
    EXPECT_EQ(outcome.standard_output, console(pack_banner + run.message));
    EXPECT_EQ(outcome.standard_error, "");
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(read_file(folder / "new.elf"), old_output);
    // names_in() is compared in sorted order, so the order in which names were added above does
    // not matter.
    std::sort(expected_names.begin(), expected_names.end());
    EXPECT_EQ(names_in(folder.path), expected_names);
}

// Several cases sit right at a limit: an original of 4095 bytes is one short of the 4096 that are
// kept, the truncated one lacks only its last byte, and decoded_too_big is one byte over
// OUTPUT_CAPACITY. The million bytes of noise must pass the check on decoded size and fail only
// once packed. nullptr makes the file absent, and both absent files share one message.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeldoPackRefuses,
    ::testing::Values(
        PackFailure{"original_missing", nullptr, patched, "File open error\n"},
        PackFailure{"original_too_small", [] { return Bytes(4095); }, patched, "File too small\n"},
        PackFailure{"original_not_compressed", [] { return Bytes(5000, 0x50); }, patched,
                    "File is not a valid compressed ELF\n"},
        PackFailure{"original_truncated", [] { return Bytes(game_compressed().begin(), game_compressed().end() - 1); },
                    patched, "Compressed data is truncated\n"},
        PackFailure{"original_corrupt",
                    [] { return testing::compressed_file(testing::hex("FF 50 53 2D 01 02 03 04 05 02 00")); }, patched,
                    "Compressed data is corrupt\n"},
        PackFailure{"original_decodes_too_big",
                    [] {
                        StreamWriter writer;
                        for (const char byte : testing::EXECUTABLE_HEADER) {
                            writer.literal(static_cast<std::uint8_t>(byte));
                        }
                        // `produced` counts the bytes before each match, starting from 8 for the
                        // header. The loop ends only when the total has passed OUTPUT_CAPACITY:
                        // were that 1000, it would go 8, 265, 522, 779 and stop at 1036 after four
                        // matches. The stream itself stays tiny beside what it decodes to.
                        for (std::size_t produced = 8; produced <= OUTPUT_CAPACITY; produced += 257) {
                            writer.long_match(257, 1);
                        }
                        // The stream is properly ended, so its size is the only thing to object to
                        // and the expected message cannot give way to the one for truncated data.
                        writer.end_marker();
                        return testing::compressed_file(writer.bytes());
                    },
                    patched, "Decoded data is too big\n"},
        PackFailure{"decoded_missing", [] { return game_compressed(); }, nullptr, "File open error\n"},
        PackFailure{"decoded_too_small", [] { return game_compressed(); },
                    [] { return testing::hex("50 53 2D 01 02 03 04"); }, "File too small\n"},
        PackFailure{"decoded_too_big", [] { return game_compressed(); },
                    [] { return executable_like(OUTPUT_CAPACITY + 1, 4); }, "File too big\n"},
        PackFailure{"decoded_not_an_executable", [] { return game_compressed(); }, [] { return Bytes(5000, 0x50); },
                    "File is not a decoded ELF\n"},
        PackFailure{"packed_file_too_big", [] { return game_compressed(); }, [] { return testing::noise(1000000, 11); },
                    "Packed file is too big\n"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace keldo
