// SPDX-License-Identifier: MIT
#pragma once

// The one write loop of the POSIX replace, shared by its routes.

#include <cstdint>
#include <span>

namespace keldo::file_system {

// Writes all of `bytes` at the start of the open file `descriptor`, a short write continued and an
// interrupted one retried; false with errno set where the system takes no more.
bool write_all(int descriptor, std::span<const std::uint8_t> bytes);

} // namespace keldo::file_system
