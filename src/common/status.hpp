// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace keldo {

// How a step of the tools ended. Each failure has one fixed message, the tools' own. The C interface
// maps them to keldo.h's keldo_status by a table of its own; the statuses the library never gives
// follow those it gives.
enum class Status {
    ok = 0,
    file_too_small = 1,               // shorter than the format allows
    file_too_big = 2,                 // longer than the format allows
    not_compressed_elf = 3,           // no stream signature at the stream's offset
    compressed_truncated = 4,         // the stream ends before its end marker
    decoded_too_big = 5,              // the stream describes more bytes than the output holds
    compressed_corrupt = 6,           // a match reaches back before the start of the output
    not_decoded_elf = 7,              // a decoded executable that does not begin with "PS-"
    packed_too_big = 8,               // even the shortest stream does not fit
    memory_error = 9,                 // the heap could not supply the working memory
    internal_error = 10,              // the packed stream does not expand back to its input
    invalid_argument = 11,            // a caller of the library passed a null or overlapping buffer
    packed_larger_than_original = 12, // the original's length is to be kept, and the stream does not fit in it
    file_open_error = 13,             // an input file cannot be opened
    file_read_error = 14,             // an input file gives fewer bytes than its length
    file_close_error = 15,            // a file cannot be closed after all its bytes were handled
    file_create_error = 16,           // the output file cannot be created or opened
    file_write_error = 17,            // the output file cannot take all its bytes
};

// The message for `status`, without a line break ("Done" for ok); a NUL-terminated literal.
std::string_view status_message(Status status) noexcept;

// keldo-pack's report of a pack that succeeded, one or two lines, each ending in a line break.
std::string pack_report(std::size_t decoded_size, std::size_t packed_size, std::size_t original_size);

// keldo-pack --same-size's report of a pack that succeeded, two lines: the sizes with the stream's
// end (the leading region and the stream) in place of the new file's length, then the padding after it.
std::string same_size_report(std::size_t decoded_size, std::size_t stream_end, std::size_t original_size);

// The line that goes before packed_larger_than_original's message: by how many bytes the stream,
// ending at `stream_end`, does not fit in the original's length.
std::string larger_than_original_line(std::size_t stream_end, std::size_t original_size);

} // namespace keldo
