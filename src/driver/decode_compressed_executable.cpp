// SPDX-License-Identifier: MIT
#include "decode_compressed_executable.hpp"

#include "alloc_zeroed_or_exit.hpp"
#include "decode_file.hpp"
#include "exit_with_message.hpp"
#include "format.hpp"
#include "read_input_file.hpp"
#include "write_output_file.hpp"

namespace keldo {

void decode_compressed_executable(const char* elf_name, const char* new_name)
{
    LoadedFile input = read_input_file(elf_name);
    // Checked before the output block is asked for, so that a wrong file is named as such.
    if (const Status status = check_file_header(input.bytes); status == Status::not_compressed_elf) {
        // The one message of the tool without a line break after it.
        exit_with_message(status_message(status));
    } else if (status != Status::ok) {
        exit_with_status(status);
    }
    ZeroedBlock output = alloc_zeroed_or_exit(OUTPUT_CAPACITY);
    const DecodeResult result = decode_file(input.bytes, {output.get(), OUTPUT_CAPACITY});
    if (result.status != Status::ok) {
        exit_with_status(result.status);
    }
    write_output_file(new_name, {output.get(), result.size});
    // Only the "Done" is left before the process ends, which gives the blocks back by itself.
    input.block.keep_until_exit();
    output.keep_until_exit();
}

} // namespace keldo
