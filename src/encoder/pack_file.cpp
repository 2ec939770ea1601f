// SPDX-License-Identifier: MIT
#include "pack_file.hpp"

#include "compress_stream.hpp"
#include "decode_file.hpp"
#include "expand_stream.hpp"
#include "format.hpp"
#include "zeroed_block.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

namespace keldo {
namespace {

// True when `stream` is exactly a stream that expands to `decoded`; `work` is as long as `decoded`.
bool expands_to(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> decoded,
                std::span<std::uint8_t> work) noexcept
{
    const ExpandResult result = expand_stream(stream, work);
    return result.error == ExpandError::none && result.offset == stream.size() && result.produced == decoded.size() &&
           std::equal(decoded.begin(), decoded.end(), work.begin());
}

// pack_file behind `leading_region`, the beginning of a checked original; an `exact_size` other than 0
// is the result's length.
PackResult build_compressed_executable(std::span<const std::uint8_t> leading_region,
                                       std::span<const std::uint8_t> decoded, std::span<std::uint8_t> packed,
                                       ParseProgress progress, std::size_t exact_size, unsigned threads) noexcept
{
    if (leading_region.size() != STREAM_OFFSET) {
        return {Status::invalid_argument, 0, PackInput::neither};
    }
    if (decoded.size() < SIGNATURE_LITERALS) {
        return {Status::file_too_small, 0, PackInput::decoded};
    }
    if (decoded.size() > OUTPUT_CAPACITY) {
        return {Status::file_too_big, 0, PackInput::decoded};
    }
    if (!std::equal(EXECUTABLE_MAGIC.begin(), EXECUTABLE_MAGIC.end(), decoded.begin())) {
        return {Status::not_decoded_elf, 0, PackInput::decoded};
    }
    // A result too long for `packed` is blamed on the decoded file, of which it is made.
    const std::size_t room = std::min(packed.size(), INPUT_MAX_SIZE);
    if (room < STREAM_OFFSET || exact_size > room) {
        return {Status::packed_too_big, 0, PackInput::decoded};
    }
    const ZeroedBlock work = ZeroedBlock::allocate(decoded.size());
    if (!work) {
        return {Status::memory_error, 0, PackInput::neither};
    }
    try {
        // Refused as soon as no stream can fit, not after the whole of a large input is packed; a
        // length to keep is no limit of the parse, so that a refusal can tell by how much it missed.
        const std::size_t limit = exact_size != 0 ? std::numeric_limits<std::size_t>::max() : room;
        const std::optional<std::vector<std::uint8_t>> stream =
            compress_stream_within(decoded, limit - STREAM_OFFSET, progress, threads);
        if (!stream) {
            return {Status::packed_too_big, 0, PackInput::decoded};
        }
        const std::size_t stream_end = STREAM_OFFSET + stream->size();
        if (exact_size != 0 && stream_end > exact_size) {
            return {Status::packed_larger_than_original, 0, PackInput::decoded, stream_end};
        }
        if (!expands_to(*stream, decoded, {work.get(), decoded.size()})) {
            return {Status::internal_error, 0, PackInput::neither};
        }
        const std::size_t size = exact_size != 0 ? exact_size : stream_end;
        std::copy(leading_region.begin(), leading_region.end(), packed.begin());
        std::copy(stream->begin(), stream->end(), packed.subspan(STREAM_OFFSET).begin());
        const std::span<std::uint8_t> padding = packed.subspan(stream_end, size - stream_end);
        std::fill(padding.begin(), padding.end(), std::uint8_t{0});
        return {Status::ok, size, PackInput::neither, stream_end};
    } catch (const std::bad_alloc&) {
        return {Status::memory_error, 0, PackInput::neither};
    }
}

} // namespace

CheckedOriginal check_original(std::span<const std::uint8_t> original) noexcept
{
    return {check_compressed_file(original), original};
}

PackResult pack_file(const CheckedOriginal& original, std::span<const std::uint8_t> decoded,
                     std::span<std::uint8_t> packed, ParseProgress progress, bool same_size, unsigned threads) noexcept
{
    if (original.status() != Status::ok) {
        return {original.status(), 0, PackInput::original};
    }
    return build_compressed_executable(original.bytes().first(STREAM_OFFSET), decoded, packed, progress,
                                       same_size ? original.bytes().size() : 0, threads);
}

} // namespace keldo
