// SPDX-License-Identifier: MIT
#include "access_rights_posix.hpp"
#include "descriptor.hpp"
#include "file_system.hpp"
#include "folder_entry_posix.hpp"
#include "room_posix.hpp"
#include "signal_cleanup.hpp"
#include "write_all_posix.hpp"

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo::file_system {

namespace {

// True where `file` is the regular file that was looked at: a FIFO put in its place since would
// hold the open and the write up, and another file is not the one the user named.
bool is_the_file_looked_at(int file, const FolderEntry& entry, struct stat& status)
{
    return fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == entry.device &&
           status.st_ino == entry.inode;
}

// A set-user-ID or set-group-ID file loses those bits before its bytes change, as a rename would
// give a new file without them.
bool clear_set_id_bits(int file, const struct stat& old)
{
    const mode_t mode = old.st_mode & 07777;
    return mode == (mode & KEPT_MODE_BITS) || fchmod(file, mode & KEPT_MODE_BITS) == 0;
}

} // namespace

WriteOutcome overwrite_in_place(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    // The name is the file itself, links resolved: a link put in its place since is not followed, and
    // a FIFO does not wait for a reader.
    const FolderEntry& entry = *target.entry;
    Descriptor file{
        openat(entry.folder.get(), entry.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat old {};
    if (!file || !is_the_file_looked_at(file.get(), entry, old)) {
        return WriteOutcome::cannot_create;
    }
    if (!within_file_size_limit(bytes.size())) {
        return WriteOutcome::write_failed;
    }
    const bool shortened = std::cmp_greater(old.st_size, bytes.size());
    {
        // From the reservation, which may lengthen the file until it is cut back, to the last byte,
        // when the old file is gone and the new one not yet whole: the signals wait until it is whole
        // again.
        const HeldSignals held;
        if (!reserve(file.get(), old, bytes.size())) {
            return WriteOutcome::write_failed;
        }
        // A file system that cannot truncate (FAT through FUSE), or a truncate that fails, says so
        // here, to a cut to the length the file already has, before any byte changes; cut only where
        // the old file was longer, since a file system may take no truncate at all.
        if ((shortened && ftruncate(file.get(), old.st_size) != 0) || !clear_set_id_bits(file.get(), old)) {
            return WriteOutcome::write_failed;
        }
        if (!write_all(file.get(), bytes) ||
            (shortened && ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)) {
            return WriteOutcome::write_failed;
        }
    }
    if (fsync(file.get()) != 0) {
        return WriteOutcome::write_failed;
    }
    return file.close() ? WriteOutcome::done : WriteOutcome::close_failed;
}

} // namespace keldo::file_system
