// SPDX-License-Identifier: MIT
// The replace end to end, as a user meets it: folders that take no new file or refuse a rename, long
// names, a disk that fills up, and signals at any moment. Whatever happens, the old file is intact or
// the new one complete, and nothing else is left in the folder.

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

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// Made when first asked for, not at every start of this program, which runs once for each case.
const Bytes& decoded()
{
    static const Bytes bytes = testing::executable_like(300000, 7);
    return bytes;
}
const Bytes& compressed()
{
    static const Bytes bytes = testing::compressed_file(compress_stream(decoded()));
    return bytes;
}
// Far below the decoded size, above the compressed one: only the write can cross it.
constexpr unsigned long FILE_SIZE_LIMIT = 150000;

// For strace's -E: a sanitized build's runtime then neither looks for leaks under a tracer, where it
// cannot, nor takes the fatal signals over, so that a traced run ends as the tools alone would end.
// Other builds ignore it.
const std::string UNTRACED_SANITIZER =
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";

bool windows_runner() { return testing::tools.crlf_lines; }

// An absolute path as Windows programs under Wine name it: on drive Z:, the root.
std::string windows_path(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

// A copy of keldo (or of `tool`) in `top` (a folder anyone may enter), which the unprivileged user can
// run wherever the build folder is.
std::string keldo_for_anyone(const testing::TemporaryFolder& top,
                             const std::vector<std::string>& tool = testing::tools.keldo)
{
    const fs::path copy = top.path / fs::path{tool.back()}.filename();
    fs::copy_file(tool.back(), copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

// Where a case's folder is: on the test's own file system, or on one of its own, mounted for the case.
enum class Medium {
    usual,
    ext4,                       // an ext4 image on a loop device, mounted with ACLs
    full_ext4,                  // the same, filled up to ROOM_LEFT once the case's files are in
    full_xfs,                   // an XFS image on a loop device, filled up the same way
    tmpfs_without_free_inodes,  // a tmpfs with not one inode to spare once the case's files are in
    fat_through_fuse,           // a FAT image through FUSE (fusefat), which stores no mode
    bindfs,                     // a folder seen through bindfs, which has no fallocate that keeps the length
    bindfs_refusing_modes,      // the same with --chmod-deny, which refuses every chmod
    bindfs_refusing_attributes, // the same with --xattr-ro, which refuses every change of an attribute
};

// Less than any output the cases write.
constexpr std::uintmax_t ROOM_LEFT = std::uintmax_t{64} * 1024;

// A file system of the case's own in `at`, unmounted whatever happens.
class MountedFileSystem {
public:
    MountedFileSystem(const fs::path& at, Medium medium) : at_{at}, medium_{medium}
    {
        fs::create_directory(at);
        const std::string image = at.string() + ".img";
        if (medium == Medium::full_xfs) {
            // XFS is made no smaller than 300 MiB; the image is sparse.
            make_image(image, {"mkfs.xfs", "-q", "-f", image}, std::uintmax_t{320} << 20U);
            mount_with({"mount", "-o", "loop", image, at.string()}, "cannot mount an XFS image on a loop device");
        } else if (medium == Medium::ext4 || medium == Medium::full_ext4) {
            make_image(image, {"mkfs.ext4", "-q", "-F", "-m", "0", image});
            // No blocks kept for root (-m 0): the disk is as full for root's filler as for the unprivileged user.
            mount_with({"mount", "-o", "loop,acl", image, at.string()}, "cannot mount an ext4 image on a loop device");
        } else if (medium == Medium::fat_through_fuse) {
            make_image(image, {"mkfs.vfat", image});
            mount_with({"fusefat", "-o", "rw+", image, at.string()}, "cannot mount a FAT image through FUSE (fusefat)");
        } else if (medium == Medium::bindfs || medium == Medium::bindfs_refusing_modes ||
                   medium == Medium::bindfs_refusing_attributes) {
            const std::string source = at.string() + ".source";
            fs::create_directory(source);
            std::vector<std::string> command{"bindfs", source, at.string()};
            if (medium == Medium::bindfs_refusing_modes) {
                command.insert(command.begin() + 1, "--chmod-deny");
            }
            if (medium == Medium::bindfs_refusing_attributes) {
                command.insert(command.begin() + 1, "--xattr-ro");
            }
            mount_with(command, "cannot mount a folder through bindfs");
        } else if (mount("keldo-test", at.c_str(), "tmpfs", 0, "size=4m,nr_inodes=64") == 0) {
            mounted_ = true;
        } else {
            why_not_ = std::string{"cannot mount a tmpfs: "} + std::strerror(errno);
        }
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

    // Takes the room (full_ext4) or the inodes (tmpfs) that the case's files left; the others stay as they are.
    void fill() const
    {
        if (medium_ != Medium::full_ext4 && medium_ != Medium::full_xfs &&
            medium_ != Medium::tmpfs_without_free_inodes) {
            return;
        }
        struct statvfs status {};
        ASSERT_EQ(statvfs(at_.c_str(), &status), 0);
        if (medium_ == Medium::tmpfs_without_free_inodes) {
            const std::string options = "nr_inodes=" + std::to_string(status.f_files - status.f_ffree);
            ASSERT_EQ(mount("keldo-test", at_.c_str(), "tmpfs", MS_REMOUNT, options.c_str()), 0)
                << std::strerror(errno);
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
    void make_image(const std::string& image, const std::vector<std::string>& make,
                    std::uintmax_t size = std::uintmax_t{8} << 20U)
    {
        testing::write_file(image, {});
        fs::resize_file(image, size);
        const auto made = run_program(make, {});
        if (made.exit_status != 0) {
            why_not_ = make[0] + " is missing or failed: " + made.standard_error;
        }
    }
    void mount_with(const std::vector<std::string>& command, const std::string& failure)
    {
        if (!why_not_.empty()) {
            return;
        }
        const auto mounted = run_program(command, {});
        mounted_ = mounted.exit_status == 0;
        if (!mounted_) {
            why_not_ = failure + ": " + mounted.standard_error;
        }
    }

    fs::path at_;
    Medium medium_;
    bool mounted_ = false;
    std::string why_not_;
};

// Who may do what with a file, as one line to compare: its type and permission bits, its owner and
// group, its access ACL (as the kernel keeps it) and its user attributes.
std::string access_rights(const fs::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return "missing";
    }
    std::ostringstream rights;
    rights << std::oct << status.st_mode << std::dec << ' ' << status.st_uid << ':' << status.st_gid;
    std::string value(4096, '\0');
    const ssize_t acl_size = getxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size());
    for (ssize_t at = 4; at + 8 <= acl_size; at += 8) {
        const auto field = [&](ssize_t offset, int bytes) {
            std::uint32_t number = 0;
            for (int i = bytes - 1; i >= 0; --i) {
                number = number << 8U | static_cast<std::uint8_t>(value[static_cast<std::size_t>(offset + i)]);
            }
            return number;
        };
        rights << " acl:" << field(at, 2) << ':' << field(at + 4, 4) << ':' << field(at + 2, 2);
    }
    std::string names(4096, '\0');
    const ssize_t names_size = listxattr(path.c_str(), names.data(), names.size());
    for (std::size_t at = 0; names_size > 0 && at < static_cast<std::size_t>(names_size);) {
        const std::string name = names.substr(at, names.find('\0', at) - at);
        at += name.size() + 1;
        const ssize_t size = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (name.starts_with("user.") && size >= 0) {
            rights << ' ' << name << '=' << value.substr(0, static_cast<std::size_t>(size));
        }
    }
    return rights.str();
}

// An entry of an ACL as the kernel keeps it (linux/posix_acl_xattr.h): its tag, its permissions
// (4 read, 2 write, 1 execute) and, for a named user or group, the id.
struct AclEntry {
    enum Tag : std::uint16_t {
        owner = 0x01,
        user = 0x02,
        owning_group = 0x04,
        group = 0x08,
        mask = 0x10,
        other = 0x20
    };
    Tag tag;
    std::uint16_t permissions;
    std::uint32_t id = 0xFFFFFFFFU;
};

// Sets the access ACL (or, for a folder, with `default_acl`, the ACL its new files take) of `path`.
void set_acl(const fs::path& path, const std::vector<AclEntry>& entries, bool default_acl = false)
{
    std::string value{'\2', '\0', '\0', '\0'};
    for (const AclEntry& entry : entries) {
        for (const std::uint32_t number :
             {std::uint32_t{entry.tag} | std::uint32_t{entry.permissions} << 16U, entry.id}) {
            for (unsigned shift = 0; shift < 32; shift += 8) {
                value += static_cast<char>(number >> shift & 0xFFU);
            }
        }
    }
    const char* name = default_acl ? "system.posix_acl_default" : "system.posix_acl_access";
    ASSERT_EQ(setxattr(path.c_str(), name, value.data(), value.size(), 0), 0) << path << ": " << std::strerror(errno);
}

// A file system's flags on a folder (chattr's +a, +i), set or cleared.
void set_folder_flags(const fs::path& folder, int flags)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(ioctl(descriptor, FS_IOC_SETFLAGS, &flags), 0) << std::strerror(errno);
    close(descriptor);
}

// A file mounted over another (as a container's volume is), unmounted whatever happens.
class BindMount {
public:
    BindMount(const fs::path& from, const fs::path& at) : at_{at}
    {
        EXPECT_EQ(mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    ~BindMount() { umount2(at_.c_str(), MNT_DETACH); }

private:
    fs::path at_;
};

// Who runs keldo: nobody, or root, who owns the FUSE mounts, or root without CAP_FOWNER, as in a
// restricted container, replacing nobody's file.
enum class User { nobody, root, root_without_cap_fowner };

// How a case's place is made, and who runs keldo there.
struct Preparation { // NOLINT(clang-analyzer-optin.performance.Padding)
    fs::perms folder_mode;
    std::string target{};               // the name keldo writes, in the folder
    bool target_exists = true;          // with old_output, or the input itself when it is "game.elf"
    bool others_own_the_files = false;  // the folder and target belong to root, keldo runs as nobody
    std::size_t old_length = 0;         // the old file has this many bytes, not old_output's
    bool file_size_signal_kept = false; // crossing the file-size limit would end keldo
    std::string links_to{};             // the target is a link to this missing file, relative to the folder
    std::size_t path_length = 0;        // the target's whole path has this many bytes, in folders of long names
    Medium medium = Medium::usual;
    User runs_as = User::nobody;                // the folder and target (unless others_own_the_files) belong to nobody
    fs::perms target_mode = fs::perms::unknown; // else the mode write_file gives
    std::vector<AclEntry> target_acl{};         // the old file's access ACL
    std::size_t attribute_size = 0;             // with target_acl: user.origin of this many bytes, not "mastered"
    std::vector<AclEntry> folder_default_acl{}; // the ACL that new files in the folder take
    int folder_flags = 0;                       // FS_APPEND_FL, FS_IMMUTABLE_FL, set once the files are in
    std::string bind_mounted_from{};            // the target is this file of the folder, mounted over it
    bool target_kept_by_root = false;           // the target belongs to root, not to nobody
    bool target_in_roots_group = false;         // the target is nobody's, in root's group, which nobody is not in
    std::string fault{};                        // a system call that fails, as strace's -e inject= says it
};

// What keldo says and leaves there: once as it is, once with a file-size limit that makes the write fail.
struct Expectation {
    std::string message = "Done\n";
    std::string failing_message = "File write error\n";
    bool in_place = false;    // the folder takes no new file from keldo: the old one is overwritten
    std::string new_rights{}; // the replaced file's (as access_rights says), where not the old's
};

struct AwkwardTarget {
    std::string name;
    Preparation place;
    Expectation expected{};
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

// A case's place as its preparation makes it, and what was there before keldo ran.
struct PreparedPlace {
    testing::TemporaryFolder top;
    std::optional<MountedFileSystem> disk;
    std::optional<BindMount> bound;
    fs::path place, target, written;
    std::string input;
    Bytes old_target;
    testing::RunOptions options_of_user;
    fs::path reference; // a new file made by touch, as any new file is made there
    std::map<std::string, std::vector<std::string>> listings_before;
    std::string rights_before;
    ino_t inode_before = 0;
    std::uintmax_t free_before = 0;
    std::string why_not; // empty once made
};

void prepare(PreparedPlace& p, const Preparation& c)
{
    fs::permissions(p.top.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    p.place = p.top.path / "place";
    if (c.medium != Medium::usual) {
        p.disk.emplace(p.top.path / "disk", c.medium);
        if (!p.disk->why_not().empty()) {
            p.why_not = p.disk->why_not();
            return;
        }
        p.place = p.top.path / "disk/place";
    }
    fs::create_directory(p.place);
    p.input = (p.place / "game.elf").string();
    p.target = c.path_length != 0 ? path_of_length(p.place, c.path_length) : p.place / c.target;
    fs::create_directories(p.target.parent_path());
    write_file(p.input, compressed());
    p.old_target = c.target == "game.elf" ? compressed()
                   : c.old_length != 0    ? testing::executable_like(c.old_length, 3)
                                          : old_output;
    if (c.target_exists && c.target != "game.elf") {
        write_file(c.bind_mounted_from.empty() ? p.target : p.place / c.bind_mounted_from, p.old_target);
    }
    if (!c.bind_mounted_from.empty()) {
        write_file(p.target, testing::hex("00"));
        p.bound.emplace(p.place / c.bind_mounted_from, p.target);
    }
    if (!c.links_to.empty()) {
        fs::create_directories((p.place / c.links_to).parent_path());
        fs::create_symlink(c.links_to, p.target);
    }
    p.written = c.links_to.empty() ? p.target : p.place / c.links_to;
    if (c.target_mode != fs::perms::unknown) {
        fs::permissions(p.written, c.target_mode);
    }
    if (!c.target_acl.empty()) {
        set_acl(p.written, c.target_acl);
        const std::string origin = c.attribute_size != 0 ? std::string(c.attribute_size, 'm') : "mastered";
        EXPECT_EQ(setxattr(p.written.c_str(), "user.origin", origin.data(), origin.size(), 0), 0)
            << std::strerror(errno);
    }
    if (!c.folder_default_acl.empty()) {
        set_acl(p.written.parent_path(), c.folder_default_acl, true);
    }
    if (testing::running_as_root() && !c.others_own_the_files && c.runs_as != User::root) {
        [[maybe_unused]] const int place_given =
            chown(p.place.c_str(), testing::UNPRIVILEGED_ID, testing::UNPRIVILEGED_ID);
        for (const auto& entry : fs::recursive_directory_iterator{p.place}) {
            if (!c.target_kept_by_root || entry.path() != p.written) {
                const bool roots_group = c.target_in_roots_group && entry.path() == p.written;
                [[maybe_unused]] const int given =
                    lchown(entry.path().c_str(), testing::UNPRIVILEGED_ID, roots_group ? 0 : testing::UNPRIVILEGED_ID);
            }
        }
    }
    if (c.others_own_the_files) {
        fs::permissions(p.target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    }
    p.options_of_user = {.unprivileged = c.runs_as == User::nobody,
                         .without_cap_fowner = c.runs_as == User::root_without_cap_fowner};
    // What any new file gets in that folder, from the same user: open(..., 0666), as touch makes it.
    p.reference = p.written.parent_path() / "made-by-touch";
    if (!c.target_exists) {
        run_program({"touch", p.reference.string()}, p.options_of_user);
    }
    if (p.disk) {
        p.disk->fill();
    }
    std::error_code refused; // by a file system that stores no mode, which the case then does not need
    fs::permissions(p.place, c.folder_mode, refused);
    if (c.folder_flags != 0) {
        set_folder_flags(p.place, c.folder_flags);
    }
    p.listings_before = listings(p.place);
    p.rights_before = access_rights(p.written);
    struct stat old_status {};
    stat(p.written.c_str(), &old_status);
    p.inode_before = old_status.st_ino;
    p.free_before = p.disk ? p.disk->free_bytes().first : 0;
}

// Each case runs twice: once with a file-size limit, so that the write fails part-way, and once without.
TEST_P(KeldoReplaceTarget, KeepsTheOldFileOrWritesTheNewOneAndLeavesNothingElse)
{
    const Preparation& c = GetParam().place;
    const Expectation& expected = GetParam().expected;
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX folders and permissions";
    }
    const bool needs_root = c.others_own_the_files || c.medium != Medium::usual || c.runs_as != User::nobody ||
                            !c.bind_mounted_from.empty() || c.target_in_roots_group;
    if (needs_root && !testing::running_as_root()) {
        GTEST_SKIP() << "needs root to give the files to another user, to mount a file system or to drop a capability";
    }
    for (const bool write_fails : {true, false}) {
        PreparedPlace p;
        prepare(p, c);
        if (!p.why_not.empty()) {
            GTEST_SKIP() << p.why_not;
        }
        testing::RunOptions options = p.options_of_user;
        if (write_fails) {
            options.file_size_limit = FILE_SIZE_LIMIT;
            options.file_size_signal_kept = c.file_size_signal_kept;
        }
        std::vector<std::string> command{keldo_for_anyone(p.top), p.input, p.target.string()};
        if (!c.fault.empty()) {
            command.insert(command.begin(),
                           {"strace", "-f", "-o", "/dev/null", "-E", UNTRACED_SANITIZER, "-e", "inject=" + c.fault});
        }
        const auto outcome = run_program(command, options);
        if (outcome.exit_status == 127) {
            GTEST_SKIP() << "strace is missing";
        }
        if (c.folder_flags != 0) {
            set_folder_flags(p.place, 0);
        }
        std::error_code refused;
        fs::permissions(p.place, fs::perms::owner_all, refused);

        const std::string& message = write_fails ? expected.failing_message : expected.message;
        const bool done = message == "Done\n";
        const std::string context = "write fails: " + std::to_string(write_fails);
        EXPECT_EQ(outcome.standard_output, console(banner + message)) << context;
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_EQ(outcome.exit_status, done ? 0 : 1);
        if (c.target_exists || done) {
            EXPECT_EQ(read_file(p.written), done ? decoded() : p.old_target) << context;
        }
        if (c.target_exists && done) {
            struct stat new_status {};
            stat(p.written.c_str(), &new_status);
            EXPECT_EQ(new_status.st_ino == p.inode_before, expected.in_place) << "the same file, overwritten";
        }
        // Exactly who could read and write it before, or what any new file gets there.
        const std::string rights_expected = !c.target_exists                       ? access_rights(p.reference)
                                            : done && !expected.new_rights.empty() ? expected.new_rights
                                                                                   : p.rights_before;
        if (c.target_exists || done) {
            EXPECT_EQ(access_rights(p.written), rights_expected) << context;
        }
        if (!c.links_to.empty()) {
            EXPECT_TRUE(fs::is_symlink(p.target)) << context;
        }
        auto listings_after = p.listings_before;
        if (done && !c.target_exists) {
            auto& names = listings_after[fs::relative(p.written.parent_path(), p.place).string()];
            names.push_back(p.written.filename().string());
            std::sort(names.begin(), names.end());
        }
        EXPECT_EQ(listings(p.place), listings_after) << context;
        if (p.disk && c.medium == Medium::full_ext4) {
            // All of it but a block that ext4 may keep for the file's map of extents, which a reservation
            // spread over the last free blocks made deeper.
            const auto [free_after, block] = p.disk->free_bytes();
            EXPECT_LE(p.free_before, free_after + block) << "the room the write took is given back; " << context;
        }
    }
}

constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms open_folder = fs::perms::owner_all | read_only;
constexpr fs::perms sticky_folder = fs::perms::all | fs::perms::sticky_bit;

const std::string create_error = "File create error\n";
constexpr fs::perms write_and_enter_only = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                           fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
// 06755 and 04755.
constexpr fs::perms set_id_program = open_folder | fs::perms::set_uid | fs::perms::set_gid;
constexpr fs::perms set_user_id_program = open_folder | fs::perms::set_uid;
constexpr fs::perms owner_reads_group_reads = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

// user::rw- user:1:rw- group::r-- mask::rw- other::---, where the mode alone would say 0640.
const std::vector<AclEntry> shared_with_user_1{{AclEntry::owner, 6},
                                               {AclEntry::user, 6, 1},
                                               {AclEntry::owning_group, 4},
                                               {AclEntry::mask, 6},
                                               {AclEntry::other, 0}};
// user::rw- user:nobody:rw- group::rw- mask::rw- other::---
const std::vector<AclEntry> shared_with_nobody_and_the_group{{AclEntry::owner, 6},
                                                             {AclEntry::user, 6, testing::UNPRIVILEGED_ID},
                                                             {AclEntry::owning_group, 6},
                                                             {AclEntry::mask, 6},
                                                             {AclEntry::other, 0}};
// As setfacl -d -m u:nobody:rw gives a folder of mode 0755.
const std::vector<AclEntry> new_files_shared_with_nobody{{AclEntry::owner, 7},
                                                         {AclEntry::user, 6, testing::UNPRIVILEGED_ID},
                                                         {AclEntry::owning_group, 5},
                                                         {AclEntry::mask, 7},
                                                         {AclEntry::other, 5}};
// As setfacl -d -m u:1:rw gives a folder of mode 0755.
const std::vector<AclEntry> new_files_shared_with_user_1{{AclEntry::owner, 7},
                                                         {AclEntry::user, 6, 1},
                                                         {AclEntry::owning_group, 5},
                                                         {AclEntry::mask, 7},
                                                         {AclEntry::other, 5}};
// The same with 37 users more, 332 bytes, as large as the attribute room of a small ext4 file allows
// beside a user attribute of 800 bytes only when the new file's copy of it is gone.
std::vector<AclEntry> new_files_shared_with_38_users()
{
    std::vector<AclEntry> entries = new_files_shared_with_user_1;
    for (std::uint32_t user = 1001; user <= 1037; ++user) {
        entries.insert(entries.begin() + 2, AclEntry{AclEntry::user, 6, user});
    }
    std::sort(entries.begin() + 1, entries.begin() + 39,
              [](const AclEntry& a, const AclEntry& b) { return a.id < b.id; });
    return entries;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeldoReplaceTarget,
    ::testing::Values(
        AwkwardTarget{"read_only_folder", {.folder_mode = read_only, .target = "out.elf"}, {.in_place = true}},
        AwkwardTarget{"read_only_folder_input_replaced_by_itself",
                      {.folder_mode = read_only, .target = "game.elf"},
                      {.in_place = true}},
        AwkwardTarget{"read_only_folder_new_name",
                      {.folder_mode = read_only, .target = "out.elf", .target_exists = false},
                      {.message = create_error, .failing_message = create_error}},
        // The limit falls inside the old file, which needs no new room: it is found before the first byte.
        AwkwardTarget{
            "read_only_folder_old_file_past_the_file_size_limit",
            {.folder_mode = read_only, .target = "out.elf", .old_length = 400000, .file_size_signal_kept = true},
            {.in_place = true}},
        AwkwardTarget{"read_only_folder_full_ext4",
                      {.folder_mode = read_only, .target = "out.elf", .medium = Medium::full_ext4},
                      {.message = "File write error\n", .in_place = true}},
        AwkwardTarget{"name_of_250_bytes", {.folder_mode = open_folder, .target = std::string(246, 'n') + ".elf"}},
        AwkwardTarget{"new_name_of_250_bytes",
                      {.folder_mode = open_folder, .target = std::string(246, 'n') + ".elf", .target_exists = false}},
        AwkwardTarget{"new_name_longer_than_a_name_may_be",
                      {.folder_mode = open_folder, .target = std::string(252, 'n') + ".elf", .target_exists = false},
                      {.message = create_error, .failing_message = create_error}},
        // The temporary's own path would be longer than a path may be; its name in the folder is not.
        AwkwardTarget{"path_near_the_longest", {.folder_mode = open_folder, .path_length = PATH_MAX - 6}},
        AwkwardTarget{"new_path_near_the_longest",
                      {.folder_mode = open_folder, .target_exists = false, .path_length = PATH_MAX - 6}},
        AwkwardTarget{"sticky_folder_another_users_file",
                      {.folder_mode = sticky_folder, .target = "out.elf", .others_own_the_files = true},
                      {.in_place = true}},
        AwkwardTarget{"no_free_inode",
                      {.folder_mode = open_folder, .target = "out.elf", .medium = Medium::tmpfs_without_free_inodes},
                      {.message = "File write error\n"}},
        AwkwardTarget{
            "link_to_a_missing_file",
            {.folder_mode = open_folder, .target = "link.elf", .target_exists = false, .links_to = "real/target.elf"}},
        AwkwardTarget{"link_to_a_missing_file_full_ext4",
                      {.folder_mode = open_folder,
                       .target = "link.elf",
                       .target_exists = false,
                       .links_to = "real/target.elf",
                       .medium = Medium::full_ext4},
                      {.message = "File write error\n"}},
        AwkwardTarget{
            "link_to_itself",
            {.folder_mode = open_folder, .target = "loop.elf", .target_exists = false, .links_to = "loop.elf"},
            {.message = create_error, .failing_message = create_error}},
        AwkwardTarget{"access_acl",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .target_acl = shared_with_user_1}},
        AwkwardTarget{"private_file_in_a_folder_with_a_default_acl",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .target_mode = owner_reads_group_reads,
                       .folder_default_acl = new_files_shared_with_user_1}},
        AwkwardTarget{"new_name_in_a_folder_with_a_default_acl",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .target_exists = false,
                       .medium = Medium::ext4,
                       .folder_default_acl = new_files_shared_with_user_1}},
        AwkwardTarget{
            "append_only_folder",
            {.folder_mode = open_folder, .target = "out.elf", .medium = Medium::ext4, .folder_flags = FS_APPEND_FL},
            {.in_place = true}},
        AwkwardTarget{"append_only_folder_new_name",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .target_exists = false,
                       .medium = Medium::ext4,
                       .folder_flags = FS_APPEND_FL}},
        // Its flags are asked of the folder itself, which nobody may read here.
        AwkwardTarget{"append_only_folder_nobody_may_read",
                      {.folder_mode = write_and_enter_only,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .folder_flags = FS_APPEND_FL},
                      {.in_place = true}},
        AwkwardTarget{
            "immutable_folder",
            {.folder_mode = open_folder, .target = "out.elf", .medium = Medium::ext4, .folder_flags = FS_IMMUTABLE_FL},
            {.in_place = true}},
        AwkwardTarget{"immutable_folder_new_name",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .target_exists = false,
                       .medium = Medium::ext4,
                       .folder_flags = FS_IMMUTABLE_FL},
                      {.message = create_error, .failing_message = create_error}},
        // Written through its ACL, root's file cannot stay root's, nor in root's group: the group it is
        // in now gets only what others had.
        AwkwardTarget{"another_groups_file_written_through_its_acl",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .target_mode = fs::perms::none,
                       .target_acl = shared_with_nobody_and_the_group,
                       .target_kept_by_root = true},
                      {.new_rights = "100660 65534:65534 acl:1:4294967295:6 acl:2:65534:6 acl:4:4294967295:0 "
                                     "acl:16:4294967295:6 acl:32:4294967295:0 user.origin=mastered"}},
        // Nobody's file in root's group: its group cannot be given, and the group the new file is in
        // gets only what others had, none (0640 becomes 0600) or some (0604 becomes 0644).
        AwkwardTarget{"another_groups_file_others_have_nothing",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .target_mode = owner_reads_group_reads,
                       .target_in_roots_group = true},
                      {.new_rights = "100600 65534:65534"}},
        AwkwardTarget{"another_groups_file_others_may_read",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .target_mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                       .target_in_roots_group = true},
                      {.new_rights = "100644 65534:65534"}},
        AwkwardTarget{"root_without_cap_fowner_another_users_file",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .runs_as = User::root_without_cap_fowner,
                       .target_acl = shared_with_user_1}},
        AwkwardTarget{"fat_through_fuse",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::fat_through_fuse,
                       .runs_as = User::root}},
        AwkwardTarget{"fat_through_fuse_new_name",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .target_exists = false,
                       .medium = Medium::fat_through_fuse,
                       .runs_as = User::root}},
        // The new file cannot be given the old one's mode, and keeps its private one.
        AwkwardTarget{"bindfs_refusing_modes",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::bindfs_refusing_modes,
                       .runs_as = User::root},
                      {.new_rights = "100600 0:0"}},
        AwkwardTarget{"bindfs_refusing_modes_new_name",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .target_exists = false,
                       .medium = Medium::bindfs_refusing_modes,
                       .runs_as = User::root}},
        // No ACL to remove: nothing is asked of a mount that refuses every change of an attribute.
        AwkwardTarget{"bindfs_refusing_attribute_changes",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::bindfs_refusing_attributes,
                       .runs_as = User::root}},
        // In place, with no fallocate and a file that may be written but not read.
        AwkwardTarget{"read_only_folder_write_only_file_without_fallocate",
                      {.folder_mode = read_only,
                       .target = "out.elf",
                       .medium = Medium::bindfs,
                       .target_mode = fs::perms::owner_write},
                      {.in_place = true}},
        AwkwardTarget{"bind_mounted_target",
                      {.folder_mode = open_folder, .target = "out.elf", .bind_mounted_from = "host.elf"},
                      {.in_place = true}},
        // The default ACL the new file takes goes before the attributes, whose room it could take.
        AwkwardTarget{"attribute_beside_an_inherited_acl",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .target_acl = shared_with_user_1,
                       .attribute_size = 800,
                       .folder_default_acl = new_files_shared_with_38_users()}},
        // The folder's flags cannot be read as the kernel keeps them (statx refused, as older container
        // profiles do): they are read as chattr reads them, or, where nobody may read the folder, the
        // folder is taken to keep every name.
        AwkwardTarget{"append_only_folder_statx_refused",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .folder_flags = FS_APPEND_FL,
                       .fault = "statx:error=EPERM"},
                      {.in_place = true}},
        AwkwardTarget{"append_only_folder_nobody_may_read_statx_refused",
                      {.folder_mode = write_and_enter_only,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .folder_flags = FS_APPEND_FL,
                       .fault = "statx:error=EPERM"},
                      {.in_place = true}},
        // A truncate that fails is found before the first byte changes.
        AwkwardTarget{"read_only_folder_truncate_fails",
                      {.folder_mode = read_only,
                       .target = "out.elf",
                       .old_length = 400000,
                       .fault = "ftruncate:error=EIO:when=1"},
                      {.message = "File write error\n", .in_place = true}},
        // A shorter file over the old one's blocks needs no room, which a nearly full XFS would refuse.
        AwkwardTarget{"read_only_folder_full_xfs_shorter_file",
                      {.folder_mode = read_only, .target = "out.elf", .old_length = 400000, .medium = Medium::full_xfs},
                      {.in_place = true}},
        // Set-user-ID and set-group-ID bits are cleared on every route, also where the kernel's
        // write would keep them (root writing).
        AwkwardTarget{
            "set_id_file",
            {.folder_mode = open_folder, .target = "out.elf", .runs_as = User::root, .target_mode = set_id_program},
            {.new_rights = "100755 0:0"}},
        AwkwardTarget{"set_id_file_named_temporary",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::bindfs,
                       .runs_as = User::root,
                       .target_mode = set_id_program},
                      {.new_rights = "100755 0:0"}},
        AwkwardTarget{"append_only_folder_set_id_file",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::ext4,
                       .runs_as = User::root,
                       .target_mode = set_id_program,
                       .folder_flags = FS_APPEND_FL},
                      {.in_place = true, .new_rights = "100755 0:0"}},
        AwkwardTarget{"bind_mounted_set_user_id_file",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .runs_as = User::root,
                       .target_mode = set_user_id_program,
                       .bind_mounted_from = "host.elf"},
                      {.in_place = true, .new_rights = "100755 0:0"}},
        // In place where nothing can reserve room and a file cannot be truncated.
        AwkwardTarget{"bind_mounted_target_on_fat_through_fuse",
                      {.folder_mode = open_folder,
                       .target = "out.elf",
                       .medium = Medium::fat_through_fuse,
                       .runs_as = User::root,
                       .bind_mounted_from = "host.elf"},
                      {.in_place = true}}),
    [](const auto& info) { return info.param.name; });

