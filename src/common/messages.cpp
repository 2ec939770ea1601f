// SPDX-License-Identifier: MIT
// Every text that the tools and the page show about their work, in one place.

#include "status.hpp"

#include <array>
#include <cstdio>

namespace keldo {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// status added without its text. Callers add any line break themselves, unlike with the reports
// below, whose lines carry their own.
std::string_view status_message(Status status) noexcept
{
    switch (status) {
    case Status::ok:
        return "Done";
    case Status::file_too_small:
        return "File too small";
    case Status::file_too_big:
        return "File too big";
    case Status::not_compressed_elf:
        return "File is not a valid compressed ELF";
    case Status::compressed_truncated:
        return "Compressed data is truncated";
    case Status::decoded_too_big:
        return "Decoded data is too big";
    case Status::compressed_corrupt:
        return "Compressed data is corrupt";
    case Status::not_decoded_elf:
        return "File is not a decoded ELF";
    case Status::packed_too_big:
        return "Packed file is too big";
    case Status::memory_error:
        return "Memory error";
    case Status::internal_error:
        return "Internal error: the packed data does not expand to the decoded ELF";
    case Status::invalid_argument:
        return "Invalid argument";
    case Status::packed_larger_than_original:
        return "Packed file is larger than the original";
    case Status::file_open_error:
        return "File open error";
    case Status::file_read_error:
        return "File read error";
    case Status::file_close_error:
        return "File close error";
    case Status::file_create_error:
        return "File create error";
    case Status::file_write_error:
        return "File write error";
    }
    return "Unknown status";
}

std::string pack_report(std::size_t decoded_size, std::size_t packed_size, std::size_t original_size)
{
    // snprintf rather than std::to_string, whose digit table a shared library would export.
    std::array<char, 160> line{};
    // The fixed text is 44 characters and a 64-bit size prints at most 20 digits, so even three of
    // the longest numbers need 105 bytes with the terminator.
    std::snprintf(line.data(), line.size(), "Packed %zu bytes into %zu bytes (original %zu bytes)\n", decoded_size,
                  packed_size, original_size);
    // The string takes its own copy of the first line, which frees the buffer for the second.
    std::string report = line.data();
    // The sizes are unsigned, so the difference is taken only when it is positive: 5000 packed
    // against 4800 original adds a line saying 200, while equal sizes add none.
    if (packed_size > original_size) {
        std::snprintf(line.data(), line.size(), "The new file is %zu bytes larger than the original\n",
                      packed_size - original_size);
        report += line.data();
    }
    return report;
}

std::string same_size_report(std::size_t decoded_size, std::size_t stream_end, std::size_t original_size)
{
    // The first line is the one a pack without the padding would print.
    std::array<char, 80> line{};
    // Needs stream_end to be no more than original_size, or the unsigned difference wraps. A
    // stream ending at 4800 in an original of 5000 reports 200 bytes of padding.
    std::snprintf(line.data(), line.size(), "The new file is padded with %zu zero bytes to the original's length\n",
                  original_size - stream_end);
    // With stream_end within the original's length, pack_report gives its first line alone, so the
    // result stays at two lines.
    return pack_report(decoded_size, stream_end, original_size) + line.data();
}

// Meant for a stream_end above original_size, as the difference is unsigned.
std::string larger_than_original_line(std::size_t stream_end, std::size_t original_size)
{
    std::array<char, 80> line{};
    std::snprintf(line.data(), line.size(), "The new file would be %zu bytes larger than the original\n",
                  stream_end - original_size);
    return line.data();
}

} // namespace keldo
