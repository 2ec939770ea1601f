// SPDX-License-Identifier: MIT
#pragma once

namespace keldo::file_system {

// True where the open `folder` keeps every name made in it (append-only or immutable), so that a
// temporary named there could be neither renamed nor removed; true also where its flags cannot be
// read, since only a folder known to let names go may be given one.
bool folder_keeps_names(int folder);

} // namespace keldo::file_system
