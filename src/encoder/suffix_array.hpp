// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace keldo {

// The starts of the text's suffixes in ascending order (a suffix that is a prefix of another comes
// first), in time linear in the text's length whatever its content. The text is shorter than 2^32 - 1.
std::vector<std::uint32_t> suffix_array(std::span<const std::uint8_t> text);

} // namespace keldo
