// The whole-file path on an in-memory file image: the size limits, the signature, the expansion.

#include "fuzz_check.hpp"

#include "decoder/decode_compressed_executable.hpp"
#include "decoder/format.hpp"
#include "file_layer/read_input_file.hpp"

#include <cstring>
#include <vector>

using keldo::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::vector<std::uint8_t> output(keldo::OUTPUT_CAPACITY);
    const std::span<const std::uint8_t> file{data, size};
    const auto length = static_cast<std::int64_t>(size);
    if (length < keldo::INPUT_MIN_SIZE || length > keldo::INPUT_MAX_SIZE || !keldo::has_stream_signature(file)) {
        return 0;
    }
    const keldo::ExpandResult result = keldo::expand_stream(file.subspan(keldo::STREAM_OFFSET), output);
    check(result.produced <= keldo::OUTPUT_CAPACITY, "produces no more than the block holds");
    check(result.offset <= size - keldo::STREAM_OFFSET, "reports an offset inside the stream");
    if (result.error == keldo::ExpandError::none) {
        // The signature is a flag byte of eight literals, the first three "PS-".
        check(result.produced >= 8 && std::memcmp(output.data(), "PS-", 3) == 0, "decodes the signature's literals");
    } else {
        check(!keldo::expand_error_message(result.error).empty(), "has a message for every failure");
    }
    return 0;
}
