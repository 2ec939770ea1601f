// SPDX-License-Identifier: MIT
#pragma once

// Who may read and write a file that takes another's place: exactly who could before.

#include <sys/types.h>

namespace keldo::file_system {

// The permission bits a file that takes another's place keeps of the old one's: all but set-user-ID
// and set-group-ID, so that the new bytes never run with the old file's privileges.
inline constexpr mode_t KEPT_MODE_BITS = 01777;

// Gives `new_file`, a private file of ours not yet in the old one's place, what `old_file` grants: its
// user extended attributes where they can be copied, its permission bits (setuid and setgid
// cleared), its access ACL or none, whatever the folder's default, and, where allowed, its owner and
// group, in an order that needs no privilege beyond having made the file. A file system that stores
// no mode leaves the new file private. False where the new file could not be kept from being more
// open than the old: it must not take the old one's place.
bool take_over_access_rights(int old_file, int new_file);

} // namespace keldo::file_system
