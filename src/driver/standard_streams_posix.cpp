// SPDX-License-Identifier: MIT
#include "standard_streams.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace keldo {

void keep_standard_streams_apart()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number: this one.
            [[maybe_unused]] const int placeholder = open("/dev/null", O_RDONLY);
        }
    }
}

} // namespace keldo
