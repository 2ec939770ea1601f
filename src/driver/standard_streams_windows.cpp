// SPDX-License-Identifier: MIT
#include "standard_streams.hpp"

namespace keldo {

// Files are opened by handle, never by the lowest free number, so a closed standard stream cannot
// be taken by one of them.
void keep_standard_streams_apart() {}

} // namespace keldo
