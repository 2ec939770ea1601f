// The replace end to end, as a user meets it: folders that take no new file or refuse a rename, long
// names, a disk that fills up, and signals at any moment. Whatever happens, the old file is intact or
// the new one complete, and nothing else is left in the folder.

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

#include <csignal>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::run_program;
using testing::console;
using testing::names_in;
using testing::read_file;
using testing::write_file;
using Bytes = std::vector<std::uint8_t>;

const std::string banner = "\nKELDO - version " + std::string{VERSION} + "\nELF decompressor for 'Quorvane - PSX'\n\n";
const Bytes old_output = testing::hex("4F 4C 44 20 6F 75 74 70 75 74");

const Bytes decoded = testing::executable_like(300000, 7);
const Bytes compressed = testing::compressed_file(compress_stream(decoded));
// Far below the decoded size, above the compressed one: only the write can cross it.
constexpr unsigned long FILE_SIZE_LIMIT = 150000;

bool windows_runner()
{
    return testing::tools.crlf_lines;
}

// A copy of keldo in `top` (a folder anyone may enter), which the unprivileged user can run wherever
// the build folder is.
std::string keldo_for_anyone(const testing::TemporaryFolder& top)
{
    const fs::path copy = top.path / "keldo";
    fs::copy_file(testing::tools.keldo.back(), copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

struct AwkwardTarget {
    std::string name;
    fs::perms folder_mode;
    std::string target;            // the name keldo writes, in the folder
    bool target_exists = true;     // with old_output, or the input itself when it is "game.elf"
    bool others_own_the_files = false; // the folder and target belong to root, keldo runs as nobody
    std::string failing_message = "File write error\n";
    std::string message = "Done\n";
};

void PrintTo(const AwkwardTarget& c, std::ostream* os) { *os << c.name; }

class KeldoReplaceTarget : public ::testing::TestWithParam<AwkwardTarget> {};

// Each case runs twice: once with a file-size limit, so that the write fails part-way, and once without.
TEST_P(KeldoReplaceTarget, KeepsTheOldFileOrWritesTheNewOneAndLeavesNothingElse)
{
    const AwkwardTarget& c = GetParam();
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX folders and permissions";
    }
    if (c.others_own_the_files && !testing::running_as_root()) {
        GTEST_SKIP() << "needs root to give the files to another user";
    }
    for (const bool write_fails : {true, false}) {
        testing::TemporaryFolder top;
        fs::permissions(top.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const fs::path place = top.path / "place";
        fs::create_directory(place);
        const std::string input = (place / "game.elf").string();
        const std::string target = (place / c.target).string();
        write_file(input, compressed);
        const Bytes old_target = c.target == "game.elf" ? compressed : old_output;
        if (c.target_exists && c.target != "game.elf") {
            write_file(target, old_output);
        }
        if (testing::running_as_root() && !c.others_own_the_files) {
            for (const fs::path& path : {place, fs::path{input}, fs::path{target}}) {
                [[maybe_unused]] const int ignored =
                    chown(path.c_str(), testing::UNPRIVILEGED_ID, testing::UNPRIVILEGED_ID);
            }
        }
        if (c.others_own_the_files) {
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        }
        fs::permissions(place, c.folder_mode);
        const std::vector<std::string> names_before = names_in(place);

        testing::RunOptions options{.unprivileged = true};
        if (write_fails) {
            options.file_size_limit = FILE_SIZE_LIMIT;
        }
        const auto outcome = run_program({keldo_for_anyone(top), input, target}, options);
        fs::permissions(place, fs::perms::owner_all);

        const std::string& message = write_fails ? c.failing_message : c.message;
        const bool done = message == "Done\n";
        EXPECT_EQ(outcome.standard_output, console(banner + message)) << "write fails: " << write_fails;
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_EQ(outcome.exit_status, done ? 0 : 1);
        if (c.target_exists || done) {
            EXPECT_EQ(read_file(target), done ? decoded : old_target) << "write fails: " << write_fails;
        }
        std::vector<std::string> names_after = names_before;
        if (done && !c.target_exists) {
            names_after.push_back(c.target);
            std::sort(names_after.begin(), names_after.end());
        }
        EXPECT_EQ(names_in(place), names_after) << "write fails: " << write_fails;
    }
}

constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms open_folder = fs::perms::owner_all | read_only;
constexpr fs::perms sticky_folder = fs::perms::all | fs::perms::sticky_bit;

INSTANTIATE_TEST_SUITE_P(
    Cases, KeldoReplaceTarget,
    ::testing::Values(AwkwardTarget{"read_only_folder", read_only, "out.elf"},
                      AwkwardTarget{"read_only_folder_input_replaced_by_itself", read_only, "game.elf"},
                      AwkwardTarget{"read_only_folder_new_name", read_only, "out.elf", false, false,
                                    "File create error\n", "File create error\n"},
                      AwkwardTarget{"name_of_250_bytes", open_folder, std::string(246, 'n') + ".elf"},
                      AwkwardTarget{"new_name_of_250_bytes", open_folder, std::string(246, 'n') + ".elf", false},
                      AwkwardTarget{"new_name_longer_than_a_name_may_be", open_folder, std::string(252, 'n') + ".elf",
                                    false, false, "File create error\n", "File create error\n"},
                      AwkwardTarget{"sticky_folder_another_users_file", sticky_folder, "out.elf", true, true}),
    [](const auto& info) { return info.param.name; });

TEST(KeldoReplace, AnEmptyNameCannotBeCreated)
{
    testing::TemporaryFolder folder;
    write_file(folder / "game.elf", compressed);
    const auto outcome = testing::run_tool(testing::tools.keldo, {"game.elf", ""}, {.working_folder = folder.path.string()});
    EXPECT_EQ(outcome.standard_output, console(banner + "File create error\n"));
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"game.elf"});
}

