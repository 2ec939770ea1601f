// SPDX-License-Identifier: MIT
#include "pack_compressed_executable.hpp"

#include "alloc_zeroed_or_exit.hpp"
#include "exit_with_message.hpp"
#include "format.hpp"
#include "pack_file.hpp"
#include "read_input_file.hpp"
#include "write_output_file.hpp"

#include <cstdio>
#include <new>
#include <string>

namespace keldo {

void pack_compressed_executable(const char* original_elf, const char* decoded_elf, const char* new_name, bool same_size)
{
    LoadedFile original = read_input_file(original_elf);
    // The original is checked whole before the decoded file is opened, so its faults are named first.
    const CheckedOriginal checked = check_original(original.bytes);
    if (checked.status() != Status::ok) {
        exit_with_status(checked.status());
    }
    LoadedFile decoded = read_whole_file(decoded_elf, static_cast<std::int64_t>(SIGNATURE_LITERALS),
                                         static_cast<std::int64_t>(OUTPUT_CAPACITY));
    ZeroedBlock packed = alloc_zeroed_or_exit(INPUT_MAX_SIZE);
    // The pack answers a failed allocation itself, on whichever of its threads: a thread beside the
    // calling one gives its work back, and the calling one's makes memory_error. The new handler
    // would end the process there, from any thread, and from several at once.
    const std::new_handler exit_on_failure = std::set_new_handler(nullptr);
    const PackResult result =
        pack_file(checked, decoded.bytes, {packed.get(), INPUT_MAX_SIZE}, {}, same_size, MACHINE_THREADS);
    std::set_new_handler(exit_on_failure);
    if (result.status == Status::packed_larger_than_original) {
        std::fputs(larger_than_original_line(result.stream_end, original.bytes.size()).c_str(), stdout);
    }
    if (result.status != Status::ok) {
        exit_with_status(result.status);
    }
    write_output_file(new_name, {packed.get(), result.size});
    const std::string report = same_size
                                   ? same_size_report(decoded.bytes.size(), result.stream_end, original.bytes.size())
                                   : pack_report(decoded.bytes.size(), result.size, original.bytes.size());
    std::fputs(report.c_str(), stdout);
    // Only the "Done" is left before the process ends, which gives the blocks back by itself.
    original.block.keep_until_exit();
    decoded.block.keep_until_exit();
    packed.keep_until_exit();
}

} // namespace keldo
