// SPDX-License-Identifier: MIT
#include "write_all_posix.hpp"

#include <cerrno>

#include <unistd.h>

namespace keldo::file_system {

bool write_all(int descriptor, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The offset is counted from the file's start, whatever the descriptor's own position:
        // after 4096 of 10000 bytes, the next call puts 5904 at offset 4096.
        const ssize_t written = pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace keldo::file_system
