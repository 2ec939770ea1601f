/*
 * Picks a fixed text for a status by one switch over string literals, so it allocates nothing and
 * the returned view stays valid until the process ends.
 */
#include "status.hpp"

namespace keldo {

std::string_view status_message(Status status) noexcept
{
    // run_command prints the view's data() as a C string, so every text returned here must end in
    // a zero, as literals do.
    switch (status) {
    case Status::ok:
        return "Done";
    case Status::file_too_small:
        return "File too small";
    case Status::file_too_big:
        return "File too big";
    case Status::not_compressed_elf:
        return "File is not a valid compressed ELF";
    case Status::data_truncated:
        return "Compressed data is truncated";
    case Status::decoded_too_big:
        return "Decoded data is too big";
    case Status::data_corrupt:
        return "Compressed data is corrupt";
    case Status::not_decoded_elf:
        return "File is not a decoded ELF";
    case Status::packed_too_big:
        return "Packed file is too big";
    case Status::memory_error:
        return "Memory error";
    case Status::self_check_failed:
        return "Internal error: the packed data does not expand to the decoded ELF";
    }
    // Reached only by a value that names no enumerator.
    return "Unknown status";
}

} // namespace keldo
