#include "file_system.hpp"
#include "signal_cleanup.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo::file_system {
namespace {

// A file descriptor that is closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) noexcept : descriptor_{descriptor} {}
    Descriptor(Descriptor&& other) noexcept : descriptor_{std::exchange(other.descriptor_, -1)} {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }

    int get() const noexcept { return descriptor_; }
    explicit operator bool() const noexcept { return descriptor_ >= 0; }
    bool close() noexcept { return ::close(std::exchange(descriptor_, -1)) == 0; }

private:
    int descriptor_;
};

// A named temporary file of ours: removed on every way out but `keep`, and by the signals that end the process.
class NamedTemporary {
public:
    NamedTemporary() = default;
    NamedTemporary(const NamedTemporary&) = delete;
    NamedTemporary& operator=(const NamedTemporary&) = delete;
    ~NamedTemporary() { remove(); }

    // Makes the file at `path` with `make` (true when made, errno set otherwise) and watches it once
    // made, never before: a name that turned out to be taken belongs to someone else. The signals wait
    // in between. Returns 0, or the errno of `make`.
    template <typename Make>
    int make_and_watch(std::string path, Make make)
    {
        const HeldSignals held;
        if (!make(path)) {
            return errno;
        }
        path_ = std::move(path);
        arm_signal_cleanup(path_);
        return 0;
    }
    void forget() noexcept
    {
        disarm_signal_cleanup();
        path_.clear();
    }
    void remove() noexcept
    {
        if (!path_.empty()) {
            unlink(path_.c_str());
            forget();
        }
    }
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

// Where the target's name lives, and how long a name that folder takes.
struct Place {
    std::string prefix; // what goes before a name in the folder: empty, or the folder and a '/'
    std::string name;
    std::size_t name_max = NAME_MAX; // in bytes

    const char* folder() const { return prefix.empty() ? "." : prefix.c_str(); }
};

Place place_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    Place place{{}, path};
    if (slash != std::string::npos) {
        place = {path.substr(0, slash + 1), path.substr(slash + 1)};
    }
    if (const long limit = pathconf(place.folder(), _PC_NAME_MAX); limit > 0) {
        place.name_max = static_cast<std::size_t>(limit);
    }
    return place;
}

