// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace keldo::bench {

// The programs this build made that the whole-run benchmark spawns.
inline constexpr std::string_view KELDO_EXECUTABLE = "/work/main/b-clang/keldo";
inline constexpr std::string_view IO_FLOOR_EXECUTABLE = "/work/main/b-clang/bench/keldo_io_floor";

} // namespace keldo::bench
