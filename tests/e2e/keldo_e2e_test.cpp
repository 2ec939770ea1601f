// SPDX-License-Identifier: MIT
// Runs the built keldo as a user does and checks the exact bytes it prints, its exit status and the
// files it leaves behind.

#include "address_sanitizer.hpp"
#include "compress_stream.hpp"
#include "compressed_file.hpp"
#include "e2e_environment.hpp"
#include "format.hpp"
#include "hex.hpp"
#include "same_bytes.hpp"
#include "sample_executable.hpp"
#include "stream_writer.hpp"
#include "temporary_folder.hpp"
#include "version.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <utility>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace keldo {
namespace {

using testing::compressed_file;
using testing::hex;
using testing::names_in;
using testing::read_file;
using testing::same_bytes;
using testing::write_file;
using Bytes = std::vector<std::uint8_t>;

using testing::console;

const std::string banner = "\nKELDO - version " + std::string{VERSION} + "\nELF decompressor for 'Quorvane - PSX'\n\n";
const std::string usage = "Usage: KELDO elf_name new_name\n\n"
                          "- 'elf_name' is the USA ELF filename\n"
                          "- 'new_name' is the new decoded ELF filename\n";
const Bytes old_output = hex("4F 4C 44 20 6F 75 74 70 75 74");

testing::RunOutcome run_keldo(const std::vector<std::string>& arguments, const testing::RunOptions& options = {})
{
    return testing::run_tool(testing::tools.keldo, arguments, options);
}

Bytes shortest_decoded() { return hex("50 53 2D 01 02 03 04 05"); }
Bytes shortest_stream() { return hex("FF 50 53 2D 01 02 03 04 05 FC 00 00 00"); }

// Eight literals, then matches of 257 bytes at distance 1, up to `size` output bytes and the end marker.
Bytes stream_of_output_size(std::size_t size)
{
    StreamWriter writer;
    for (const std::uint8_t byte : shortest_decoded()) {
        writer.literal(byte);
    }
    std::size_t produced = 8;
    for (; size - produced >= 257; produced += 257) {
        writer.long_match(257, 1);
    }
    for (; produced < size; ++produced) {
        writer.literal(0x05);
    }
    writer.end_marker();
    return writer.bytes();
}

// Literals only, as many as make the end marker end exactly at the last byte of a file of `file_size` bytes.
Bytes literals_filling(std::size_t file_size)
{
    const std::size_t stream_size = file_size - STREAM_OFFSET;
    // n literals and the end marker: n + 3 data bytes, and a flag byte for every eight of their n + 2 flag bits.
    std::size_t n = 8;
    while (n + 3 + (n + 2 + 7) / 8 < stream_size) {
        ++n;
    }
    Bytes literals = shortest_decoded();
    for (std::size_t i = literals.size(); i < n; ++i) {
        literals.push_back(static_cast<std::uint8_t>(i * 3));
    }
    return literals;
}

Bytes stream_of_literals(const Bytes& literals)
{
    StreamWriter writer;
    for (const std::uint8_t byte : literals) {
        writer.literal(byte);
    }
    writer.end_marker();
    return writer.bytes();
}

Bytes file_of_size(Bytes file, std::size_t size)
{
    file.resize(size, 0xEE);
    return file;
}

struct RunCase {
    std::string name;
    std::function<Bytes()> input;   // none: there is no input file
    std::string message;            // what follows the banner
    std::function<Bytes()> decoded; // none: out.elf is left as it was
    std::string output_name = "out.elf";
    bool input_is_a_folder = false;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class KeldoRun : public ::testing::TestWithParam<RunCase> {};

// Every case starts with an existing out.elf, to show that a failure leaves it untouched.
TEST_P(KeldoRun, PrintsExactlyItsMessageAndLeavesTheRightFiles)
{
    const RunCase& run = GetParam();
    testing::TemporaryFolder folder;
    if (run.input) {
        write_file(folder / "in.elf", run.input());
    }
    if (run.input_is_a_folder) {
        std::filesystem::create_directory(folder.path / "in.elf");
    }
    write_file(folder / "out.elf", old_output);

    const auto outcome = run_keldo({folder / "in.elf", folder / run.output_name});
    EXPECT_EQ(outcome.standard_output, console(banner + run.message));
    EXPECT_EQ(outcome.standard_error, "");
    EXPECT_EQ(outcome.exit_status, run.decoded ? 0 : 1);
    EXPECT_TRUE(same_bytes(read_file(folder / "out.elf"), run.decoded ? run.decoded() : old_output));
    const std::vector<std::string> expected_names = run.input || run.input_is_a_folder
                                                        ? std::vector<std::string>{"in.elf", "out.elf"}
                                                        : std::vector<std::string>{"out.elf"};
    EXPECT_EQ(names_in(folder.path), expected_names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeldoRun,
    ::testing::Values(
        RunCase{"shortest_stream", [] { return compressed_file(shortest_stream()); }, "Done\n", shortest_decoded},
        RunCase{"executable_like", [] { return compressed_file(compress_stream(testing::executable_like(300000, 1))); },
                "Done\n", [] { return testing::executable_like(300000, 1); }},
        RunCase{"largest_input_with_bytes_after_the_end_marker",
                [] { return file_of_size(compressed_file(shortest_stream()), 0x100000); }, "Done\n", shortest_decoded},
        RunCase{"stream_ends_at_the_last_byte_of_the_largest_input",
                [] {
                    Bytes file = compressed_file(stream_of_literals(literals_filling(0x100000)));
                    EXPECT_EQ(file.size(), 0x100000U);
                    return file;
                },
                "Done\n", [] { return literals_filling(0x100000); }},
        RunCase{"largest_input_one_byte_short",
                [] {
                    Bytes file = compressed_file(stream_of_literals(literals_filling(0x100000)));
                    file.pop_back();
                    return file;
                },
                "Compressed data is truncated\n", nullptr},
        RunCase{"largest_output", [] { return compressed_file(stream_of_output_size(OUTPUT_CAPACITY)); }, "Done\n",
                [] {
                    Bytes decoded = shortest_decoded();
                    decoded.resize(OUTPUT_CAPACITY, 0x05);
                    return decoded;
                }},
        RunCase{"missing_input", nullptr, "File open error\n", nullptr},
        RunCase{"input_is_a_folder", nullptr, "File open error\n", nullptr, "out.elf", true},
        RunCase{"too_small", [] { return Bytes(4095, 0xFF); }, "File too small\n", nullptr},
        RunCase{"too_big", [] { return file_of_size(compressed_file(shortest_stream()), 0x100001); }, "File too big\n",
                nullptr},
        RunCase{"only_the_leading_region", [] { return Bytes(4096, 0xFF); }, "File is not a valid compressed ELF",
                nullptr},
        RunCase{"signature_cut_short", [] { return compressed_file(hex("FF 50 53")); },
                "File is not a valid compressed ELF", nullptr},
        RunCase{"wrong_signature", [] { return compressed_file(hex("FF 50 53 2E 01 02 03 04 05 FC 00 00 00")); },
                "File is not a valid compressed ELF", nullptr},
        RunCase{"truncated_stream", [] { return compressed_file(hex("FF 50 53 2D 01 02 03 04 05 FC 00 00")); },
                "Compressed data is truncated\n", nullptr},
        RunCase{"match_before_the_start", [] { return compressed_file(hex("FF 50 53 2D 01 02 03 04 05 02 00")); },
                "Compressed data is corrupt\n", nullptr},
        RunCase{"output_one_byte_too_big", [] { return compressed_file(stream_of_output_size(OUTPUT_CAPACITY + 1)); },
                "Decoded data is too big\n", nullptr},
        RunCase{"output_folder_missing", [] { return compressed_file(shortest_stream()); }, "File create error\n",
                nullptr, "missing/out.elf"}),
    [](const auto& info) { return info.param.name; });

TEST(KeldoUsage, AnyOtherArgumentCountPrintsTheUsageAndTouchesNoFile)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"in.elf"}, {"in.elf", "out.elf", "more.elf"}}) {
        testing::TemporaryFolder folder;
        write_file(folder / "in.elf", compressed_file(shortest_stream()));
        const auto outcome = run_keldo(arguments, {folder.path.string(), {}});
        EXPECT_EQ(outcome.standard_output, console(banner + usage)) << arguments.size();
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"in.elf"});
    }
}

