/*
 * Joins the bytes before STREAM_OFFSET of an existing compressed executable to a new stream made
 * from a decoded one. Both inputs are checked before the compression, and the stream is expanded
 * again and compared before the output is written. The checks rely on exit_with_message not
 * returning, since later steps use their results without testing again.
 */
#include "pack_compressed_executable.hpp"

#include "compress_stream.hpp"

#include "decoder/decode_compressed_executable.hpp"
#include "decoder/expand_stream.hpp"
#include "decoder/format.hpp"
#include "file_layer/byte_block.hpp"
#include "file_layer/exit_with_message.hpp"
#include "file_layer/read_input_file.hpp"
#include "file_layer/write_output_file.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace keldo {
namespace {

constexpr std::string_view EXECUTABLE_MAGIC = "PS-";

bool expands_to(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> decoded)
{
    // Sized for the largest output rather than for `decoded`, so that a stream producing too many
    // bytes shows in the size comparison.
    const ByteBlock output = alloc_zeroed_or_exit(OUTPUT_CAPACITY);
    const ExpandResult result = expand_stream(stream, {output.get(), OUTPUT_CAPACITY});
    // The sizes must match before std::equal runs, and a stream with bytes left over after its end
    // is rejected too.
    return result.error == ExpandError::none && result.offset == stream.size() && result.produced == decoded.size() &&
           std::equal(decoded.begin(), decoded.end(), output.get());
}

} // namespace

void pack_compressed_executable(const char* original_elf, const char* decoded_elf, const char* new_name)
{
    const LoadedFile original = read_input_file(original_elf);
    if (!has_stream_signature(original.bytes)) {
        exit_with_message("File is not a valid compressed ELF\n");
    }
    // The magic comparison below reads three bytes without a length test, so it depends on this
    // minimum.
    const LoadedFile decoded =
        read_whole_file(decoded_elf, SIGNATURE_LITERALS, static_cast<std::int64_t>(OUTPUT_CAPACITY));
    if (!std::equal(EXECUTABLE_MAGIC.begin(), EXECUTABLE_MAGIC.end(), decoded.bytes.begin())) {
        exit_with_message("File is not a decoded ELF\n");
    }

    std::vector<std::uint8_t> packed(original.bytes.begin(), original.bytes.begin() + STREAM_OFFSET);
    const std::vector<std::uint8_t> stream = compress_stream(decoded.bytes);
    packed.insert(packed.end(), stream.begin(), stream.end());
    // The limit covers the leading region as well as the stream.
    if (packed.size() > static_cast<std::size_t>(INPUT_MAX_SIZE)) {
        exit_with_message("Packed file is too big\n");
    }
    if (!expands_to(stream, decoded.bytes)) {
        exit_with_message("Internal error: the packed data does not expand to the decoded ELF\n");
    }
    write_output_file(new_name, packed);

    std::printf("Packed %zu bytes into %zu bytes (original %zu bytes)\n", decoded.bytes.size(), packed.size(),
                original.bytes.size());
    // Growth is reported, not refused; the test also keeps the unsigned subtraction from wrapping.
    if (packed.size() > original.bytes.size()) {
        std::printf("The new file is %zu bytes larger than the original\n", packed.size() - original.bytes.size());
    }
}

} // namespace keldo
