// SPDX-License-Identifier: MIT
#include "write_output_file.hpp"

#include "exit_with_message.hpp"
#include "file_system.hpp"

#include <string>

namespace keldo {
namespace {

using file_system::WriteOutcome;

// A device or a FIFO takes the bytes as a plain open and write give them.
WriteOutcome write_stream(const std::string& path, std::span<const std::uint8_t> bytes)
{
    file_system::FileHandle file = file_system::open_device(path);
    if (!file) {
        return WriteOutcome::cannot_create;
    }
    // A device that takes no bytes (/dev/full) may say so only when the buffer is flushed: that is a
    // write error too; a close that fails after every byte was taken is another matter.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0) {
        return WriteOutcome::write_failed;
    }
    return file_system::close_checked(std::move(file)) ? WriteOutcome::done : WriteOutcome::close_failed;
}

WriteOutcome write_to(const file_system::OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    using Kind = file_system::OutputTarget::Kind;
    if (target.kind == Kind::other) {
        return write_stream(target.path, bytes);
    }
    // Our own messages would be written into the file, or it would be replaced while they go to the old one.
    if (target.kind == Kind::standard_stream) {
        return WriteOutcome::cannot_create;
    }
    const WriteOutcome outcome = file_system::replace_via_temporary(target, bytes);
    if (outcome != WriteOutcome::refused) {
        return outcome;
    }
    // The folder takes no new file, or refuses the replace (a sticky folder, an append-only one, a
    // bind-mounted file, say): writing in place is then the only way, and still what the user asked for.
    return target.kind == Kind::regular ? file_system::overwrite_in_place(target, bytes) : WriteOutcome::cannot_create;
}

} // namespace

void write_output_file(const char* file_name, std::span<const std::uint8_t> bytes)
{
    if (*file_name == '\0') {
        exit_with_status(Status::file_create_error);
    }
    switch (write_to(file_system::output_target(file_name), bytes)) {
    case WriteOutcome::done:
        return;
    case WriteOutcome::refused:
    case WriteOutcome::cannot_create:
        exit_with_status(Status::file_create_error);
    case WriteOutcome::write_failed:
        exit_with_status(Status::file_write_error);
    case WriteOutcome::close_failed:
        exit_with_status(Status::file_close_error);
    }
}

} // namespace keldo
