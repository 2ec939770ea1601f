// SPDX-License-Identifier: MIT
#include "pack_compressed_executable.hpp"

#include "alloc_zeroed_or_exit.hpp"
#include "decode_file.hpp"
#include "exit_with_message.hpp"
#include "format.hpp"
#include "pack_file.hpp"
#include "read_input_file.hpp"
#include "write_output_file.hpp"

#include <cstdio>
#include <optional>

namespace keldo {

void pack_compressed_executable(const char* original_elf, const char* decoded_elf, const char* new_name,
                                bool same_size)
{
    const LoadedFile original = read_input_file(original_elf);
    // The original is checked whole before the decoded file is opened, so its faults are named first.
    if (const Status status = check_compressed_file(original.bytes); status != Status::ok) {
        exit_with_status(status);
    }
    const LoadedFile decoded = read_whole_file(decoded_elf, static_cast<std::int64_t>(SIGNATURE_LITERALS),
                                               static_cast<std::int64_t>(OUTPUT_CAPACITY));
    const ByteBlock packed = alloc_zeroed_or_exit(INPUT_MAX_SIZE);
    const std::optional<std::size_t> exact_size = same_size ? std::optional{original.bytes.size()} : std::nullopt;
    const PackResult result = pack_behind(original.bytes.first(STREAM_OFFSET), decoded.bytes,
                                          {packed.get(), INPUT_MAX_SIZE}, {}, exact_size);
    if (result.status != Status::ok) {
        exit_with_status(result.status);
    }
    write_output_file(new_name, {packed.get(), result.size});
    std::fputs(pack_report(decoded.bytes.size(), result.size, original.bytes.size()).c_str(), stdout);
}

} // namespace keldo
