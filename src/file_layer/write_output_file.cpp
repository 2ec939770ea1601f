#include "write_output_file.hpp"

#include "exit_with_message.hpp"
#include "file_system.hpp"

#include <string>

namespace keldo {
namespace {

bool write_all(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

void write_in_place(const std::string& path, std::span<const std::uint8_t> bytes)
{
    file_system::FileHandle file = file_system::open_binary(path, "wb");
    if (!file) {
        exit_with_message("File create error\n");
    }
    if (!write_all(file.get(), bytes)) {
        exit_with_message("File write error\n");
    }
    if (!file_system::close_checked(std::move(file))) {
        exit_with_message("File close error\n");
    }
}

} // namespace

void write_output_file(const char* file_name, std::span<const std::uint8_t> bytes)
{
    const file_system::OutputTarget target = file_system::output_target(file_name);
    if (!target.in_place) {
        std::string temporary;
        if (file_system::FileHandle file = file_system::create_temporary_beside(target.path, temporary)) {
            const bool written = write_all(file.get(), bytes) && file_system::flush_to_storage(file.get());
            const bool closed = file_system::close_checked(std::move(file));
            if (written && closed && file_system::replace_file(temporary, target.path)) {
                return;
            }
            file_system::remove_file(temporary);
            exit_with_message(written && !closed ? "File close error\n" : "File write error\n");
        }
        // The folder takes no new file (a read-only folder holding a writable file, say):
        // writing in place is then the only way, and still what the user asked for.
    }
    write_in_place(file_name, bytes);
}

} // namespace keldo
