// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace keldo::bench {

// Real programs that are there wherever this project is built.
inline constexpr std::string_view SAMPLE_EXECUTABLE = "/usr/bin/cmake";
inline constexpr std::string_view SECOND_SAMPLE_EXECUTABLE = "/usr/bin/ctest";

} // namespace keldo::bench