// Decodes the shortest stream from `in_name` to `out_name` in a new folder, which then holds `left`.
void expect_decoded(const std::string& in_name, const std::string& out_name, std::vector<std::string> left)
{
    testing::TemporaryFolder folder;
    write_file(folder / in_name, compressed_file(shortest_stream()));
    const auto outcome = run_keldo({folder / in_name, folder / out_name});
    EXPECT_EQ(outcome.standard_output, console(banner + "Done\n"));
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_TRUE(same_bytes(read_file(folder / out_name), shortest_decoded()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names_in(folder.path), left);
}

TEST(KeldoFiles, ReplacesTheInputWhenBothNamesAreTheSame) { expect_decoded("game.elf", "game.elf", {"game.elf"}); }

TEST(KeldoFiles, TakesNamesOutsideAscii)
{
    expect_decoded("ÉLF tést ü ж字.elf", "décodé ü ж字.elf", {"ÉLF tést ü ж字.elf", "décodé ü ж字.elf"});
}

TEST(KeldoFiles, AFailedWriteKeepsTheOnlyCopyOfTheInput)
{
    testing::TemporaryFolder folder;
    const Bytes compressed = compressed_file(compress_stream(testing::executable_like(300000, 1)));
    write_file(folder / "game.elf", compressed);
    const auto outcome = run_keldo({folder / "game.elf", folder / "game.elf"}, {"", compressed.size() + 1000});
    EXPECT_EQ(outcome.standard_output, console(banner + "File write error\n"));
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_TRUE(same_bytes(read_file(folder / "game.elf"), compressed));
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"game.elf"});
}

