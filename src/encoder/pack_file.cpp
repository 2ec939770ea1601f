#include "pack_file.hpp"

#include "byte_block.hpp"
#include "compress_stream.hpp"
#include "decode_file.hpp"
#include "expand_stream.hpp"
#include "format.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>

namespace keldo {
namespace {

constexpr std::string_view EXECUTABLE_MAGIC = "PS-";

// True when `stream` is exactly a stream that expands to `decoded`; `work` is as long as `decoded`.
bool expands_to(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> decoded,
                std::span<std::uint8_t> work) noexcept
{
    const ExpandResult result = expand_stream(stream, work);
    return result.error == ExpandError::none && result.offset == stream.size() && result.produced == decoded.size() &&
           std::equal(decoded.begin(), decoded.end(), work.begin());
}

} // namespace

PackResult pack_behind(std::span<const std::uint8_t> leading_region, std::span<const std::uint8_t> decoded,
                       std::span<std::uint8_t> packed, ParseProgress progress) noexcept
{
    if (leading_region.size() != STREAM_OFFSET) {
        return {Status::invalid_argument, 0};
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
    const ByteBlock work = alloc_zeroed(decoded.size());
    if (!work) {
        return {Status::memory_error, 0};
    }
    try {
        // Refused as soon as no stream can fit, not after the whole of a large input is packed.
        const std::optional<std::vector<std::uint8_t>> stream = compress_stream_within(decoded, room - STREAM_OFFSET, progress);
        if (!stream) {
            return {Status::packed_too_big, 0};
        }
        if (!expands_to(*stream, decoded, {work.get(), decoded.size()})) {
            return {Status::self_check_failed, 0};
        }
        std::copy(leading_region.begin(), leading_region.end(), packed.begin());
        std::copy(stream->begin(), stream->end(), packed.subspan(STREAM_OFFSET).begin());
        return {Status::ok, STREAM_OFFSET + stream->size()};
    } catch (const std::bad_alloc&) {
        return {Status::memory_error, 0};
    }
}

PackResult pack_file(std::span<const std::uint8_t> original, std::span<const std::uint8_t> decoded,
                     std::span<std::uint8_t> packed, ParseProgress progress) noexcept
{
    if (const Status status = check_compressed_file(original); status != Status::ok) {
        return {status, 0};
    }
    return pack_behind(original.first(STREAM_OFFSET), decoded, packed, progress);
}

} // namespace keldo
