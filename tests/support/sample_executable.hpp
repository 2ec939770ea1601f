#pragma once

// Made-up decoded executables for the tests: they begin as every decoded executable does.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::testing {

// The first eight bytes of a PlayStation executable; the stream's signature carries its "PS-".
inline constexpr std::string_view EXECUTABLE_HEADER = "PS-X EXE";

// `data` (at least 8 bytes) with its first bytes replaced by the header.
inline std::vector<std::uint8_t> with_header(std::vector<std::uint8_t> data)
{
    std::copy(EXECUTABLE_HEADER.begin(), EXECUTABLE_HEADER.end(), data.begin());
    return data;
}

// `size` bytes (at least 8) that compress as code does: lines of assembly text between runs of zero
// bytes, different for each `seed`.
inline std::vector<std::uint8_t> executable_like(std::size_t size, unsigned seed)
{
    std::mt19937 random{seed};
    std::vector<std::uint8_t> data(EXECUTABLE_HEADER.begin(), EXECUTABLE_HEADER.end());
    while (data.size() < size) {
        const std::string text = "addiu $sp, $sp, -" + std::to_string(random() % 64) + "; jal 0x800" +
                                 std::to_string(random() % 10000) + "\n";
        data.insert(data.end(), text.begin(), text.end());
        data.insert(data.end(), random() % 32, 0);
    }
    data.resize(size);
    return data;
}

// The header, then `size` - 8 random bytes: nearly nothing to compress.
inline std::vector<std::uint8_t> noise(std::size_t size, unsigned seed)
{
    std::mt19937 random{seed};
    std::vector<std::uint8_t> data(size);
    for (std::uint8_t& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    return with_header(std::move(data));
}

} // namespace keldo::testing