// A file is tested without keeping the result by decoding it to the null device: /dev/null, or NUL on
// Windows. A damaged file still gets its message, and no file is made in the folder.
TEST(KeldoFiles, TestsAFileByDecodingItToTheNullDevice)
{
    const std::string null_device = testing::tools.crlf_lines ? "NUL" : "/dev/null";
    for (const auto& [input, message] :
         {std::pair{compressed_file(shortest_stream()), "Done\n"},
          std::pair{compressed_file(hex("FF 50 53 2D 01 02 03 04 05 FC 00 00")), "Compressed data is truncated\n"}}) {
        testing::TemporaryFolder folder;
        write_file(folder / "in.elf", input);
        const auto outcome = run_keldo({"in.elf", null_device}, {folder.path.string(), {}});
        EXPECT_EQ(outcome.standard_output, console(banner + message));
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_EQ(outcome.exit_status, std::string{message} == "Done\n" ? 0 : 1);
        EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"in.elf"});
    }
}

// Names that Windows reads otherwise than as one file of the folder: a colon after the drive names a
// stream of a file (NTFS), and a name that matches two entries but for case (a case-sensitive folder,
// as Wine's on Linux) names either. Each is refused before anything is made, and every old file stays;
// a name that differs in case from the one entry it matches is that file, replaced as usual.
TEST(KeldoFiles, OnWindowsANameThatIsNotOneFileOfItsFolderIsRefused)
{
    if (!testing::tools.crlf_lines) {
        GTEST_SKIP() << "names as Windows reads them: only for the Windows build";
    }
    struct Case {
        std::vector<std::string> old_files;
        std::string new_name;
        std::string message;
        std::string written; // the file that holds the decoded bytes after "Done"
    };
    for (const auto& [old_files, new_name, message, written] :
         {Case{{"out.elf"}, "out.elf:stream", "File create error\n", ""},
          Case{{}, "out.elf:stream", "File create error\n", ""},
          Case{{"out.elf"}, "out.elf:stream:$DATA", "File create error\n", ""},
          Case{{"out.elf", "OUT.ELF"}, "out.elf", "File create error\n", ""},
          Case{{"OUT.ELF", "Out.elf"}, "out.elf", "File create error\n", ""},
          Case{{"OUT.ELF"}, "out.elf", "Done\n", "OUT.ELF"}}) {
        testing::TemporaryFolder folder;
        write_file(folder / "in.elf", compressed_file(shortest_stream()));
        for (const std::string& old_file : old_files) {
            write_file(folder / old_file, old_output);
        }
        const auto outcome = run_keldo({"in.elf", new_name}, {folder.path.string(), {}});
        EXPECT_EQ(outcome.standard_output, console(banner + message)) << new_name;
        EXPECT_EQ(outcome.exit_status, written.empty() ? 1 : 0) << new_name;
        std::vector<std::string> left = old_files;
        left.push_back("in.elf");
        std::sort(left.begin(), left.end());
        EXPECT_EQ(names_in(folder.path), left) << new_name;
        for (const std::string& old_file : old_files) {
            EXPECT_EQ(read_file(folder / old_file), old_file == written ? shortest_decoded() : old_output)
                << new_name << ": " << old_file;
        }
    }
}