// Eight literals, then matches of 257 bytes at distance 1 up to the largest output.
Bytes largest_output_file()
{
    StreamWriter writer;
    for (const char byte : testing::EXECUTABLE_HEADER) {
        writer.literal(static_cast<std::uint8_t>(byte));
    }
    for (std::size_t produced = 8; produced + 257 <= OUTPUT_CAPACITY; produced += 257) {
        writer.long_match(257, 1);
    }
    writer.end_marker();
    return testing::compressed_file(writer.bytes());
}

TEST(KeldoReplace, ASignalAtAnyMomentLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX signals";
    }
    testing::TemporaryFolder folder;
    write_file(folder / "game.elf", largest_output_file());
    write_file(folder / "out.elf", old_output);
    // The shortest of a few runs, so that on a busy machine the signals still fall while keldo runs.
    auto run_time = std::chrono::microseconds::max();
    for (int run = 0; run < 3; ++run) {
        const auto timed = std::chrono::steady_clock::now();
        ASSERT_EQ(testing::run_tool(testing::tools.keldo, {folder / "game.elf", folder / "out.elf"}).exit_status, 0);
        run_time = std::min(run_time, std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - timed));
    }
    const Bytes new_output = read_file(folder / "out.elf");
    ASSERT_GT(new_output.size(), OUTPUT_CAPACITY - 257);

    std::mt19937 random{2026};
    constexpr int runs = 15;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGKILL}) {
        int leftovers = 0;
        int stopped = 0;
        for (int run = 0; run < runs; ++run) {
            write_file(folder / "out.elf", old_output);
            const std::chrono::microseconds after{random() % static_cast<unsigned>(run_time.count() + 1)};
            const auto outcome = testing::run_tool(testing::tools.keldo, {folder / "game.elf", folder / "out.elf"},
                                                   {.signal = testing::RunOptions::Signal{signal_number, after}});
            stopped += outcome.signal == signal_number ? 1 : 0;
            const Bytes left = read_file(folder / "out.elf");
            EXPECT_TRUE(left == old_output || left == new_output) << "signal " << signal_number << " after " << after.count();
            leftovers += names_in(folder.path) == std::vector<std::string>{"game.elf", "out.elf"} ? 0 : 1;
            for (const auto& entry : fs::directory_iterator{folder.path}) {
                if (entry.path().filename().string().starts_with(".")) {
                    fs::remove(entry.path());
                }
            }
        }
        EXPECT_GT(stopped, 0) << "signal " << signal_number << " never arrived while keldo ran";
        // A kill cannot be caught: the one instant between naming the finished file and moving it
        // into place is all it can hit.
        EXPECT_LE(leftovers, signal_number == SIGKILL ? 1 : 0) << "signal " << signal_number;
    }
}

} // namespace
} // namespace keldo
