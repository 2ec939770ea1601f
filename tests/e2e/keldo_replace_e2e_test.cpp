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

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// Where a case's folder is: on the test's own file system, or on one of its own, mounted for the case.
enum class Medium {
    usual,
    full_ext4,                 // an ext4 image on a loop device, filled up to ROOM_LEFT once the case's files are in
    tmpfs_without_free_inodes, // a tmpfs with not one inode to spare once the case's files are in
};

// Less than any output the cases write.
constexpr std::uintmax_t ROOM_LEFT = std::uintmax_t{64} * 1024;

// A file system of the case's own in `at`, unmounted whatever happens.
class MountedFileSystem {
public:
    MountedFileSystem(const fs::path& at, Medium medium) : at_{at}, medium_{medium}
    {
        fs::create_directory(at);
        if (medium == Medium::full_ext4) {
            const std::string image = at.string() + ".img";
            testing::write_file(image, {});
            fs::resize_file(image, 8 << 20);
            // No blocks kept for root: the disk is as full for root's filler as for the unprivileged user.
            const auto made = run_program({"mkfs.ext4", "-q", "-F", "-m", "0", image}, {});
            if (made.exit_status != 0) {
                why_not_ = "mkfs.ext4 is missing or failed: " + made.standard_error;
                return;
            }
            const auto mounted = run_program({"mount", "-o", "loop", image, at.string()}, {});
            if (mounted.exit_status != 0) {
                why_not_ = "cannot mount an ext4 image on a loop device: " + mounted.standard_error;
                return;
            }
        } else if (mount("keldo-test", at.c_str(), "tmpfs", 0, "size=4m,nr_inodes=64") != 0) {
            why_not_ = std::string{"cannot mount a tmpfs: "} + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    MountedFileSystem(const MountedFileSystem&) = delete;
    MountedFileSystem& operator=(const MountedFileSystem&) = delete;
    ~MountedFileSystem()
    {
        if (mounted_ && umount2(at_.c_str(), 0) != 0) {
            umount2(at_.c_str(), MNT_DETACH);
        }
    }

    // Empty once mounted, else why not.
    const std::string& why_not() const { return why_not_; }

    // Takes the room (ext4) or the inodes (tmpfs) that the case's files left.
    void fill() const
    {
        struct statvfs status {};
        ASSERT_EQ(statvfs(at_.c_str(), &status), 0);
        if (medium_ == Medium::tmpfs_without_free_inodes) {
            const std::string options = "nr_inodes=" + std::to_string(status.f_files - status.f_ffree);
            ASSERT_EQ(mount("keldo-test", at_.c_str(), "tmpfs", MS_REMOUNT, options.c_str()), 0) << std::strerror(errno);
            return;
        }
        const std::uintmax_t available = std::uintmax_t{status.f_bavail} * status.f_frsize;
        ASSERT_GT(available, ROOM_LEFT);
        const int filler = open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(filler, 0);
        EXPECT_EQ(fallocate(filler, 0, 0, static_cast<off_t>(available - ROOM_LEFT)), 0) << std::strerror(errno);
        close(filler);
    }

    // The free room, all that the file system has settled counted, and the size of a block.
    std::pair<std::uintmax_t, std::uintmax_t> free_bytes() const
    {
        sync();
        struct statvfs status {};
        if (statvfs(at_.c_str(), &status) != 0) {
            return {0, 0};
        }
        return {std::uintmax_t{status.f_bfree} * status.f_frsize, status.f_frsize};
    }

private:
    fs::path at_;
    Medium medium_;
    bool mounted_ = false;
    std::string why_not_;
};

struct AwkwardTarget {
    std::string name;
    fs::perms folder_mode;
    std::string target{};               // the name keldo writes, in the folder
    bool target_exists = true;          // with old_output, or the input itself when it is "game.elf"
    bool others_own_the_files = false;  // the folder and target belong to root, keldo runs as nobody
    std::string failing_message = "File write error\n";
    std::string message = "Done\n";
    bool in_place = false;              // the folder takes no new file from keldo: the old one is overwritten
    std::size_t old_length = 0;         // the old file has this many bytes, not old_output's
    bool file_size_signal_kept = false; // crossing the file-size limit would end keldo
    std::string links_to{};             // the target is a link to this missing file, relative to the folder
    std::size_t path_length = 0;        // the target's whole path has this many bytes, in folders of long names
    Medium medium = Medium::usual;
};

void PrintTo(const AwkwardTarget& c, std::ostream* os) { *os << c.name; }

class KeldoReplaceTarget : public ::testing::TestWithParam<AwkwardTarget> {};

// Every folder in and under `top` (relative to it) with its names, sorted.
std::map<std::string, std::vector<std::string>> listings(const fs::path& top)
{
    std::map<std::string, std::vector<std::string>> found{{".", names_in(top)}};
    for (const auto& entry : fs::recursive_directory_iterator{top}) {
        if (!entry.is_symlink() && entry.is_directory()) {
            found[fs::relative(entry.path(), top).string()] = names_in(entry.path());
        }
    }
    return found;
}

// `folder`/name... with folders of names up to 200 bytes and a last name of 200 bytes, `length` bytes in all.
fs::path path_of_length(const fs::path& folder, std::size_t length)
{
    constexpr std::size_t longest = 200;
    std::size_t left = length - folder.string().size() - 1 - longest;
    fs::path path = folder;
    for (char letter = 'a'; left > 0; ++letter) {
        const std::size_t part = std::min(longest, left - 1);
        path /= std::string(part, letter);
        left -= part + 1;
    }
    return path / std::string(longest - 4, 'n').append(".elf");
}

// Each case runs twice: once with a file-size limit, so that the write fails part-way, and once without.
TEST_P(KeldoReplaceTarget, KeepsTheOldFileOrWritesTheNewOneAndLeavesNothingElse)
{
    const AwkwardTarget& c = GetParam();
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX folders and permissions";
    }
    if ((c.others_own_the_files || c.medium != Medium::usual) && !testing::running_as_root()) {
        GTEST_SKIP() << "needs root to give the files to another user or to mount a file system";
    }
    for (const bool write_fails : {true, false}) {
        testing::TemporaryFolder top;
        fs::permissions(top.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        std::optional<MountedFileSystem> disk;
        fs::path place = top.path / "place";
        if (c.medium != Medium::usual) {
            disk.emplace(top.path / "disk", c.medium);
            if (!disk->why_not().empty()) {
                GTEST_SKIP() << disk->why_not();
            }
            place = top.path / "disk/place";
        }
        fs::create_directory(place);
        const std::string input = (place / "game.elf").string();
        const fs::path target = c.path_length != 0 ? path_of_length(place, c.path_length) : place / c.target;
        fs::create_directories(target.parent_path());
        write_file(input, compressed);
        const Bytes old_target = c.target == "game.elf" ? compressed
                                 : c.old_length != 0    ? testing::executable_like(c.old_length, 3)
                                                        : old_output;
        if (c.target_exists && c.target != "game.elf") {
            write_file(target, old_target);
        }
        if (!c.links_to.empty()) {
            fs::create_directories((place / c.links_to).parent_path());
            fs::create_symlink(c.links_to, target);
        }
        const fs::path written = c.links_to.empty() ? target : place / c.links_to;
        if (testing::running_as_root() && !c.others_own_the_files) {
            [[maybe_unused]] const int place_given = chown(place.c_str(), testing::UNPRIVILEGED_ID, testing::UNPRIVILEGED_ID);
            for (const auto& entry : fs::recursive_directory_iterator{place}) {
                [[maybe_unused]] const int given =
                    lchown(entry.path().c_str(), testing::UNPRIVILEGED_ID, testing::UNPRIVILEGED_ID);
            }
        }
        if (c.others_own_the_files) {
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        }
        if (disk) {
            disk->fill();
        }
        fs::permissions(place, c.folder_mode);
        const auto listings_before = listings(place);
        struct stat old_status {};
        stat(written.c_str(), &old_status);
        const std::uintmax_t free_before = disk ? disk->free_bytes().first : 0;

        testing::RunOptions options{.unprivileged = true};
        if (write_fails) {
            options.file_size_limit = FILE_SIZE_LIMIT;
            options.file_size_signal_kept = c.file_size_signal_kept;
        }
        const auto outcome = run_program({keldo_for_anyone(top), input, target.string()}, options);
        fs::permissions(place, fs::perms::owner_all);

        const std::string& message = write_fails ? c.failing_message : c.message;
        const bool done = message == "Done\n";
        EXPECT_EQ(outcome.standard_output, console(banner + message)) << "write fails: " << write_fails;
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_EQ(outcome.exit_status, done ? 0 : 1);
        if (c.target_exists || done) {
            EXPECT_EQ(read_file(written), done ? decoded : old_target) << "write fails: " << write_fails;
        }
        if (c.target_exists && done) {
            struct stat new_status {};
            stat(written.c_str(), &new_status);
            EXPECT_EQ(new_status.st_ino == old_status.st_ino, c.in_place) << "the same file, overwritten";
        }
        if (!c.links_to.empty()) {
            EXPECT_TRUE(fs::is_symlink(target)) << "write fails: " << write_fails;
        }
        auto listings_after = listings_before;
        if (done && !c.target_exists) {
            auto& names = listings_after[fs::relative(written.parent_path(), place).string()];
            names.push_back(written.filename().string());
            std::sort(names.begin(), names.end());
        }
        EXPECT_EQ(listings(place), listings_after) << "write fails: " << write_fails;
        if (disk && c.medium == Medium::full_ext4) {
            // All of it but a block that ext4 may keep for the file's map of extents, which a reservation
            // spread over the last free blocks made deeper.
            const auto [free_after, block] = disk->free_bytes();
            EXPECT_LE(free_before, free_after + block) << "the room the write took is given back; write fails: "
                                                       << write_fails;
        }
    }
}

constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms open_folder = fs::perms::owner_all | read_only;
constexpr fs::perms sticky_folder = fs::perms::all | fs::perms::sticky_bit;

const std::string create_error = "File create error\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, KeldoReplaceTarget,
    ::testing::Values(
        AwkwardTarget{.name = "read_only_folder", .folder_mode = read_only, .target = "out.elf", .in_place = true},
        AwkwardTarget{.name = "read_only_folder_input_replaced_by_itself", .folder_mode = read_only,
                      .target = "game.elf", .in_place = true},
        AwkwardTarget{.name = "read_only_folder_new_name", .folder_mode = read_only, .target = "out.elf",
                      .target_exists = false, .failing_message = create_error, .message = create_error},
        // The limit falls inside the old file, which needs no new room: it is found before the first byte.
        AwkwardTarget{.name = "read_only_folder_old_file_past_the_file_size_limit", .folder_mode = read_only,
                      .target = "out.elf", .in_place = true, .old_length = 400000, .file_size_signal_kept = true},
        AwkwardTarget{.name = "read_only_folder_full_ext4", .folder_mode = read_only, .target = "out.elf",
                      .message = "File write error\n", .in_place = true, .medium = Medium::full_ext4},
        AwkwardTarget{.name = "name_of_250_bytes", .folder_mode = open_folder, .target = std::string(246, 'n') + ".elf"},
        AwkwardTarget{.name = "new_name_of_250_bytes", .folder_mode = open_folder,
                      .target = std::string(246, 'n') + ".elf", .target_exists = false},
        AwkwardTarget{.name = "new_name_longer_than_a_name_may_be", .folder_mode = open_folder,
                      .target = std::string(252, 'n') + ".elf", .target_exists = false,
                      .failing_message = create_error, .message = create_error},
        // The temporary's own path would be longer than a path may be; its name in the folder is not.
        AwkwardTarget{.name = "path_near_the_longest", .folder_mode = open_folder, .path_length = PATH_MAX - 6},
        AwkwardTarget{.name = "new_path_near_the_longest", .folder_mode = open_folder, .target_exists = false,
                      .path_length = PATH_MAX - 6},
        AwkwardTarget{.name = "sticky_folder_another_users_file", .folder_mode = sticky_folder, .target = "out.elf",
                      .others_own_the_files = true, .in_place = true},
        AwkwardTarget{.name = "no_free_inode", .folder_mode = open_folder, .target = "out.elf",
                      .message = "File write error\n", .medium = Medium::tmpfs_without_free_inodes},
        AwkwardTarget{.name = "link_to_a_missing_file", .folder_mode = open_folder, .target = "link.elf",
                      .target_exists = false, .links_to = "real/target.elf"},
        AwkwardTarget{.name = "link_to_a_missing_file_full_ext4", .folder_mode = open_folder, .target = "link.elf",
                      .target_exists = false, .message = "File write error\n", .links_to = "real/target.elf",
                      .medium = Medium::full_ext4},
        AwkwardTarget{.name = "link_to_itself", .folder_mode = open_folder, .target = "loop.elf",
                      .target_exists = false, .failing_message = create_error, .message = create_error,
                      .links_to = "loop.elf"}),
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
            const auto started = std::chrono::steady_clock::now();
            const auto outcome = testing::run_tool(testing::tools.keldo, {folder / "game.elf", folder / "out.elf"},
                                                   {.signal = testing::RunOptions::Signal{signal_number, after}});
            stopped += outcome.signal == signal_number ? 1 : 0;
            // A run that the signal missed is a new measure of keldo's time: the first ones may all
            // have fallen on a machine busier than now.
            if (outcome.signal != signal_number) {
                run_time = std::min(run_time, std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now() - started));
            }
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

// A signal that falls while the new file is written: on the route of the named temporary (forced by
// an empty /proc/self/fd, so that no file without a name can be linked), where every signal that ends
// a process and can be caught must remove it, and for a link to a missing file on both routes. The
// signal is sent soon after the first new name shows in the folder that the file goes to.
struct StoppedWrite {
    std::string name;
    bool without_descriptor_folder;
    bool dangling_link; // new_name is link.elf, a link to real/target.elf, which is missing
    std::vector<int> signals;
};

void PrintTo(const StoppedWrite& c, std::ostream* os) { *os << c.name; }

class KeldoReplaceStopped : public ::testing::TestWithParam<StoppedWrite> {};

TEST_P(KeldoReplaceStopped, ASignalWhileTheNewFileIsWrittenLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    const StoppedWrite& c = GetParam();
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX signals";
    }
    if (c.without_descriptor_folder && !testing::running_as_root()) {
        GTEST_SKIP() << "needs root to run keldo with an empty /proc/self/fd";
    }
    testing::TemporaryFolder folder;
    write_file(folder / "game.elf", largest_output_file());
    fs::create_directory(folder.path / "real");
    if (c.dangling_link) {
        fs::create_symlink("real/target.elf", folder.path / "link.elf");
    }
    const std::string target = folder / (c.dangling_link ? "link.elf" : "out.elf");
    const fs::path written = c.dangling_link ? folder.path / "real/target.elf" : folder.path / "out.elf";
    testing::RunOptions options{.without_descriptor_folder = c.without_descriptor_folder};
    const auto first = testing::run_tool(testing::tools.keldo, {folder / "game.elf", target}, options);
    if (c.without_descriptor_folder && first.exit_status == 126) {
        GTEST_SKIP() << "cannot mount an empty file system over /proc/self/fd in a mount namespace";
    }
    ASSERT_EQ(first.exit_status, 0);
    const Bytes new_output = read_file(written);

