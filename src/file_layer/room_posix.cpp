// SPDX-License-Identifier: MIT
#include "room_posix.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace keldo::file_system {
namespace {

// Where the file system has no call that reserves room (FUSE, ntfs-3g), the free room is compared
// instead: the C library's stand-in would read the file, which may be open for writing only, and write
// into it. Room it cannot tell of is no reason to refuse.
bool has_room(int descriptor, const struct stat& old, std::size_t size)
{
    struct statvfs room {};
    if (fstatvfs(descriptor, &room) != 0 || room.f_blocks == 0) {
        return true;
    }
    const auto allocated = static_cast<std::uintmax_t>(old.st_blocks) * 512U;
    return size <= allocated || size - allocated <= std::uintmax_t{room.f_bavail} * room.f_frsize;
}

// Where the new bytes go over the old file's own blocks they need no new room, and asking for it
// anyway fails on a nearly full XFS, which counts a reservation before it looks at what the file has.
// So only what lies past the old end is reserved, from the old end, where the old file has no hole
// before the new end; else, or where holes cannot be looked for, all of it.
off_t start_of_new_room(int descriptor, const struct stat& old, std::size_t size)
{
    const off_t kept = std::min(old.st_size, static_cast<off_t>(size));
    return kept > 0 && lseek(descriptor, 0, SEEK_HOLE) >= kept ? kept : 0;
}

} // namespace

bool within_file_size_limit(std::size_t size)
{
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           size <= static_cast<std::uintmax_t>(limit.rlim_cur);
}

bool reserve(int descriptor, const struct stat& old, std::size_t size)
{
    const off_t from = start_of_new_room(descriptor, old, size);
    const off_t length = static_cast<off_t>(size) - from;
    if (length == 0) {
        return true;
    }
#if defined(__linux__)
    const bool reserved = fallocate(descriptor, FALLOC_FL_KEEP_SIZE, from, length) == 0;
#elif defined(__APPLE__)
    fstore_t store{F_ALLOCATEALL, F_PEOFPOSMODE, 0, length, 0};
    const bool reserved = fcntl(descriptor, F_PREALLOCATE, &store) != -1;
#else
    const int error = posix_fallocate(descriptor, from, length);
    errno = error;
    const bool reserved = error == 0;
#endif
    if (reserved) {
        return true;
    }
    constexpr std::array NO_SUCH_CALL{EOPNOTSUPP, ENOTSUP, ENOSYS}; // ENOTSUP is EOPNOTSUPP on Linux only
    if (std::ranges::find(NO_SUCH_CALL, errno) != NO_SUCH_CALL.end()) {
        return has_room(descriptor, old, size);
    }
    // Whatever it did: a file system may keep what it allocated before it ran out (ext4 does, past
    // the end, until a truncate).
    [[maybe_unused]] const int cut_back = ftruncate(descriptor, old.st_size);
    return false;
}

} // namespace keldo::file_system
