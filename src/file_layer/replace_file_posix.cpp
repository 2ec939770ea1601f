// SPDX-License-Identifier: MIT
#include "access_rights_posix.hpp"
#include "file_system.hpp"
#include "folder_entry_posix.hpp"
#include "folder_keeps_names_posix.hpp"
#include "signal_cleanup.hpp"
#include "temporary_name.hpp"
#include "write_all_posix.hpp"

#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo::file_system {
namespace {

// A named temporary file of ours in an open folder: removed on every way out but `forget`, and, where
// watched, by the signals that end the process.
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
        const int error = make_unwatched(std::move(name), make);
        if (error == 0) {
            arm_signal_cleanup(folder_, name_);
        }
        return error;
    }
    // The same without the watch, for a caller that holds the signals from before it until the name is
    // gone again: none can come while the name exists.
    template <typename Make>
    int make_unwatched(std::string name, Make make)
    {
        if (!make(name)) {
            return errno;
        }
        name_ = std::move(name);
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
    // Signals that no handler may catch wait for as long as the temporary can have a name.
    HeldSignals uncatchable_held_{HeldSignals::Which::the_c_librarys_own};
    int folder_;
    std::string name_;
};

// How long a name the target's folder takes, in bytes.
std::size_t name_max_of(int folder)
{
    const long limit = fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// A new temporary's name for each attempt: what makes two attempts, or two processes, differ.
std::string temporary_name_for(const std::string& name, std::size_t name_max, unsigned attempt)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto seed = static_cast<unsigned long long>(now.tv_nsec) ^
                      static_cast<unsigned long long>(now.tv_sec) << 30U ^
                      static_cast<unsigned long long>(getpid()) << 12U ^ attempt * 0x9E3779B97F4A7C15ULL;
    return temporary_name<char>(name, name_max, seed);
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

// A replaced file's new bytes are private until they have the old file's rights; a new file gets
// what any new file gets in its folder, from the umask or the folder's default ACL.
mode_t creation_mode(const OutputTarget& target) { return target.kind == OutputTarget::Kind::regular ? 0600 : 0666; }

// Who may read and write the old file, carried over. A name that has meanwhile gone or become
// something else (a link, say) gives nothing to carry over, and the new file stays private; any other
// failure to look at it (EIO, say) leaves its rights unknown, and the replace is refused.
bool take_over_old_rights(int descriptor, const OutputTarget& target)
{
    if (target.kind != OutputTarget::Kind::regular) {
        return true;
    }
    struct stat named {};
    if (fstatat(target.entry->folder.get(), target.entry->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISREG(named.st_mode)) {
        return true;
    }
    // Read-only where we may; else for writing, which a file we may replace allows; never a link put in its place.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor old{openat(target.entry->folder.get(), target.entry->name.c_str(), O_RDONLY | flags)};
    if (!old) {
        old = Descriptor{openat(target.entry->folder.get(), target.entry->name.c_str(), O_WRONLY | flags)};
    }
    return old && take_over_access_rights(old.get(), descriptor);
}

// The whole new file, with the rights it takes over, on storage.
bool write_new_file(int descriptor, const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    return write_all(descriptor, bytes) && take_over_old_rights(descriptor, target) && fsync(descriptor) == 0;
}

// The folder's entry for the new name survives a crash only once the folder itself is on storage.
void flush_folder(int folder)
{
    const Descriptor readable{openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (readable) {
        fsync(readable.get());
    }
}

// Why a rename over the target failed. A sticky folder refusing to replace another user's file, and a
// target that is a mount point of its own (a bind-mounted file, as a container's volume makes),
// changed nothing, and the file can still be written in place.
WriteOutcome outcome_of_moving(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EBUSY:
    case EXDEV:
        return WriteOutcome::refused;
    case ENAMETOOLONG: // a name longer than the folder allows could never be created
        return WriteOutcome::cannot_create;
    default:
        return WriteOutcome::write_failed;
    }
}

// Renames the temporary over the target, with the signals held by the caller: the name goes and the
// watch on it ends together, where a signal in between would remove nothing of ours.
WriteOutcome rename_over(NamedTemporary& temporary, const OutputTarget& target)
{
    if (renameat(target.entry->folder.get(), temporary.name().c_str(), target.entry->folder.get(),
                 target.entry->name.c_str()) != 0) {
        const int error = errno;
        temporary.remove();
        return outcome_of_moving(error);
    }
    temporary.forget();
    return WriteOutcome::done;
}

// The written file has no name until the moment it replaces the target, so that even a kill leaves
// nothing behind; a new name needs no temporary at all, the complete file takes it directly. Empty
// where the file system has no unnamed files or they cannot be linked (without /proc, say): the named
// temporary then says what the folder takes, except in a folder that keeps names, which gets none.
std::optional<WriteOutcome> replace_via_unnamed(const OutputTarget& target, std::size_t name_max, bool keeps_names,
                                                std::span<const std::uint8_t> bytes)
{
#if defined(O_TMPFILE)
    Descriptor file{openat(target.entry->folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, creation_mode(target))};
    if (!file) {
        return std::nullopt;
    }
    if (!write_new_file(file.get(), target, bytes)) {
        return WriteOutcome::write_failed;
    }
    const std::string descriptor_path = "/proc/self/fd/" + std::to_string(file.get());
    const auto link_as = [&](const std::string& name) {
        return linkat(AT_FDCWD, descriptor_path.c_str(), target.entry->folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) ==
               0;
    };
    if (target.kind == OutputTarget::Kind::missing) {
        if (link_as(target.entry->name)) {
            if (!file.close()) {
                unlinkat(target.entry->folder.get(), target.entry->name.c_str(), 0);
                return WriteOutcome::close_failed;
            }
            flush_folder(target.entry->folder.get());
            return WriteOutcome::done;
        }
        if (keeps_names) {
            return errno == EEXIST ? WriteOutcome::cannot_create : outcome_of_making(errno);
        }
        // Taken since it was looked at, or no file can be linked this way: on through a temporary name.
    }
    // The complete file has a name only from here to its rename, two calls later, and the signals wait
    // all that while: none can find a name of ours to remove, and one that comes takes effect once the
    // new file is in place. So no handler need be installed at all.
    std::optional<WriteOutcome> outcome;
    {
        const HeldSignals held;
        NamedTemporary temporary{target.entry->folder.get()};
        for (unsigned attempt = 0; attempt < NAME_ATTEMPTS && !outcome; ++attempt) {
            const int error =
                temporary.make_unwatched(temporary_name_for(target.entry->name, name_max, attempt), link_as);
            if (error == 0) {
                if (!file.close()) {
                    temporary.remove();
                    return WriteOutcome::close_failed;
                }
                outcome = rename_over(temporary, target);
            } else if (error != EEXIST) {
                break;
            }
        }
    }
    if (outcome == WriteOutcome::done) {
        flush_folder(target.entry->folder.get());
    }
    return outcome;
#else
    (void)target, (void)name_max, (void)keeps_names, (void)bytes;
    return std::nullopt;
#endif
}

WriteOutcome replace_via_named(const OutputTarget& target, std::size_t name_max, std::span<const std::uint8_t> bytes)
{
    NamedTemporary temporary{target.entry->folder.get()};
    Descriptor file;
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < NAME_ATTEMPTS && error == EEXIST; ++attempt) {
        error = temporary.make_and_watch(
            temporary_name_for(target.entry->name, name_max, attempt), [&](const std::string& name) {
                file = Descriptor{openat(target.entry->folder.get(), name.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creation_mode(target))};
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
    {
        const HeldSignals held;
        if (const WriteOutcome outcome = rename_over(temporary, target); outcome != WriteOutcome::done) {
            return outcome;
        }
    }
    flush_folder(target.entry->folder.get());
    return WriteOutcome::done;
}

} // namespace

WriteOutcome replace_via_temporary(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    const std::size_t name_max = name_max_of(target.entry->folder.get());
    // Said before anything is written: no file of that name can ever be made.
    if (target.entry->name.size() > name_max) {
        return WriteOutcome::cannot_create;
    }
    // An existing file in a folder that keeps every name is written in place; a new one appears only
    // complete, or not at all.
    const bool keeps_names = folder_keeps_names(target.entry->folder.get());
    if (keeps_names && target.kind == OutputTarget::Kind::regular) {
        return WriteOutcome::refused;
    }
    if (const std::optional<WriteOutcome> outcome = replace_via_unnamed(target, name_max, keeps_names, bytes)) {
        return *outcome;
    }
    return keeps_names ? WriteOutcome::cannot_create : replace_via_named(target, name_max, bytes);
}

} // namespace keldo::file_system