    std::mt19937 random{2027};
    constexpr int runs = 3;
    for (const int signal_number : c.signals) {
        int stopped = 0;
        for (int run = 0; run < runs; ++run) {
            if (c.dangling_link) {
                fs::remove(written);
            } else {
                write_file(written, old_output);
            }
            const auto listings_before = listings(folder.path);
            options.signal = testing::RunOptions::Signal{signal_number, std::chrono::microseconds{random() % 1000},
                                                         written.parent_path().string()};
            const auto outcome = testing::run_tool(testing::tools.keldo, {folder / "game.elf", target}, options);
            stopped += outcome.signal == signal_number ? 1 : 0;
            const std::string context = "signal " + std::to_string(signal_number) + ", run " + std::to_string(run);

            auto listings_done = listings_before;
            if (c.dangling_link) {
                EXPECT_TRUE(fs::is_symlink(target)) << context;
                EXPECT_TRUE(!fs::exists(written) || read_file(written) == new_output) << context;
                listings_done[fs::relative(written.parent_path(), folder.path).string()] = {"target.elf"};
            } else {
                const Bytes left = read_file(written);
                EXPECT_TRUE(left == old_output || left == new_output) << context;
            }
            const auto listings_after = listings(folder.path);
            EXPECT_TRUE(listings_after == listings_before || listings_after == listings_done) << context;
            for (const auto& entry : fs::recursive_directory_iterator{folder.path}) {
                if (entry.path().filename().string().starts_with(".")) {
                    fs::remove(entry.path());
                }
            }
        }
        // The named temporary is written for milliseconds after it shows; a file that shows only when
        // complete may be done before the signal comes.
        if (c.without_descriptor_folder) {
            EXPECT_GT(stopped, 0) << "signal " << signal_number << " never arrived while keldo wrote";
        }
    }
}

const std::vector<int> ending_signals{SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM, SIGUSR1,
#if defined(SIGPOLL)
                                      SIGPOLL,
#endif
                                      SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ};

INSTANTIATE_TEST_SUITE_P(
    Cases, KeldoReplaceStopped,
    ::testing::Values(StoppedWrite{"named_temporary", true, false, ending_signals},
                      StoppedWrite{"named_temporary_link_to_a_missing_file", true, true, {SIGINT, SIGPIPE, SIGUSR1}},
                      StoppedWrite{"link_to_a_missing_file", false, true, {SIGINT, SIGTERM, SIGHUP}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace keldo