// What a run on a terminal of its own showed, once every escape sequence and blank is taken out
// (Wine draws its console with them), and whether it asked for Enter, which was then pressed.
struct TerminalRun {
    std::string shown;
    bool asked_for_enter = false;
    int exit_status = -1;
};

const std::string enter_prompt = "PressEntertoclosethiswindow.";

// Runs `command` in `folder` (through sh, for its redirections) with a new pseudo-terminal as its
// controlling terminal and standard streams, as a console window gives them; answers the prompt.
TerminalRun run_on_terminal(const std::string& shell_command, const std::vector<std::string>& words,
                            const std::string& folder)
{
    // No line discipline, as a console has none: Enter arrives as the carriage return it is, at
    // whatever moment the console reads it.
    termios settings{};
    cfmakeraw(&settings);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, &settings, nullptr);
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                                const_cast<char*>(shell_command.c_str()), const_cast<char*>("sh")};
        for (const std::string& word : words) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        if (chdir(folder.c_str()) == 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    TerminalRun run;
    std::string raw;
    char buffer[4096];
    ssize_t count = 0;
    // Read until the terminal closes (EIO once no process holds it).
    while ((count = read(terminal, buffer, sizeof buffer)) > 0) {
        raw.append(buffer, static_cast<std::size_t>(count));

        run.shown.clear();
        for (std::size_t at = 0; at < raw.size(); ++at) {
            if (raw[at] == '\x1b') {
                at = raw.find_first_of("ABCDEFGHJKLMPSTXZcfhlmnrsu", at + 2);
                at = at == std::string::npos ? raw.size() : at;
            } else if (!std::isspace(static_cast<unsigned char>(raw[at]))) {
                run.shown += raw[at];
            }
        }
        if (!run.asked_for_enter && run.shown.ends_with(enter_prompt)) {
            run.asked_for_enter = true;
            [[maybe_unused]] const ssize_t written = write(terminal, "\r", 1);
        }
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string without_blanks(const std::string& text)
{
    std::string result;
    std::copy_if(text.begin(), text.end(), std::back_inserter(result),
                 [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return result;
}

// A tool alone in a console window of its own (started from Explorer on Windows; under Wine, straight
// from a terminal) asks for Enter after its usual output and keeps its exit status; started by another
// console program (cmd), or with standard input or output elsewhere, it does not. A terminal on Linux
// outlives the tool: nothing waits there.
TEST(KeldoConsole, WaitsForEnterOnlyInAWindowOfItsOwn)
{
    const bool windows = testing::tools.crlf_lines;
    std::vector<std::string> keldo_in_cmd = testing::tools.keldo;
    if (windows) {
        std::string path = "Z:" + keldo_in_cmd.back();
        std::replace(path.begin(), path.end(), '/', '\\');
        keldo_in_cmd.back() = path;
        keldo_in_cmd.insert(keldo_in_cmd.begin() + 1, {"cmd", "/c"});
    }
    struct Case {
        std::string name;
        std::string shell_command; // "$@": the tool and its arguments
        std::vector<std::string> tool;
        std::vector<std::string> arguments;
        bool waits;
        std::string output;
        int exit_status;
    };
    const std::vector<Case> cases{
        {"the usage, alone", "exec \"$@\"", testing::tools.keldo, {}, windows, banner + usage, 1},
        {"a decode, alone", "exec \"$@\"", testing::tools.keldo, {"in.elf", "out.elf"}, windows, banner + "Done\n", 0},
        {"under cmd", "exec \"$@\"", keldo_in_cmd, {}, false, banner + usage, 1},
        {"input redirected", "exec \"$@\" </dev/null", testing::tools.keldo, {}, false, banner + usage, 1},
        {"output redirected", "exec \"$@\" >output.txt", testing::tools.keldo, {}, false, "", 1},
    };
    for (const Case& run_case : cases) {
        testing::TemporaryFolder folder;
        write_file(folder / "in.elf", compressed_file(shortest_stream()));
        std::vector<std::string> words = run_case.tool;
        words.insert(words.end(), run_case.arguments.begin(), run_case.arguments.end());
        const TerminalRun run = run_on_terminal(run_case.shell_command, words, folder.path.string());
        EXPECT_EQ(run.asked_for_enter, run_case.waits) << run_case.name;
        EXPECT_EQ(run.shown, without_blanks(run_case.output) + (run_case.waits ? enter_prompt : "")) << run_case.name;
        EXPECT_EQ(run.exit_status, run_case.exit_status) << run_case.name;
    }
}

// A run whose report reached no one has failed, though its file stands: standard output full, or
// closed (when no file the tool opens may take its place).
TEST(KeldoFiles, AStandardOutputThatCannotBeWrittenIsAFailure)
{
    if (testing::tools.crlf_lines) {
        GTEST_SKIP() << "needs a POSIX shell around the tool: not under Wine";
    }
    for (const std::string redirection : {">/dev/full", ">&-"}) {
        testing::TemporaryFolder folder;
        write_file(folder / "in.elf", compressed_file(shortest_stream()));
        std::vector<std::string> command{"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirection};
        command.insert(command.end(), testing::tools.keldo.begin(), testing::tools.keldo.end());
        command.insert(command.end(), {folder / "in.elf", folder / "out.elf"});
        const auto outcome = testing::run_program(command, {});
        EXPECT_EQ(outcome.standard_error, "") << redirection;
        EXPECT_EQ(outcome.exit_status, 1) << redirection;
        EXPECT_TRUE(same_bytes(read_file(folder / "out.elf"), shortest_decoded())) << redirection;
        EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"in.elf", "out.elf"})) << redirection;
    }
}

// Through the limits on its address space at which a tool just starts, every run of either tool either
// works or says "Memory error" after its banner and nothing else; below them the system cannot load it at
// all (exit status 127, its loader's words on standard error; a static tool ends by SIGSEGV, silent), and
// no file is touched. The edge is found by bisection to the page, which takes for granted that a tool that
// loads under a limit loads under any larger one; both sides of it are run again, so that an edge that
// moves fails the test.
// Which tool a memory case runs, by name: the tools' paths are known only once main() has run.
enum class MemoryTool { keldo, keldo_pack };

void PrintTo(MemoryTool tool, std::ostream* os) { *os << (tool == MemoryTool::keldo ? "keldo" : "keldo-pack"); }

class KeldoMemory : public ::testing::TestWithParam<MemoryTool> {};

TEST_P(KeldoMemory, AtTheEdgeOfStartingEveryRunWorksOrSaysMemoryError)
{
    if (testing::tools.crlf_lines || testing::address_sanitizer) {
        GTEST_SKIP() << "needs the tool's own address space: not under Wine or AddressSanitizer";
    }
    testing::TemporaryFolder folder;
    const Bytes decoded = testing::executable_like(20000, 4);
    write_file(folder / "game.elf", compressed_file(compress_stream(decoded)));
    write_file(folder / "decoded.elf", decoded);
    const bool packs = GetParam() == MemoryTool::keldo_pack;
    const std::vector<std::string>& tool = packs ? testing::tools.keldo_pack : testing::tools.keldo;
    const std::string pack_banner =
        "\nKELDO-PACK - version " + std::string{VERSION} + "\nELF compressor for 'Quorvane - PSX'\n\n";
    const std::string& tool_banner = packs ? pack_banner : banner;
    const std::vector<std::string> arguments =
        packs ? std::vector<std::string>{folder / "game.elf", folder / "decoded.elf", folder / "out.elf"}
              : std::vector<std::string>{folder / "game.elf", folder / "out.elf"};
    // Whether the tool loaded under `limit`; where it did, what it did is checked.
    const auto loads_under = [&](unsigned long limit) {
        write_file(folder / "out.elf", old_output);
        const auto outcome = testing::run_tool(tool, arguments, {.memory_limit = limit});
        const std::string at = std::to_string(limit >> 10) + " KiB";
        // The loader's exit status, or for a static program the kernel's SIGSEGV when its C library
        // finds no room to start in, before main and before any output.
        constexpr int could_not_load = 127;
        const bool not_started =
            testing::tools.static_tools ? outcome.signal == SIGSEGV : outcome.exit_status == could_not_load;
        if (not_started && outcome.standard_output.empty()) {
            EXPECT_EQ(read_file(folder / "out.elf"), old_output) << at;
            return false;
        }
        EXPECT_EQ(outcome.standard_error, "") << at;
        if (outcome.exit_status != 0) {
            EXPECT_EQ(outcome.standard_output, tool_banner + "Memory error\n") << at;
            EXPECT_EQ(outcome.exit_status, 1) << at;
            EXPECT_TRUE(same_bytes(read_file(folder / "out.elf"), old_output)) << at;
        }
        return true;
    };
    constexpr unsigned long page = 4 << 10;
    unsigned long refused = 1 << 20;
    unsigned long loaded = 64UL << 20;
    ASSERT_FALSE(loads_under(refused)) << "loads in 1 MiB: the edge is lower";
    ASSERT_TRUE(loads_under(loaded)) << "never started";
    while (loaded - refused > page) {
        const unsigned long middle = refused + (loaded - refused) / 2 / page * page;
        (loads_under(middle) ? loaded : refused) = middle;
    }
    EXPECT_FALSE(loads_under(loaded - page)) << "at " << ((loaded - page) >> 10) << " KiB";
    // Past the edge, where one allocation after another is the first to fail.
    constexpr unsigned long step = 8 << 10;
    constexpr unsigned long span_after_start = 768 << 10;
    for (unsigned long limit = loaded; limit < loaded + span_after_start; limit += step) {
        EXPECT_TRUE(loads_under(limit)) << "at " << (limit >> 10) << " KiB";
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, KeldoMemory, ::testing::Values(MemoryTool::keldo, MemoryTool::keldo_pack),
                         [](const auto& info) { return info.param == MemoryTool::keldo ? "keldo" : "keldo_pack"; });

} // namespace
} // namespace keldo