// ".NAME.keldo-" and six letters, hidden and recognisable, with NAME cut short where the whole would
// not fit the folder's limit on a name (at a character's first byte, so that UTF-8 stays whole).
std::string temporary_path(const Place& place, unsigned attempt)
{
    constexpr std::string_view marker = ".keldo-";
    constexpr std::size_t letters = 6;
    std::size_t keep = std::min(place.name.size(), place.name_max - 1 - marker.size() - letters);
    while (keep > 0 && (static_cast<unsigned char>(place.name[keep]) & 0xC0U) == 0x80U) {
        --keep;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    auto seed = static_cast<unsigned long long>(now.tv_nsec) ^ static_cast<unsigned long long>(now.tv_sec) << 30U ^
                static_cast<unsigned long long>(getpid()) << 12U ^ attempt * 0x9E3779B97F4A7C15ULL;
    std::string path = place.prefix + "." + place.name.substr(0, keep) + std::string{marker};
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (std::size_t i = 0; i < letters; ++i, seed /= alphabet.size()) {
        path += alphabet[seed % alphabet.size()];
    }
    return path;
}

constexpr unsigned NAME_ATTEMPTS = 100;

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
    if (target.kind == OutputTarget::Kind::regular && stat(target.path.c_str(), &old) == 0) {
        if (fchown(descriptor, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int group_only = fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
        }
        return fchmod(descriptor, old.st_mode & 01777) == 0;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(descriptor, 0666 & ~mask) == 0;
}

// The folder's entry for the new name survives a crash only once the folder itself is on storage.
void flush_folder(const Place& place)
{
    const Descriptor folder{open(place.folder(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder) {
        fsync(folder.get());
    }
}

WriteOutcome move_over(NamedTemporary& temporary, const OutputTarget& target, const Place& place)
{
    if (std::rename(temporary.path().c_str(), target.path.c_str()) != 0) {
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
    flush_folder(place);
    return WriteOutcome::done;
}

// The written file has no name until the moment it replaces the target, so that even a kill leaves
// nothing behind. Empty where the file system has no unnamed files or they cannot be linked.
std::optional<WriteOutcome> replace_via_unnamed(const OutputTarget& target, const Place& place,
                                                std::span<const std::uint8_t> bytes)
{
#if defined(O_TMPFILE)
    Descriptor file{open(place.folder(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)};
    if (!file) {
        return std::nullopt;
    }
    if (!write_all(file.get(), bytes) || !take_over_attributes(file.get(), target) || fsync(file.get()) != 0) {
        return WriteOutcome::write_failed;
    }
    const std::string descriptor_path = "/proc/self/fd/" + std::to_string(file.get());
    NamedTemporary temporary;
    for (unsigned attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const int error = temporary.make_and_watch(temporary_path(place, attempt), [&](const std::string& path) {
            return linkat(AT_FDCWD, descriptor_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        if (error == 0) {
            if (!file.close()) {
                temporary.remove();
                return WriteOutcome::close_failed;
            }
            return move_over(temporary, target, place);
        }
        if (error != EEXIST) {
            break;
        }
    }
    return std::nullopt;
#else
    (void)target, (void)place, (void)bytes;
    return std::nullopt;
#endif
}

WriteOutcome replace_via_named(const OutputTarget& target, const Place& place, std::span<const std::uint8_t> bytes)
{
    NamedTemporary temporary;
    Descriptor file;
    for (unsigned attempt = 0; attempt < NAME_ATTEMPTS && !file; ++attempt) {
        const int error = temporary.make_and_watch(temporary_path(place, attempt), [&](const std::string& path) {
            file = Descriptor{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
            return static_cast<bool>(file);
        });
        if (error != 0 && error != EEXIST) {
            return WriteOutcome::refused;
        }
    }
    if (!file) {
        return WriteOutcome::refused;
    }
    if (!write_all(file.get(), bytes) || !take_over_attributes(file.get(), target) || fsync(file.get()) != 0) {
        return WriteOutcome::write_failed;
    }
    if (!file.close()) {
        return WriteOutcome::close_failed;
    }
    return move_over(temporary, target, place);
}

bool reserve(int descriptor, std::size_t size)
{
    if (size == 0) {
        return true;
    }
#if defined(__APPLE__)
    fstore_t store{F_ALLOCATEALL, F_PEOFPOSMODE, 0, static_cast<off_t>(size), 0};
    return fcntl(descriptor, F_PREALLOCATE, &store) != -1;
#else
    return posix_fallocate(descriptor, 0, static_cast<off_t>(size)) == 0;
#endif
}

} // namespace

WriteOutcome replace_via_temporary(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    const Place place = place_of(target.path);
    // Said before anything is written: no file of that name can ever be made.
    if (place.name.size() > place.name_max) {
        return WriteOutcome::cannot_create;
    }
    if (const std::optional<WriteOutcome> outcome = replace_via_unnamed(target, place, bytes)) {
        return *outcome;
    }
    return replace_via_named(target, place, bytes);
}

WriteOutcome overwrite_in_place(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // Read access as well lets the system's fallback for reserving space see which blocks are in use.
    Descriptor file{open(path.c_str(), O_RDWR | O_CLOEXEC)};
    if (!file) {
        file = Descriptor{open(path.c_str(), O_WRONLY | O_CLOEXEC)};
    }
    if (!file) {
        return WriteOutcome::cannot_create;
    }
    if (!reserve(file.get(), bytes.size())) {
        return WriteOutcome::write_failed;
    }
    if (!write_all(file.get(), bytes) || ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 ||
        fsync(file.get()) != 0) {
        return WriteOutcome::write_failed;
    }
    return file.close() ? WriteOutcome::done : WriteOutcome::close_failed;
}

} // namespace keldo::file_system
