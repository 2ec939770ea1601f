#include "file_system.hpp"
#include "signal_cleanup.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo::file_system {
namespace {

// A named temporary file of ours in an open folder: removed on every way out but `forget`, and by the
// signals that end the process.
class NamedTemporary {
public:
    explicit NamedTemporary(int folder) noexcept : folder_{folder} {}
    NamedTemporary(const NamedTemporary&) = delete;
    NamedTemporary& operator=(const NamedTemporary&) = delete;
    ~NamedTemporary() { remove(); }

    // Makes the file `name` with `make` (true when made, errno set otherwise) and watches it once
    // made, never before: a name that turned out to be taken belongs to someone else. The signals wait
    // in between. Returns 0, or the errno of `make`.
    template <typename Make>
    int make_and_watch(std::string name, Make make)
    {
        const HeldSignals held;
        if (!make(name)) {
            return errno;
        }
        name_ = std::move(name);
        arm_signal_cleanup(folder_, name_);
        return 0;
    }
    void forget() noexcept
    {
        disarm_signal_cleanup();
        name_.clear();
    }
    void remove() noexcept
    {
        if (!name_.empty()) {
            const HeldSignals held;
            unlinkat(folder_, name_.c_str(), 0);
            forget();
        }
    }
    const std::string& name() const noexcept { return name_; }

private:
    int folder_;
    std::string name_;
};

// How long a name the target's folder takes, in bytes.
std::size_t name_max_of(int folder)
{
    const long limit = fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// ".NAME.keldo-" and six letters, hidden and recognisable, with NAME cut short where the whole would
// not fit the folder's limit on a name (at a character's first byte, so that UTF-8 stays whole).
std::string temporary_name(const std::string& name, std::size_t name_max, unsigned attempt)
{
    constexpr std::string_view marker = ".keldo-";
    constexpr std::size_t letters = 6;
    std::size_t keep = std::min(name.size(), name_max - 1 - marker.size() - letters);
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0U) == 0x80U) {
        --keep;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    auto seed = static_cast<unsigned long long>(now.tv_nsec) ^ static_cast<unsigned long long>(now.tv_sec) << 30U ^
                static_cast<unsigned long long>(getpid()) << 12U ^ attempt * 0x9E3779B97F4A7C15ULL;
    std::string temporary(1, '.');
    temporary.append(name, 0, keep).append(marker);
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (std::size_t i = 0; i < letters; ++i, seed /= alphabet.size()) {
        temporary += alphabet[seed % alphabet.size()];
    }
    return temporary;
}

constexpr unsigned NAME_ATTEMPTS = 100;

// Why a new file could not be made in the folder. Only a refusal for want of permission (a read-only
// or sticky folder) leaves the overwrite in place as the one way; a full disk or quota, or a name that
// cannot exist, is final, and the old file stays as it is.
WriteOutcome outcome_of_making(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return WriteOutcome::refused;
    case ENOSPC:
    case EDQUOT:
        return WriteOutcome::write_failed;
    default:
        return WriteOutcome::cannot_create;
    }
}

