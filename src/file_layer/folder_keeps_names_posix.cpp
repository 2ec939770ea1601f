// SPDX-License-Identifier: MIT
#include "folder_keeps_names_posix.hpp"

#include "descriptor.hpp"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace keldo::file_system {

bool folder_keeps_names(int folder)
{
#if defined(__linux__)
    // Asked of the folder itself, which needs no right to read it.
    struct statx status {};
    if (statx(folder, "", AT_EMPTY_PATH, 0, &status) == 0) {
        constexpr auto KEEPING = static_cast<std::uint64_t>(STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE);
        return (status.stx_attributes & KEEPING) != 0;
    }
    // Where statx is refused (older container profiles), the flags as chattr reads them, which takes
    // a folder open for reading; a file system without such flags keeps nothing.
    const Descriptor readable{openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC)};
    int flags = 0;
    if (!readable) {
        return true;
    }
    if (ioctl(readable.get(), FS_IOC_GETFLAGS, &flags) != 0) {
        return errno != ENOTTY && errno != ENOTSUP && errno != EINVAL;
    }
    return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#else
    (void)folder;
    return false;
#endif
}

} // namespace keldo::file_system
