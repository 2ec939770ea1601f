// SPDX-License-Identifier: MIT
#pragma once

#include "format.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace keldo::testing {

// A whole compressed file: a leading region of recognisable filler, then `stream`.
inline std::vector<std::uint8_t> compressed_file(std::span<const std::uint8_t> stream)
{
    std::vector<std::uint8_t> file(STREAM_OFFSET);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

} // namespace keldo::testing