bool write_all(int descriptor, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The old file's owner, group and permission bits, so far as we may give them; a new file's are the
// process's. setuid and setgid are never carried over, as an ordinary overwrite would clear them.
bool take_over_attributes(int descriptor, const OutputTarget& target)
{
    struct stat old {};
    // A name that has meanwhile become something else (a link, say) gives nothing to carry over.
    if (target.kind == OutputTarget::Kind::regular &&
        fstatat(target.folder.get(), target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
        if (fchown(descriptor, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int group_only = fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
        }
        return fchmod(descriptor, old.st_mode & 01777) == 0;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(descriptor, 0666 & ~mask) == 0;
}

// The whole new file, with the attributes it takes over, on storage.
bool write_new_file(int descriptor, const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    return write_all(descriptor, bytes) && take_over_attributes(descriptor, target) && fsync(descriptor) == 0;
}

// The folder's entry for the new name survives a crash only once the folder itself is on storage.
void flush_folder(int folder)
{
    const Descriptor readable{openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (readable) {
        fsync(readable.get());
    }
}

WriteOutcome move_over(NamedTemporary& temporary, const OutputTarget& target)
{
    {
        // The name goes and the watch on it ends together: a signal in between would remove nothing of ours.
        const HeldSignals held;
        if (renameat(target.folder.get(), temporary.name().c_str(), target.folder.get(), target.name.c_str()) != 0) {
            const int error = errno;
            temporary.remove();
            // A sticky folder refuses to replace another user's file: nothing was changed.
            if (error == EACCES || error == EPERM) {
                return WriteOutcome::refused;
            }
            // A name longer than the folder allows could never be created.
            return error == ENAMETOOLONG ? WriteOutcome::cannot_create : WriteOutcome::write_failed;
        }
        temporary.forget();
    }
    flush_folder(target.folder.get());
    return WriteOutcome::done;
}

// The written file has no name until the moment it replaces the target, so that even a kill leaves
// nothing behind. Empty where the file system has no unnamed files or they cannot be linked (without
// /proc, say): the named temporary then says what the folder takes.
std::optional<WriteOutcome> replace_via_unnamed(const OutputTarget& target, std::size_t name_max,
                                                std::span<const std::uint8_t> bytes)
{
#if defined(O_TMPFILE)
    Descriptor file{openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)};
    if (!file) {
        return std::nullopt;
    }
    if (!write_new_file(file.get(), target, bytes)) {
        return WriteOutcome::write_failed;
    }
    const std::string descriptor_path = "/proc/self/fd/" + std::to_string(file.get());
    NamedTemporary temporary{target.folder.get()};
    for (unsigned attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const int error = temporary.make_and_watch(temporary_name(target.name, name_max, attempt),
                                                   [&](const std::string& name) {
                                                       return linkat(AT_FDCWD, descriptor_path.c_str(),
                                                                     target.folder.get(), name.c_str(),
                                                                     AT_SYMLINK_FOLLOW) == 0;
                                                   });
        if (error == 0) {
            if (!file.close()) {
                temporary.remove();
                return WriteOutcome::close_failed;
            }
            return move_over(temporary, target);
        }
        if (error != EEXIST) {
            break;
        }
    }
    return std::nullopt;
#else
    (void)target, (void)name_max, (void)bytes;
    return std::nullopt;
#endif
}

WriteOutcome replace_via_named(const OutputTarget& target, std::size_t name_max, std::span<const std::uint8_t> bytes)
{
    NamedTemporary temporary{target.folder.get()};
    Descriptor file;
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < NAME_ATTEMPTS && error == EEXIST; ++attempt) {
        error = temporary.make_and_watch(temporary_name(target.name, name_max, attempt), [&](const std::string& name) {
            file = Descriptor{openat(target.folder.get(), name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
            return static_cast<bool>(file);
        });
    }
    if (error != 0) {
        // A hundred names taken in a row is no folder to write into.
        return error == EEXIST ? WriteOutcome::cannot_create : outcome_of_making(error);
    }
    if (!write_new_file(file.get(), target, bytes)) {
        return WriteOutcome::write_failed;
    }
    if (!file.close()) {
        return WriteOutcome::close_failed;
    }
    return move_over(temporary, target);
}

// The file-size limit is met before any byte changes, not part-way with SIGXFSZ.
bool within_file_size_limit(std::size_t size)
{
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           size <= static_cast<std::uintmax_t>(limit.rlim_cur);
}

// Room for `size` bytes, taken without changing the length, so that a refusal leaves the file as it
// was. A failed attempt ends with the file cut back to its old length, whatever it did: a file system
// may keep what it allocated before it ran out (ext4 does, past the end, until a truncate).
bool reserve(int descriptor, off_t old_length, std::size_t size)
{
    if (size == 0) {
        return true;
    }
    bool reserved = false;
#if defined(__linux__)
    reserved = fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0;
    if (!reserved && (errno == EOPNOTSUPP || errno == ENOSYS)) {
        // The C library's fallback writes a zero into each block not yet in use and extends the length.
        reserved = posix_fallocate(descriptor, 0, static_cast<off_t>(size)) == 0;
    }
#elif defined(__APPLE__)
    fstore_t store{F_ALLOCATEALL, F_PEOFPOSMODE, 0, static_cast<off_t>(size), 0};
    reserved = fcntl(descriptor, F_PREALLOCATE, &store) != -1;
#else
    reserved = posix_fallocate(descriptor, 0, static_cast<off_t>(size)) == 0;
#endif
    if (!reserved) {
        [[maybe_unused]] const int cut_back = ftruncate(descriptor, old_length);
    }
    return reserved;
}

} // namespace

WriteOutcome replace_via_temporary(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    const std::size_t name_max = name_max_of(target.folder.get());
    // Said before anything is written: no file of that name can ever be made.
    if (target.name.size() > name_max) {
        return WriteOutcome::cannot_create;
    }
    if (const std::optional<WriteOutcome> outcome = replace_via_unnamed(target, name_max, bytes)) {
        return *outcome;
    }
    return replace_via_named(target, name_max, bytes);
}

WriteOutcome overwrite_in_place(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    // Read access as well lets the system's fallback for reserving space see which blocks are in use.
    // The name is the file itself, links resolved: a link put in its place since is not followed.
    Descriptor file{openat(target.folder.get(), target.name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)};
    if (!file) {
        file = Descriptor{openat(target.folder.get(), target.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)};
    }
    if (!file) {
        return WriteOutcome::cannot_create;
    }
    struct stat old {};
    if (fstat(file.get(), &old) != 0 || !within_file_size_limit(bytes.size())) {
        return WriteOutcome::write_failed;
    }
    {
        // From the reservation, which may lengthen the file until it is cut back, to the last byte,
        // when the old file is gone and the new one not yet whole: the signals that would end the
        // process wait until it is whole again.
        const HeldSignals held;
        if (!reserve(file.get(), old.st_size, bytes.size())) {
            return WriteOutcome::write_failed;
        }
        if (!write_all(file.get(), bytes) || ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) {
            return WriteOutcome::write_failed;
        }
    }
    if (fsync(file.get()) != 0) {
        return WriteOutcome::write_failed;
    }
    return file.close() ? WriteOutcome::done : WriteOutcome::close_failed;
}

} // namespace keldo::file_system
