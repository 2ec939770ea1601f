#include "pack_compressed_executable.hpp"

#include "exit_with_status.hpp"

#include "decoder/decode_file.hpp"
#include "decoder/format.hpp"
#include "encoder/pack_file.hpp"
#include "file_layer/byte_block.hpp"
#include "file_layer/read_input_file.hpp"
#include "file_layer/write_output_file.hpp"

#include <cstdio>

namespace keldo {

void pack_compressed_executable(const char* original_elf, const char* decoded_elf, const char* new_name)
{
    const LoadedFile original = read_input_file(original_elf);
    // The original is checked whole before the decoded file is opened, so its faults are named first.
    if (const Status status = check_compressed_file(original.bytes); status != Status::ok) {
        exit_with_status(status);
    }
    const LoadedFile decoded = read_whole_file(decoded_elf, static_cast<std::int64_t>(SIGNATURE_LITERALS),
                                               static_cast<std::int64_t>(OUTPUT_CAPACITY));
    const ByteBlock packed = alloc_zeroed_or_exit(INPUT_MAX_SIZE);
    const PackResult result = pack_file(original.bytes, decoded.bytes, {packed.get(), INPUT_MAX_SIZE});
    if (result.status != Status::ok) {
        exit_with_status(result.status);
    }
    write_output_file(new_name, {packed.get(), result.size});

    std::printf("Packed %zu bytes into %zu bytes (original %zu bytes)\n", decoded.bytes.size(), result.size,
                original.bytes.size());
    if (result.size > original.bytes.size()) {
        std::printf("The new file is %zu bytes larger than the original\n", result.size - original.bytes.size());
    }
}

} // namespace keldo
