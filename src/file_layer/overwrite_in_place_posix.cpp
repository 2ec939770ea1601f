// SPDX-License-Identifier: MIT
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

WriteOutcome overwrite_in_place(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    // The name is the file itself, links resolved: a link put in its place since is not followed.
    Descriptor file{openat(target.entry->folder.get(), target.entry->name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)};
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
        if (!reserve(file.get(), old, bytes.size())) {
            return WriteOutcome::write_failed;
        }
        // Cut to length only where the old file was longer: some file systems (FAT through FUSE)
        // cannot truncate at all.
        if (!write_all(file.get(), bytes) || (std::cmp_greater(old.st_size, bytes.size()) &&
                                              ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)) {
            return WriteOutcome::write_failed;
        }
    }
    if (fsync(file.get()) != 0) {
        return WriteOutcome::write_failed;
    }
    return file.close() ? WriteOutcome::done : WriteOutcome::close_failed;
}

} // namespace keldo::file_system
