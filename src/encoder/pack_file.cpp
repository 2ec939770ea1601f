#include "pack_file.hpp"

#include "compress_stream.hpp"

#include "decoder/decode_file.hpp"
#include "decoder/expand_stream.hpp"
#include "decoder/format.hpp"
#include "file_layer/byte_block.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>

namespace keldo {
namespace {

constexpr std::string_view EXECUTABLE_MAGIC = "PS-";

// True when `stream` is exactly a stream that expands to `decoded`; `work` is at least as long as `decoded`.
bool expands_to(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> decoded,
                std::span<std::uint8_t> work) noexcept
{
    const ExpandResult result = expand_stream(stream, work.first(decoded.size()));
    return result.error == ExpandError::none && result.offset == stream.size() && result.produced == decoded.size() &&
           std::equal(decoded.begin(), decoded.end(), work.begin());
}

} // namespace

PackResult pack_file(std::span<const std::uint8_t> original, std::span<const std::uint8_t> decoded,
                     std::span<std::uint8_t> packed) noexcept
{
    const ByteBlock work = alloc_zeroed(OUTPUT_CAPACITY);
    if (!work) {
        return {Status::memory_error, 0};
    }
    const std::span<std::uint8_t> work_bytes{work.get(), OUTPUT_CAPACITY};
    if (const Status status = decode_file(original, work_bytes).status; status != Status::ok) {
        return {status, 0};
    }
    if (decoded.size() < SIGNATURE_LITERALS) {
        return {Status::file_too_small, 0};
    }
    if (decoded.size() > OUTPUT_CAPACITY) {
        return {Status::file_too_big, 0};
    }
    if (!std::equal(EXECUTABLE_MAGIC.begin(), EXECUTABLE_MAGIC.end(), decoded.begin())) {
        return {Status::not_decoded_elf, 0};
    }
    const std::size_t room = std::min(packed.size(), INPUT_MAX_SIZE);
    if (room < STREAM_OFFSET) {
        return {Status::packed_too_big, 0};
    }
    try {
        // Refused as soon as no stream can fit, not after the whole of a large input is packed.
        const std::optional<std::vector<std::uint8_t>> stream = compress_stream_within(decoded, room - STREAM_OFFSET);
        if (!stream) {
            return {Status::packed_too_big, 0};
        }
        if (!expands_to(*stream, decoded, work_bytes)) {
            return {Status::self_check_failed, 0};
        }
        std::copy_n(original.begin(), STREAM_OFFSET, packed.begin());
        std::copy(stream->begin(), stream->end(), packed.subspan(STREAM_OFFSET).begin());
        return {Status::ok, STREAM_OFFSET + stream->size()};
    } catch (const std::bad_alloc&) {
        return {Status::memory_error, 0};
    }
}

} // namespace keldo