TEST(KeldoReplace, AnEmptyNameCannotBeCreated)
{
    testing::TemporaryFolder folder;
    write_file(folder / "game.elf", compressed());
    const auto outcome =
        testing::run_tool(testing::tools.keldo, {"game.elf", ""}, {.working_folder = folder.path.string()});
    EXPECT_EQ(outcome.standard_output, console(banner + "File create error\n"));
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"game.elf"});
}

// A kill just before any of the calls that give the new file its rights leaves the named temporary
// no more open than the file it was to replace: here, closed to the user that the folder's default
// ACL names, as the old file is. strace ends keldo with SIGKILL on entering the call, so nothing
// depends on timing; bindfs has no unnamed files, so the temporary is named from the start.
TEST(KeldoReplace, ATemporaryIsNeverMoreOpenThanTheFileItReplaces)
{
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX rights";
    }
    if (!testing::running_as_root()) {
        GTEST_SKIP() << "needs root to mount file systems";
    }
    testing::TemporaryFolder top;
    fs::permissions(top.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const MountedFileSystem disk{top.path / "disk", Medium::ext4};
    if (!disk.why_not().empty()) {
        GTEST_SKIP() << disk.why_not();
    }
    const MountedFileSystem view{top.path / "disk/view", Medium::bindfs};
    if (!view.why_not().empty()) {
        GTEST_SKIP() << view.why_not();
    }
    const fs::path source = top.path / "disk/view.source";
    write_file(source / "game.elf", compressed());
    write_file(source / "out.elf", old_output);
    fs::permissions(source / "out.elf", owner_reads_group_reads);
    ASSERT_EQ(setxattr((source / "out.elf").c_str(), "user.origin", "mastered", 8, 0), 0);
    set_acl(source, new_files_shared_with_nobody, true);
    const auto nobody_may_open = [](const fs::path& file) {
        return run_program({"sh", "-c", "test -r \"$1\" || test -w \"$1\"", "sh", file.string()},
                           {.unprivileged = true})
                   .exit_status == 0;
    };
    ASSERT_FALSE(nobody_may_open(source / "out.elf"));

    for (const std::string call : {"fchown", "fremovexattr", "fsetxattr", "fchmod"}) {
        const auto outcome = run_program({"strace", "-f", "-o", "/dev/null", "-e", "inject=" + call + ":signal=SIGKILL",
                                          testing::tools.keldo.back(), (top.path / "disk/view/game.elf").string(),
                                          (top.path / "disk/view/out.elf").string()},
                                         {});
        if (outcome.exit_status == 127) {
            GTEST_SKIP() << "strace is missing";
        }
        std::vector<fs::path> temporaries;
        for (const auto& entry : fs::directory_iterator{source}) {
            if (entry.path().filename().string().starts_with(".out.elf.keldo-")) {
                temporaries.push_back(entry.path());
            }
        }
        ASSERT_EQ(temporaries.size(), 1U) << "keldo was not stopped at " << call << ": " << outcome.standard_output;
        EXPECT_FALSE(nobody_may_open(temporaries[0])) << "killed at " << call << ": " << access_rights(temporaries[0]);
        EXPECT_EQ(read_file(source / "out.elf"), old_output);
        fs::remove(temporaries[0]);
    }
}

