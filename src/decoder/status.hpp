#pragma once

#include <string_view>

namespace keldo {

// How a whole-file decode or pack ended. Each failure has one fixed message, the tools' own.
enum class Status {
    ok,
    file_too_small,     // shorter than the format allows
    file_too_big,       // longer than the format allows
    not_compressed_elf, // no stream signature at the stream's offset
    data_truncated,     // the stream ends before its end marker
    decoded_too_big,    // the stream describes more bytes than the output holds
    data_corrupt,       // a match reaches back before the start of the output
    not_decoded_elf,    // a decoded executable that does not begin with "PS-"
    packed_too_big,     // even the shortest stream does not fit
    memory_error,       // the heap could not supply the working memory
    self_check_failed,  // the packed stream does not expand back to its input
};

// The message for `status`, without a line break ("Done" for ok).
std::string_view status_message(Status status) noexcept;

} // namespace keldo
