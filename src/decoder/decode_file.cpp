// SPDX-License-Identifier: MIT
#include "decode_file.hpp"

#include "expand_stream.hpp"
#include "format.hpp"
#include "zeroed_block.hpp"

namespace keldo {
namespace {

// The caller must first make sure that the file has at least 4100 bytes, since subspan does not
// check its range.
bool has_stream_signature(std::span<const std::uint8_t> file) noexcept
{
    const auto signature = file.subspan(STREAM_OFFSET, SIGNATURE_SIZE);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < SIGNATURE_SIZE; ++i) {
        value |= std::uint32_t{signature[i]} << (8 * i);
    }
    return value == STREAM_SIGNATURE;
}

Status status_of(ExpandError error) noexcept
{
    switch (error) {
    case ExpandError::none:
        break;
    case ExpandError::truncated:
        return Status::compressed_truncated;
    case ExpandError::too_big:
        return Status::decoded_too_big;
    case ExpandError::corrupt:
        return Status::compressed_corrupt;
    }
    // Reached for none, the one case that leaves the switch.
    return Status::ok;
}

} // namespace

// Size limits are tested before the signature, so a file that is too short or too long gets that
// status whatever its bytes are.
Status check_file_header(std::span<const std::uint8_t> file) noexcept
{
    if (file.size() < INPUT_MIN_SIZE) {
        return Status::file_too_small;
    }
    if (file.size() > INPUT_MAX_SIZE) {
        return Status::file_too_big;
    }
    // A file of 4096 to 4099 bytes has no room for the signature, so it cannot hold it.
    if (file.size() < STREAM_OFFSET + SIGNATURE_SIZE || !has_stream_signature(file)) {
        return Status::not_compressed_elf;
    }
    return Status::ok;
}

DecodeResult decode_file(std::span<const std::uint8_t> file, std::span<std::uint8_t> decoded) noexcept
{
    if (const Status status = check_file_header(file); status != Status::ok) {
        return {status, 0};
    }
    const ExpandResult result = expand_stream(file.subspan(STREAM_OFFSET), decoded);
    if (result.error != ExpandError::none) {
        // The size is 0 even if the expansion had already stored bytes in `decoded` before it
        // failed.
        return {status_of(result.error), 0};
    }
    return {Status::ok, result.produced};
}

Status check_compressed_file(std::span<const std::uint8_t> file) noexcept
{
    // Checked here as well as in decode_file, so that a file with a bad header is refused before
    // the 16 MiB block is requested.
    if (const Status status = check_file_header(file); status != Status::ok) {
        return status;
    }
    const ZeroedBlock block = ZeroedBlock::allocate(OUTPUT_CAPACITY);
    if (!block) {
        return Status::memory_error;
    }
    // Just the status leaves this function; the block and the decoded bytes in it are released on
    // return.
    return decode_file(file, {block.get(), OUTPUT_CAPACITY}).status;
}

} // namespace keldo
