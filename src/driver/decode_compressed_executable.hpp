// SPDX-License-Identifier: MIT
#pragma once

namespace keldo {

// Reads the compressed executable at `elf_name`, expands it and writes the decoded executable to
// `new_name` (both UTF-8). Returns only on success; every failure writes its message and exits with
// status 1, and no failure before the write creates or changes `new_name`.
void decode_compressed_executable(const char* elf_name, const char* new_name);

} // namespace keldo
