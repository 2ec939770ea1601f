// SPDX-License-Identifier: MIT
// Makes the bundled example: a small made-up PlayStation executable (not game data) and its
// compressed form, written as example.elf and example.decoded.elf into the folder given.

#include "compress_stream.hpp"
#include "compressed_file.hpp"
#include "format.hpp"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_text(Bytes& bytes, std::size_t at, const std::string& text)
{
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(at));
}

void put_word(Bytes& bytes, std::size_t at, std::uint32_t word)
{
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
}

// A header, then code built from a few instruction shapes, then strings, then zero padding.
Bytes made_up_executable()
{
    Bytes exe(0x800);
    put_text(exe, 0, "PS-X EXE");
    put_word(exe, 0x10, 0x80010000); // entry point
    put_word(exe, 0x18, 0x80010000); // load address
    put_word(exe, 0x30, 0x801FFFF0); // initial stack
    put_text(exe, 0x4C, "KELDO example executable - made up, not game data");

    // The engine's raw 32-bit draws are the same on every platform; a distribution's are not.
    std::mt19937 random{2026};
    const std::uint32_t shapes[] = {0x27BDFFE8, 0xAFBF0010, 0x8FBF0010, 0x03E00008, 0x00000000, 0x0C004000, 0x3C028001};
    for (int i = 0; i < 12000; ++i) {
        std::uint32_t word = shapes[random() % 7];
        if (random() % 3 == 0) {
            word ^= static_cast<std::uint32_t>(random() & 0xFFFF);
        }
        exe.resize(exe.size() + 4);
        put_word(exe, exe.size() - 4, word);
    }
    for (int i = 0; i < 200; ++i) {
        const std::string line = "Message " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog\n";
        exe.insert(exe.end(), line.begin(), line.end());
    }
    exe.resize((exe.size() + 0x7FF) / 0x800 * 0x800 + 0x800, 0);
    return exe;
}

bool save(const std::string& path, const Bytes& bytes)
{
    std::ofstream out{path, std::ios::binary};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_example output_folder\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const Bytes decoded = made_up_executable();
    Bytes compressed = keldo::testing::compressed_file(keldo::compress_stream(decoded));
    put_text(compressed, 0, "KELDO example: this region is not read by the decoder.");
    if (!save(folder + "/example.elf", compressed) || !save(folder + "/example.decoded.elf", decoded)) {
        std::fputs("make_example: cannot write the example files\n", stderr);
        return 1;
    }
    return 0;
}
