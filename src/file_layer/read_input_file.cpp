// SPDX-License-Identifier: MIT
#include "read_input_file.hpp"

#include "alloc_zeroed_or_exit.hpp"
#include "exit_with_message.hpp"
#include "file_system.hpp"
#include "format.hpp"

namespace keldo {

LoadedFile read_whole_file(const char* file_name, std::int64_t min_size, std::int64_t max_size)
{
    file_system::FileHandle file = file_system::open_binary(file_name, "rb");
    if (!file) {
        exit_with_status(Status::file_open_error);
    }
    // 64 bits wide, so that a file of 4 GiB and more can never wrap into the accepted range.
    const std::int64_t length = file_system::open_file_length(file.get());
    // A length of -1, given when the platform cannot tell, also ends here, because min_size is at
    // least 1.
    if (length < min_size) {
        exit_with_status(Status::file_too_small);
    }
    if (length > max_size) {
        exit_with_status(Status::file_too_big);
    }
    const auto size = static_cast<std::size_t>(length);
    ZeroedBlock block = alloc_zeroed_or_exit(size);
    // A file that shrank after its length was taken gives a short count and fails here; bytes
    // appended since are not read.
    if (std::fread(block.get(), 1, size, file.get()) != size) {
        exit_with_status(Status::file_read_error);
    }
    // Closed explicitly because the handle's own destructor would discard the result of fclose.
    if (!file_system::close_checked(std::move(file))) {
        exit_with_status(Status::file_close_error);
    }
    // Built before the return moves block away, since block.get() could not be relied on after
    // that.
    const std::span<const std::uint8_t> bytes{block.get(), size};
    return {std::move(block), bytes};
}

} // namespace keldo

namespace keldo {

LoadedFile read_input_file(const char* file_name)
{
    return read_whole_file(file_name, static_cast<std::int64_t>(INPUT_MIN_SIZE),
                           static_cast<std::int64_t>(INPUT_MAX_SIZE));
}

} // namespace keldo
