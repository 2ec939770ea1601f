// SPDX-License-Identifier: MIT
#pragma once

// Where an output file is on POSIX: the folder that holds it, or will, open, and the file's name in
// it. All work is done relative to the folder, so that no path longer than the one given is ever needed.

#include "descriptor.hpp"

#include <string>

#include <sys/types.h>

namespace keldo::file_system {

struct FolderEntry {
    Descriptor folder;
    std::string name;
    // An existing file's device and inode, as it was looked at; zero for a missing one.
    dev_t device = 0;
    ino_t inode = 0;
};

} // namespace keldo::file_system
