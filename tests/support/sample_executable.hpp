// SPDX-License-Identifier: MIT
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

// `size` bytes (at least 8) laid out as a program is: the header, then functions of 32-bit
// little-endian instruction words (a few opcodes, registers and small offsets used again and again,
// calls to a few hundred addresses), tables of addresses, strings, and zero padding. The same bytes
// for the same `seed` on every build, unlike a file of the build itself.
inline std::vector<std::uint8_t> machine_code_like(std::size_t size, unsigned seed)
{
    std::mt19937 engine{seed};
    const auto random = [&](std::uint32_t bound) { return static_cast<std::uint32_t>(engine() % bound); };
    std::vector<std::uint8_t> data(EXECUTABLE_HEADER.begin(), EXECUTABLE_HEADER.end());
    const auto word = [&](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            data.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    constexpr std::uint32_t opcodes[] = {0x09, 0x23, 0x2B, 0x0F, 0x03, 0x04, 0x05, 0x0D, 0x0A, 0x28};
    const std::string strings[] = {"MEMORY CARD", "LOADING", "cdrom:\\DATA.BIN;1", "%s: %d\n", "PRESS START"};
    while (data.size() < size) {
        switch (random(8)) {
        case 0: // a table of addresses in the program
            for (unsigned i = random(16); i > 0; --i) {
                word(0x80010000U + random(0x4000) * 4);
            }
            break;
        case 1: { // a string and its padding to a word
            const std::string& string = strings[random(std::size(strings))];
            data.insert(data.end(), string.begin(), string.end());
            data.insert(data.end(), 4 - data.size() % 4, 0);
            break;
        }
        default: // a function
            for (unsigned i = 8 + random(40); i > 0; --i) {
                const std::uint32_t opcode = opcodes[random(std::size(opcodes))];
                const std::uint32_t rs = random(4) == 0 ? 29 : random(8) + 2;
                const std::uint32_t rt = random(8) + 2;
                const std::uint32_t immediate = opcode == 0x03 ? 0x4000 + random(300) : random(32) * 4;
                word(opcode == 0x03 ? (opcode << 26 | immediate) : (opcode << 26 | rs << 21 | rt << 16 | immediate));
            }
            word(0x03E00008); // jr $ra
            word(0);          // its delay slot
        }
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
