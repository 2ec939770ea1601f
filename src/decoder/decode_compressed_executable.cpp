/*
 * Decodes one compressed executable from disk to disk, ending the process with a message at the
 * first failure. The input is read whole and its signature checked, then the stream behind the
 * leading region is expanded into a zeroed block of fixed capacity, and just the bytes produced
 * are written. The signature check has to come before the expansion: it also proves that the file
 * reaches past STREAM_OFFSET, which subspan requires.
 */
#include "decode_compressed_executable.hpp"

#include "format.hpp"

#include "file_layer/byte_block.hpp"
#include "file_layer/exit_with_message.hpp"
#include "file_layer/read_input_file.hpp"
#include "file_layer/write_output_file.hpp"

namespace keldo {

bool has_stream_signature(std::span<const std::uint8_t> file) noexcept
{
    if (file.size() < STREAM_OFFSET + SIGNATURE_SIZE) {
        return false;
    }
    const auto signature = file.subspan(STREAM_OFFSET, SIGNATURE_SIZE);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < SIGNATURE_SIZE; ++i) {
        // Built lowest byte first, so the host's byte order does not matter: FF 50 53 2D gives
        // 0x2D5350FF.
        value |= std::uint32_t{signature[i]} << (8 * i);
    }
    return value == STREAM_SIGNATURE;
}

std::string_view expand_error_message(ExpandError error) noexcept
{
    switch (error) {
    case ExpandError::none:
        break;
    case ExpandError::truncated:
        return "Compressed data is truncated\n";
    case ExpandError::too_big:
        return "Decoded data is too big\n";
    case ExpandError::corrupt:
        return "Compressed data is corrupt\n";
    }
    return {};
}

void decode_compressed_executable(const char* elf_name, const char* new_name)
{
    const LoadedFile input = read_input_file(elf_name);
    if (!has_stream_signature(input.bytes)) {
        // The one message of the tool without a line break after it.
        exit_with_message("File is not a valid compressed ELF");
    }
    const ByteBlock output = alloc_zeroed_or_exit(OUTPUT_CAPACITY);
    const ExpandResult result = expand_stream(input.bytes.subspan(STREAM_OFFSET), {output.get(), OUTPUT_CAPACITY});
    if (result.error != ExpandError::none) {
        exit_with_message(expand_error_message(result.error));
    }
    write_output_file(new_name, {output.get(), result.produced});
}

} // namespace keldo
