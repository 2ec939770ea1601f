#pragma once

#include "expand_stream.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace keldo {

// True when `file` is long enough to hold the signature at the stream's offset, and holds it there.
bool has_stream_signature(std::span<const std::uint8_t> file) noexcept;

// The one-line message, line break included, that reports `error` to the user.
std::string_view expand_error_message(ExpandError error) noexcept;

// Reads the compressed executable at `elf_name`, expands it and writes the decoded executable to
// `new_name` (both UTF-8). Returns only on success; every failure writes its message and exits with
// status 1, and no failure before the write creates or changes `new_name`.
void decode_compressed_executable(const char* elf_name, const char* new_name);

} // namespace keldo