// The file that the tool's own messages go to cannot also take its output: the messages would be
// written into the new bytes, or go on to a file that has lost its name. It is refused before a byte
// of it changes, whichever way it would have been written.
TEST(KeldoReplace, TheFileThatStandardOutputGoesToIsRefused)
{
    struct Case {
        std::string name;
        bool packs;            // keldo-pack rather than keldo
        bool named_dev_stdout; // new_name is /dev/stdout, not the file's own name
        bool appends;          // as a shell's >>, else >
        bool read_only_folder; // the folder takes no new file: the way in place
    };
    const std::string pack_banner =
        "\nKELDO-PACK - version " + std::string{VERSION} + "\nELF compressor for 'Quorvane - PSX'\n\n";
    for (const Case& c : {Case{"dev_stdout_appended", false, true, true, false},
                          Case{"own_name_written_over", false, false, false, false},
                          Case{"dev_stdout_appended_in_place", false, true, true, true},
                          Case{"own_name_appended_in_place", false, false, true, true},
                          Case{"keldo_pack_dev_stdout_appended", true, true, true, false}}) {
        if (windows_runner() && (c.named_dev_stdout || c.read_only_folder)) {
            continue; // POSIX names and permissions
        }
        testing::TemporaryFolder top;
        fs::permissions(top.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const fs::path place = top.path / "place";
        fs::create_directory(place);
        write_file(place / "game.elf", compressed());
        write_file(place / "decoded.elf", decoded());
        write_file(place / "out.elf", old_output);
        if (testing::running_as_root()) {
            for (const fs::path& path : {place, place / "game.elf", place / "decoded.elf", place / "out.elf"}) {
                ASSERT_EQ(chown(path.c_str(), testing::UNPRIVILEGED_ID, testing::UNPRIVILEGED_ID), 0);
            }
        }
        if (c.read_only_folder) {
            fs::permissions(place, read_only);
        }
        const std::string output = (place / "out.elf").string();
        const std::string new_name = c.named_dev_stdout ? "/dev/stdout" : output;
        const std::vector<std::string>& tool = c.packs ? testing::tools.keldo_pack : testing::tools.keldo;
        std::vector<std::string> arguments{place / "game.elf", new_name};
        if (c.packs) {
            arguments.insert(arguments.begin() + 1, place / "decoded.elf");
        }
        testing::RunOutcome outcome;
        if (windows_runner()) {
            // Windows' own redirection, by its command interpreter: the console handle that Wine makes
            // of a POSIX descriptor tells nothing of the file behind it.
            std::string line = windows_path(tool.back());
            for (const std::string& argument : arguments) {
                line += ' ' + windows_path(argument);
            }
            line += (c.appends ? " >> " : " > ") + windows_path(output);
            outcome = run_program({tool.front(), "cmd", "/c", line}, {});
        } else {
            // A copy the unprivileged user can run, wherever the build folder is.
            std::vector<std::string> command{keldo_for_anyone(top, tool)};
            command.insert(command.end(), arguments.begin(), arguments.end());
            outcome =
                run_program(command, {.unprivileged = true,
                                      .standard_output_file = testing::RunOptions::OutputFile{output, c.appends}});
        }
        fs::permissions(place, fs::perms::owner_all);

        const std::string printed = console((c.packs ? pack_banner : banner) + create_error);
        Bytes expected = c.appends ? old_output : Bytes{};
        expected.insert(expected.end(), printed.begin(), printed.end());
        EXPECT_EQ(read_file(output), expected) << c.name;
        EXPECT_EQ(outcome.standard_output, "") << c.name;
        EXPECT_EQ(outcome.standard_error, "") << c.name;
        EXPECT_EQ(outcome.exit_status, 1) << c.name;
        EXPECT_EQ(names_in(place), (std::vector<std::string>{"decoded.elf", "game.elf", "out.elf"})) << c.name;
    }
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

// One system call of a run: its name, and which of the run's calls of that name it is, from 1 (as
// strace's when= counts them), with strace's line for it.
struct SystemCall {
    std::string name;
    int occurrence;
    std::string line;
};

// The system calls that `command` makes, in order, as strace writes them into `trace`; none when
// strace is missing. `options` are those of the runs to come, so that each takes the same route.
std::optional<std::vector<SystemCall>> system_calls_of(const std::vector<std::string>& command,
                                                       const testing::RunOptions& options, const std::string& trace)
{
    std::vector<std::string> traced{"strace", "-D", "-f", "-o", trace, "-E", UNTRACED_SANITIZER};
    traced.insert(traced.end(), command.begin(), command.end());
    if (run_program(traced, options).exit_status == 127) {
        return std::nullopt;
    }
    if (!fs::exists(trace)) {
        return std::vector<SystemCall>{};
    }
    // The tracer, the program's grandchild, writes the end of the trace after the program is gone:
    // the last line of a whole trace tells how the program ended.
    std::vector<std::string> lines;
    while (lines.empty() || lines.back().find("+++ ") == std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
        lines.clear();
        std::ifstream in{trace};
        for (std::string line; std::getline(in, line) && !in.eof();) {
            lines.push_back(line);
        }
    }
    std::vector<SystemCall> calls;
    std::map<std::string, int> seen;
    for (const std::string& line : lines) {
        // "PID  name(arguments) = result"; a call of another thread may be cut in two, its second
        // half "<... name resumed>", and signals and exits stand on lines of their own.
        const std::size_t name_at = line.find_first_not_of(' ', line.find(' '));
        const std::size_t name_end = line.find('(', name_at);
        if (name_at == std::string::npos || name_end == std::string::npos ||
            !std::isalpha(static_cast<unsigned char>(line[name_at]))) {
            continue;
        }
        const std::string name = line.substr(name_at, name_end - name_at);
        calls.push_back(SystemCall{name, ++seen[name], line});
    }
    return calls;
}

// The run of `command` with `signal_number` delivered at `call`, its occurrence-th call of that name,
// by strace as its tracer's grandchild (-D), so that the program keeps the process that `options` made
// for it. A run whose calls differ in number from the traced one (the sanitizers' runtime can make
// more or fewer) may never reach that occurrence: strace then delivers nothing, and the run is made
// again, so that a run that took the signal and went on is told from one that never had it.
testing::RunOutcome run_signalled_at(const SystemCall& call, int signal_number, const std::vector<std::string>& command,
                                     const testing::RunOptions& options)
{
    const testing::TemporaryFolder logs;
    const std::string log = logs / "strace.log";
    std::vector<std::string> traced{"strace",
                                    "-D",
                                    "-f",
                                    "-E",
                                    UNTRACED_SANITIZER,
                                    "-o",
                                    log,
                                    "-e",
                                    "trace=" + call.name,
                                    "-e",
                                    "inject=" + call.name + ":signal=" + std::to_string(signal_number) +
                                        ":when=" + std::to_string(call.occurrence)};
    traced.insert(traced.end(), command.begin(), command.end());
    // strace notes each signal it delivers as one the kernel sent, but for SIGKILL, which ends the
    // program before it could be noted: nothing else kills it.
    const std::string delivered = "si_code=SI_KERNEL";
    testing::RunOutcome outcome{};
    for (int attempt = 0; attempt < 5; ++attempt) {
        outcome = run_program(traced, options);
        const std::vector<std::uint8_t> written = testing::read_file(log);
        if (std::string{written.begin(), written.end()}.find(delivered) != std::string::npos ||
            (signal_number == SIGKILL && outcome.signal == SIGKILL)) {
            break;
        }
    }
    return outcome;
}

// The first of `calls` from `from` on named `name` whose line holds `text`, else calls.size().
std::size_t first_call(const std::vector<SystemCall>& calls, const std::string& name, const std::string& text,
                       std::size_t from = 0)
{
    for (std::size_t at = from; at < calls.size(); ++at) {
        if (calls[at].name == name && calls[at].line.find(text) != std::string::npos) {
            return at;
        }
    }
    return calls.size();
}

// Runs `command` stopped (SIGSTOP, from strace) right after `call`, does `meanwhile` while it is
// stopped, and lets it go on: another process's move at exactly that moment, whatever the timing.
// Empty when the run never made that call.
std::optional<testing::RunOutcome> run_with_a_move_after(const SystemCall& call,
                                                         const std::vector<std::string>& command,
                                                         const testing::RunOptions& options,
                                                         const std::function<void()>& meanwhile)
{
    const testing::TemporaryFolder logs;
    fs::permissions(logs.path, fs::perms::all); // strace may run as another user
    const std::string log = logs / "strace.log";
    std::vector<std::string> traced{"strace",
                                    "-D",
                                    "-f",
                                    "-E",
                                    UNTRACED_SANITIZER,
                                    "-o",
                                    log,
                                    "-e",
                                    "trace=" + call.name,
                                    "-e",
                                    "inject=" + call.name + ":signal=SIGSTOP:when=" + std::to_string(call.occurrence)};
    traced.insert(traced.end(), command.begin(), command.end());
    testing::StartedProgram started = testing::start_program(traced, options);
    // Until strace says so, or the program has ended (waited for without being reaped).
    for (;;) {
        const std::vector<std::uint8_t> written = fs::exists(log) ? read_file(log) : Bytes{};
        if (std::string{written.begin(), written.end()}.find("--- stopped by SIGSTOP ---") != std::string::npos) {
            break;
        }
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(started.process()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid != 0) {
            started.wait();
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    meanwhile();
    kill(started.process(), SIGCONT);
    return started.wait();
}

// A link planted by another user at any moment of root's write of a new name in a shared sticky
// folder (mode 1777, as /tmp), to a folder that user cannot enter: never followed, as the kernel would
// not follow it (fs.protected_symlinks, set for the test and restored after). keldo then refuses the
// name or replaces the link; nothing appears in the private folder.
TEST(KeldoReplace, ALinkPlantedByAnotherUserAtAnyMomentIsNeverFollowed)
{
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX links";
    }
    if (!testing::running_as_root()) {
        GTEST_SKIP() << "needs root to write as root beside another user and to set fs.protected_symlinks";
    }
    const fs::path setting = "/proc/sys/fs/protected_symlinks";
    const Bytes setting_before = read_file(setting);
    struct Restore {
        const fs::path& at;
        const Bytes& bytes;
        ~Restore() { write_file(at, bytes); }
    } restore{setting, setting_before};
    if (std::ofstream{setting} << "1\n"; read_file(setting) != testing::hex("31 0A")) {
        GTEST_SKIP() << "cannot set fs.protected_symlinks";
    }
    testing::TemporaryFolder top;
    testing::TemporaryFolder traces;
    fs::permissions(top.path, open_folder);
    fs::create_directory(top.path / "shared");
    fs::permissions(top.path / "shared", sticky_folder);
    fs::create_directory(top.path / "private");
    fs::permissions(top.path / "private", fs::perms::owner_all);
    write_file(top / "game.elf", compressed());
    const fs::path target = top.path / "shared/out.elf";
    const std::vector<std::string> command{testing::tools.keldo.back(), top / "game.elf", target.string()};
    const auto traced = system_calls_of(command, {}, traces / "trace");
    if (!traced) {
        GTEST_SKIP() << "strace is missing";
    }
    const std::vector<SystemCall>& calls = *traced;
    const std::size_t first = first_call(calls, "openat", "game.elf");
    const std::size_t done = first_call(calls, "write", "\"Done\\n\"", first);
    ASSERT_LT(done, calls.size()) << "keldo said no \"Done\"";

    for (std::size_t at = first; at <= done; ++at) {
        fs::remove(target);
        fs::remove_all(top.path / "private/evil");
        const auto outcome = run_with_a_move_after(calls[at], command, {}, [&] {
            run_program({"ln", "-s", "../private/evil", target.string()}, {.unprivileged = true});
        });
        const std::string context = "after " + calls[at].line;
        ASSERT_TRUE(outcome) << "keldo never made that call; " << context;
        EXPECT_EQ(names_in(top.path / "private"), std::vector<std::string>{}) << context;
        const bool done_here = outcome->standard_output == banner + "Done\n";
        EXPECT_TRUE(done_here || outcome->standard_output == banner + create_error) << context;
        EXPECT_EQ(outcome->exit_status, done_here ? 0 : 1) << context;
        EXPECT_EQ(names_in(top.path / "shared"), std::vector<std::string>{"out.elf"}) << context;
        EXPECT_EQ(!fs::is_symlink(target), done_here) << context;
        if (done_here) {
            EXPECT_EQ(read_file(target), decoded()) << context;
        }
    }
}

// In place, the file at the name swapped for another since it was looked at, by its owner, as keldo
// is about to open it: a FIFO (with a reader, which would take the bytes; without one, the open would
// wait for ever) or another file of the owner's. Neither is written: "File create error".
TEST(KeldoReplace, InPlaceAFileSwappedInSinceItWasLookedAtIsNotWritten)
{
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX folders and FIFOs";
    }
    if (!testing::running_as_root()) {
        GTEST_SKIP() << "needs root to swap a file in a folder its owner may not write";
    }
    for (const bool fifo : {true, false}) {
        testing::TemporaryFolder top;
        testing::TemporaryFolder traces;
        fs::permissions(top.path, open_folder);
        fs::permissions(traces.path, fs::perms::all); // written by strace as nobody
        const fs::path place = top.path / "place";
        fs::create_directory(place);
        write_file(place / "game.elf", compressed());
        write_file(place / "out.elf", old_output);
        write_file(top / "other.elf", old_output);
        for (const fs::path& path : {place, place / "game.elf", place / "out.elf", top.path / "other.elf"}) {
            ASSERT_EQ(chown(path.c_str(), testing::UNPRIVILEGED_ID, testing::UNPRIVILEGED_ID), 0);
        }
        fs::permissions(place, read_only);
        const std::vector<std::string> command{keldo_for_anyone(top), (place / "game.elf").string(),
                                               (place / "out.elf").string()};
        const testing::RunOptions as_nobody{.unprivileged = true};
        const auto traced = system_calls_of(command, as_nobody, traces / "trace");
        if (!traced) {
            GTEST_SKIP() << "strace is missing";
        }
        const std::vector<SystemCall>& calls = *traced;
        // The last open of out.elf for writing, with no O_CREAT: the one in place.
        std::size_t opened = calls.size();
        for (std::size_t at = 0; at < calls.size(); ++at) {
            const std::string& line = calls[at].line;
            if (calls[at].name == "openat" && line.find("out.elf\", O_WRONLY") != std::string::npos &&
                line.find("O_CREAT") == std::string::npos) {
                opened = at;
            }
        }
        ASSERT_LT(opened, calls.size()) << "keldo did not write in place";
        ASSERT_GT(opened, 0U);
        write_file(place / "out.elf", old_output);

        const fs::path swapped_in = top.path / "swapped-in";
        int reader = -1;
        if (fifo) {
            ASSERT_EQ(mkfifo(swapped_in.c_str(), 0666), 0) << std::strerror(errno);
            reader = open(swapped_in.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0) << std::strerror(errno);
        } else {
            fs::create_hard_link(top.path / "other.elf", swapped_in);
        }
        const auto outcome = run_with_a_move_after(calls[opened - 1], command, as_nobody,
                                                   [&] { fs::rename(swapped_in, place / "out.elf"); });
        fs::permissions(place, fs::perms::owner_all);
        const std::string context = fifo ? "a FIFO" : "another file";
        ASSERT_TRUE(outcome) << context;
        EXPECT_EQ(outcome->standard_output, banner + create_error) << context;
        EXPECT_EQ(outcome->exit_status, 1) << context;
        if (fifo) {
            std::array<char, 16> taken{};
            EXPECT_LE(read(reader, taken.data(), taken.size()), 0) << "bytes written into the FIFO";
            close(reader);
            EXPECT_EQ(fs::status(place / "out.elf").type(), fs::file_type::fifo);
        } else {
            EXPECT_EQ(read_file(top.path / "other.elf"), old_output);
        }
        EXPECT_EQ(names_in(place), (std::vector<std::string>{"game.elf", "out.elf"})) << context;
    }
}

// An error (EIO) at any call that reads the old file's rights or gives them to the new one, from the
// new file's first write to its link into place: the replace is refused with "File write error", the
// old file as it was, nothing left; or it is done with the rights whole. The copy of a user attribute
// aside, kept as well as can be, the closing of the old file, which reads nothing, and the calls of
// the memory allocator (a sanitized build's runtime maps memory there).
TEST(KeldoReplace, AnErrorReadingOrGivingTheOldRightsRefusesTheReplace)
{
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX rights";
    }
    if (!testing::running_as_root()) {
        GTEST_SKIP() << "needs root to mount a file system with ACLs and to give a file to another user";
    }
    testing::TemporaryFolder top;
    testing::TemporaryFolder traces;
    const MountedFileSystem disk{top.path / "disk", Medium::ext4};
    if (!disk.why_not().empty()) {
        GTEST_SKIP() << disk.why_not();
    }
    const fs::path place = top.path / "disk/place";
    fs::create_directory(place);
    write_file(place / "game.elf", compressed());
    const fs::path target = place / "out.elf";
    const auto make_old_file = [&] {
        write_file(target, old_output);
        ASSERT_EQ(chown(target.c_str(), 2001, 2001), 0);
        set_acl(target, shared_with_user_1);
        ASSERT_EQ(setxattr(target.c_str(), "user.origin", "mastered", 8, 0), 0);
    };
    make_old_file();
    const std::string rights_before = access_rights(target);
    const std::vector<std::string> command{testing::tools.keldo.back(), (place / "game.elf").string(), target.string()};
    const auto traced = system_calls_of(command, {}, traces / "trace");
    if (!traced) {
        GTEST_SKIP() << "strace is missing";
    }
    const std::vector<SystemCall>& calls = *traced;
    ASSERT_EQ(access_rights(target), rights_before) << "the rights are not taken over whole";
    const std::size_t made = first_call(calls, "openat", "O_TMPFILE");
    const std::size_t linked = first_call(calls, "linkat", " = 0", made);
    ASSERT_LT(linked, calls.size()) << "keldo wrote no file without a name";

    for (std::size_t at = made + 1; at < linked; ++at) {
        const SystemCall& call = calls[at];
        const bool of_memory = call.name == "mmap" || call.name == "munmap" || call.name == "madvise" ||
                               call.name == "mprotect" || call.name == "brk";
        if (of_memory || call.name == "close" ||
            (call.name == "fsetxattr" && call.line.find("\"user.") != std::string::npos)) {
            continue;
        }
        make_old_file();
        std::vector<std::string> failing{
            "strace", "-f",
            "-o",     "/dev/null",
            "-E",     UNTRACED_SANITIZER,
            "-e",     "inject=" + call.name + ":error=EIO:when=" + std::to_string(call.occurrence)};
        failing.insert(failing.end(), command.begin(), command.end());
        const auto outcome = run_program(failing, {});
        // A call whose failure has another way round (the old file opened for writing where it cannot be
        // for reading, say) may end in "Done", but only with the rights whole.
        const std::string context = "EIO at " + call.line;
        const bool done = outcome.standard_output == banner + "Done\n";
        EXPECT_TRUE(done || outcome.standard_output == banner + "File write error\n") << context;
        EXPECT_EQ(outcome.exit_status, done ? 0 : 1) << context;
        EXPECT_EQ(read_file(target), done ? decoded() : old_output) << context;
        EXPECT_EQ(access_rights(target), rights_before) << context;
        EXPECT_EQ(names_in(place), (std::vector<std::string>{"game.elf", "out.elf"})) << context;
    }
}

// A test name's part: letters, digits and underscores (RTMIN_1 for RTMIN+1).
std::string signal_name(int signal_number)
{
    const char* abbreviation = sigabbrev_np(signal_number);
    std::string name = abbreviation != nullptr ? abbreviation : "SIGNAL_" + std::to_string(signal_number);
    std::replace_if(
        name.begin(), name.end(), [](char letter) { return std::isalnum(static_cast<unsigned char>(letter)) == 0; },
        '_');
    return name;
}

// Each signal at each system call of keldo's from the opening of its input to its "Done", so that
// no moment is left to chance: a signal can only be taken between two calls, and keldo changes
// nothing outside itself but in them.
class KeldoReplaceSignalled : public ::testing::TestWithParam<int> {};

TEST_P(KeldoReplaceSignalled, AtAnyMomentLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    const int signal_number = GetParam();
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX signals";
    }
    // AddressSanitizer's runtime makes a number of its own calls that changes from run to run with
    // the address space's layout, so that the Nth call of a kind is not one moment.
    if (testing::address_sanitizer) {
        GTEST_SKIP() << "a call's number names no one moment under AddressSanitizer";
    }
    testing::TemporaryFolder folder;
    testing::TemporaryFolder traces;
    write_file(folder / "game.elf", largest_output_file());
    write_file(folder / "out.elf", old_output);
    const std::vector<std::string> command{testing::tools.keldo.back(), folder / "game.elf", folder / "out.elf"};
    const auto traced = system_calls_of(command, {}, traces / "trace");
    if (!traced) {
        GTEST_SKIP() << "strace is missing";
    }
    const std::vector<SystemCall>& calls = *traced;
    const Bytes new_output = read_file(folder / "out.elf");
    ASSERT_GT(new_output.size(), OUTPUT_CAPACITY - 257);
    const std::size_t first = first_call(calls, "openat", "game.elf");
    const std::size_t done = first_call(calls, "write", "\"Done\\n\"", first);
    // A kill cannot be caught: from naming the finished file to moving it into place, it leaves the name.
    const std::size_t named = first_call(calls, "linkat", " = 0", first);
    const std::size_t moved = first_call(calls, "renameat", "out.elf", named);
    ASSERT_LT(done, calls.size()) << "keldo said no \"Done\"";
    ASSERT_LT(moved, done) << "keldo named and moved no temporary";

    for (std::size_t at = first; at <= done; ++at) {
        write_file(folder / "out.elf", old_output);
        const auto outcome = run_signalled_at(calls[at], signal_number, command, {});
        const std::string context = "at " + calls[at].line;
        EXPECT_EQ(outcome.signal, signal_number) << context;
        const Bytes left = read_file(folder / "out.elf");
        EXPECT_TRUE(left == old_output || left == new_output) << context;
        const bool may_leave_a_name = signal_number == SIGKILL && at > named && at <= moved;
        const std::vector<std::string> only_the_files{"game.elf", "out.elf"};
        EXPECT_TRUE(names_in(folder.path) == only_the_files || may_leave_a_name) << context;
        for (const auto& entry : fs::directory_iterator{folder.path}) {
            if (entry.path().filename().string().starts_with(".")) {
                fs::remove(entry.path());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, KeldoReplaceSignalled, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGKILL),
                         [](const auto& info) { return signal_name(info.param); });

// A few signals of each kind, and those that the C library keeps for itself: what a build without
// the long sweeps sends, and what the statically linked commands are sent.
bool in_the_sample(int signal_number)
{
    const std::array sample{SIGINT, SIGTERM, SIGPWR, SIGSEGV, SIGRTMIN, SIGRTMAX};
    return std::ranges::find(sample, signal_number) != sample.end() || (signal_number > 31 && signal_number < SIGRTMIN);
}

// A signal while the new file is written, at each system call from the opening of the input to
// keldo's "Done": on the usual route for an existing name and for a new one, on the route of the
// named temporary (forced by an empty /proc/self/fd, so that no file without a name can be linked),
// and for a link to a missing file on both routes. A write is one call whatever its length: a short
// output has every moment of a long one.
struct StoppedWrite {
    std::string name;
    bool without_descriptor_folder;
    bool through_bindfs; // in a folder seen through bindfs, which has no unnamed files: the named temporary's route
    bool new_name;       // out.elf does not exist yet
    bool dangling_link;  // new_name is link.elf, a link to real/target.elf, which is missing
    int signal;
};

void PrintTo(const StoppedWrite& c, std::ostream* os) { *os << c.name << ' ' << signal_name(c.signal); }

class KeldoReplaceStopped : public ::testing::TestWithParam<StoppedWrite> {};

TEST_P(KeldoReplaceStopped, ASignalWhileTheNewFileIsWrittenLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    const StoppedWrite& c = GetParam();
    if (windows_runner()) {
        GTEST_SKIP() << "POSIX signals";
    }
    // The statically linked commands run the same code: the sample shows that it is linked the same way.
    if (testing::address_sanitizer) {
        GTEST_SKIP() << "a call's number names no one moment under AddressSanitizer";
    }
    if (testing::tools.static_tools && !in_the_sample(c.signal)) {
        GTEST_SKIP() << "the same code as the dynamically linked commands'";
    }
    if ((c.without_descriptor_folder || c.through_bindfs) && !testing::running_as_root()) {
        GTEST_SKIP() << "needs root to run keldo with an empty /proc/self/fd, or to mount a file system";
    }
    testing::TemporaryFolder top;
    testing::TemporaryFolder traces;
    std::optional<MountedFileSystem> view;
    fs::path folder = top.path;
    if (c.through_bindfs) {
        folder = top.path / "view";
        view.emplace(folder, Medium::bindfs);
        if (!view->why_not().empty()) {
            GTEST_SKIP() << view->why_not();
        }
    }
    write_file(folder / "game.elf", compressed());
    fs::create_directory(folder / "real");
    if (c.dangling_link) {
        fs::create_symlink("real/target.elf", folder / "link.elf");
    }
    const std::string target = (folder / (c.dangling_link ? "link.elf" : "out.elf")).string();
    const fs::path written = c.dangling_link ? folder / "real/target.elf" : folder / "out.elf";
    const auto reset = [&] {
        if (c.dangling_link || c.new_name) {
            fs::remove(written);
        } else {
            write_file(written, old_output);
        }
    };
    const testing::RunOptions options{.without_descriptor_folder = c.without_descriptor_folder};
    const std::vector<std::string> command{testing::tools.keldo.back(), (folder / "game.elf").string(), target};
    reset();
    const auto first_run = testing::run_tool(testing::tools.keldo, {(folder / "game.elf").string(), target}, options);
    if (c.without_descriptor_folder && first_run.exit_status == 126) {
        GTEST_SKIP() << "cannot mount an empty file system over /proc/self/fd in a mount namespace";
    }
    ASSERT_EQ(first_run.exit_status, 0);
    reset();
    const auto traced = system_calls_of(command, options, traces / "trace");
    if (!traced) {
        GTEST_SKIP() << "strace is missing";
    }
    const std::vector<SystemCall>& calls = *traced;
    const Bytes new_output = read_file(written);
    // On the named temporary's route, from its making on: the calls before are the usual route's.
    const bool named_route = c.without_descriptor_folder || c.through_bindfs;
    const std::size_t first =
        named_route ? first_call(calls, "openat", "O_CREAT") : first_call(calls, "openat", "game.elf");
    const std::size_t done = first_call(calls, "write", "\"Done\\n\"", first);
    ASSERT_LT(done, calls.size()) << "keldo said no \"Done\"";

    for (std::size_t at = first; at <= done; ++at) {
        reset();
        const auto listings_before = listings(folder);
        const auto outcome = run_signalled_at(calls[at], c.signal, command, options);
        const std::string context = "at " + calls[at].line;
        EXPECT_EQ(outcome.signal, c.signal) << context;

        auto listings_done = listings_before;
        if (c.dangling_link) {
            EXPECT_TRUE(fs::is_symlink(target)) << context;
            listings_done[fs::relative(written.parent_path(), folder).string()] = {"target.elf"};
        } else if (c.new_name) {
            listings_done["."] = {"game.elf", "out.elf", "real"};
        }
        if (c.dangling_link || c.new_name) {
            EXPECT_TRUE(!fs::exists(written) || read_file(written) == new_output) << context;
        } else {
            const Bytes left = read_file(written);
            EXPECT_TRUE(left == old_output || left == new_output) << context;
        }
        const auto listings_after = listings(folder);
        EXPECT_TRUE(listings_after == listings_before || listings_after == listings_done) << context;
        for (const auto& entry : fs::recursive_directory_iterator{folder}) {
            if (entry.path().filename().string().starts_with(".")) {
                fs::remove(entry.path());
            }
        }
    }
}

#ifdef KELDO_EVERY_SIGNAL
// Every signal that ends a process when it takes the default action, found whatever keldo knows:
// each from 1 to SIGRTMAX sent by a new program to itself, a shell, started with every action the
// default one, as run_program starts keldo. SIGKILL aside, which nothing can catch: its own case above.
std::vector<int> ending_signals()
{
    std::vector<int> found;
    for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
        const std::string line = "kill -" + std::to_string(signal_number) + " $$";
        const pid_t child = fork();
        if (child == 0) {
            testing::default_signal_actions();
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, WUNTRACED) != child) {
            continue;
        }
        if (WIFSTOPPED(status)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        } else if (WIFSIGNALED(status) && WTERMSIG(status) == signal_number && signal_number != SIGKILL) {
            found.push_back(signal_number);
        }
    }
    return found;
}
#endif

