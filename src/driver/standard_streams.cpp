// SPDX-License-Identifier: MIT
#include "standard_streams.hpp"

#include <cstdio>

#ifndef _WIN32
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace keldo {

void keep_standard_streams_apart()
{
#ifndef _WIN32
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number: this one.
            [[maybe_unused]] const int placeholder = open("/dev/null", O_RDONLY);
        }
    }
#endif
}

bool standard_output_written()
{
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

} // namespace keldo
