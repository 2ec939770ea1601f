// SPDX-License-Identifier: MIT
#pragma once

// The compressed executable: a leading region the decoder skips, then a stream of flag bytes and
// items. Each flag byte gives eight flag bits, lowest first, and is fetched when a bit is wanted
// and the previous byte's bits are used up. Items:
//   1          literal      one data byte, copied
//   0 1 B      short match  length (B >> 6) + 2, distance 64 - (B & 0x3F)
//   0 0 H L    long match   count H >> 4 (1 to 15), distance 4096 - ((H & 0x0F) << 8 | L)
//   0 0 H L N  long match   H >> 4 is 0: count N; length count + 2; N = 0 is the end marker

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keldo {

// The smallest compressed executable (the input of a decode), in bytes, inclusive.
inline constexpr std::size_t INPUT_MIN_SIZE = 4096;
// The largest compressed executable, in bytes, inclusive: the game has no room for more.
inline constexpr std::size_t INPUT_MAX_SIZE = 0x100000;
// Offset of the stream in the file; the bytes before it are not part of the output.
inline constexpr std::size_t STREAM_OFFSET = 4096;
// Every decoded executable begins with these bytes.
inline constexpr std::string_view EXECUTABLE_MAGIC = "PS-";
// The stream's first flag byte: eight literals.
inline constexpr std::uint8_t SIGNATURE_FLAGS = 0xFF;
// The stream's first four bytes read as a little-endian value: its first flag byte, then the magic's
// three literals.
inline constexpr std::uint32_t STREAM_SIGNATURE = SIGNATURE_FLAGS |
                                                  std::uint32_t{static_cast<unsigned char>(EXECUTABLE_MAGIC[0])} << 8 |
                                                  std::uint32_t{static_cast<unsigned char>(EXECUTABLE_MAGIC[1])} << 16 |
                                                  std::uint32_t{static_cast<unsigned char>(EXECUTABLE_MAGIC[2])} << 24;
static_assert(STREAM_SIGNATURE == 0x2D5350FF);
// Length of the signature, in bytes.
inline constexpr std::size_t SIGNATURE_SIZE = 4;
// The signature's flag byte announces this many literals, so every stream begins with them, and
// this is also the smallest decoded executable, in bytes, inclusive.
inline constexpr std::size_t SIGNATURE_LITERALS = 8;
// The output block, in bytes: the largest decoded executable, inclusive.
inline constexpr std::size_t OUTPUT_CAPACITY = 0x1000000;

// Flag bits in one flag byte, used lowest first.
inline constexpr unsigned FLAG_BITS = 8;

// Every match copies at least this many bytes more than its length field says.
inline constexpr std::size_t MATCH_LENGTH_BIAS = 2;
// A short match byte keeps its length field above this bit.
inline constexpr unsigned SHORT_LENGTH_SHIFT = 6;
// A short match byte keeps its distance field in these bits.
inline constexpr unsigned SHORT_DISTANCE_MASK = 0x3F;
// A short match reaches back at most this far; its distance is this minus the distance field.
inline constexpr std::size_t SHORT_WINDOW = 64;
// The shortest short match, in bytes (a length field of 0).
inline constexpr std::size_t SHORT_MIN_LENGTH = MATCH_LENGTH_BIAS;
// The longest short match, in bytes.
inline constexpr std::size_t SHORT_MAX_LENGTH = 5;
// A long match's first byte keeps its count above this bit.
inline constexpr unsigned LONG_COUNT_SHIFT = 4;
// A long match's first byte keeps the top four of its twelve distance bits here.
inline constexpr unsigned LONG_DISTANCE_HIGH_MASK = 0x0F;
// A long match reaches back at most this far; its distance is this minus the distance field.
inline constexpr std::size_t LONG_WINDOW = 4096;
// The shortest long match, in bytes (a count of 0 is the end marker).
inline constexpr std::size_t LONG_MIN_LENGTH = 3;
// The longest long match in the two-byte form (count 15), in bytes.
inline constexpr std::size_t LONG_TWO_BYTE_MAX_LENGTH = 17;
// The longest long match (count 255 in the three-byte form), in bytes.
inline constexpr std::size_t LONG_MAX_LENGTH = 257;

} // namespace keldo
