// SPDX-License-Identifier: MIT
#pragma once

namespace keldo {

// Compresses the decoded executable at `decoded_elf` into a new compressed executable at `new_name`,
// behind the leading region of the compressed executable at `original_elf` (all paths UTF-8), after
// proving that the result expands back to `decoded_elf`; with `same_size`, exactly as long as
// `original_elf`, padded with zero bytes, or refused, saying by how many bytes the stream missed.
// Prints the sizes (with `same_size`, the padding too) and returns only on success;
// every failure writes its message and exits with status 1, leaving `new_name` as it was.
void pack_compressed_executable(const char* original_elf, const char* decoded_elf, const char* new_name,
                                bool same_size);

} // namespace keldo
