// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace keldo {

// The release, as the build names it.
inline constexpr std::string_view VERSION = "1.0.0";

} // namespace keldo