// The signals the sweep sends: every ending one in a build with the long sweeps (KELDO_EVERY_SIGNAL),
// the sample of them otherwise, each of which ends a process, without the search for them, which
// every start of this program would pay (a shell for each signal).
std::vector<int> swept_signals()
{
#ifdef KELDO_EVERY_SIGNAL
    return ending_signals();
#else
    std::vector<int> signals;
    for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
        if (in_the_sample(signal_number)) {
            signals.push_back(signal_number);
        }
    }
    return signals;
#endif
}

// A case for each of `signals`, so that each is a test of its own.
std::vector<StoppedWrite> stopped_writes(const StoppedWrite& route, const std::vector<int>& signals)
{
    std::vector<StoppedWrite> cases;
    for (const int signal_number : signals) {
        cases.push_back(route);
        cases.back().signal = signal_number;
    }
    return cases;
}

std::vector<StoppedWrite> all_stopped_writes()
{
    std::vector<StoppedWrite> cases;
    const std::vector<int> every_one = swept_signals();
    for (const StoppedWrite& route : {StoppedWrite{"usual", false, false, false, false, 0},
                                      StoppedWrite{"usual_new_name", false, false, true, false, 0},
                                      StoppedWrite{"named_temporary", false, true, false, false, 0}}) {
        for (const StoppedWrite& c : stopped_writes(route, every_one)) {
            cases.push_back(c);
        }
    }
    for (const StoppedWrite& c : stopped_writes({"named_temporary_link_to_a_missing_file", true, false, false, true, 0},
                                                {SIGINT, SIGPIPE, SIGUSR1})) {
        cases.push_back(c);
    }
    for (const StoppedWrite& c :
         stopped_writes({"link_to_a_missing_file", false, false, false, true, 0}, {SIGINT, SIGTERM, SIGHUP})) {
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeldoReplaceStopped, ::testing::ValuesIn(all_stopped_writes()),
                         [](const auto& info) { return info.param.name + "_" + signal_name(info.param.signal); });

} // namespace
} // namespace keldo
