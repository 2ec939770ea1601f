// SPDX-License-Identifier: MIT
#pragma once

// What an in-place write makes sure of before the first byte of the old file changes: that the
// process may write that long a file, and that the file system has the room.

#include <cstddef>

#include <sys/stat.h>

namespace keldo::file_system {

// The file-size limit is met before any byte changes, not part-way with SIGXFSZ.
bool within_file_size_limit(std::size_t size);

// Room for `size` bytes in the open file `descriptor`, whose status was `old`, taken without changing
// its length, so that a refusal leaves the file as it was (its length cut back where an attempt
// lengthened it).
bool reserve(int descriptor, const struct stat& old, std::size_t size);

} // namespace keldo::file_system
