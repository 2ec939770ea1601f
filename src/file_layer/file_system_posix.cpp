#include "file_system.hpp"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace keldo::file_system {

bool close_checked(FileHandle file)
{
    return std::fclose(file.release()) == 0;
}

FileHandle open_binary(const std::string& path, const char* mode)
{
    FileHandle file{std::fopen(path.c_str(), mode)};
    // A folder opens for reading here, but holds no bytes of a file: it is not a file to open.
    struct stat status {};
    if (file && fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
        return {};
    }
    return file;
}

std::int64_t open_file_length(std::FILE* file)
{
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

OutputTarget output_target(const std::string& new_name)
{
    using Kind = OutputTarget::Kind;
    struct stat status {};
    if (stat(new_name.c_str(), &status) == 0) {
        // A file we may not write is left to a plain open, which refuses it as it always has (a
        // replace would otherwise put a new file where the old one was read-only).
        if (!S_ISREG(status.st_mode) || access(new_name.c_str(), W_OK) != 0) {
            return {Kind::other, new_name};
        }
        const std::unique_ptr<char, decltype(&std::free)> resolved{realpath(new_name.c_str(), nullptr), &std::free};
        return resolved ? OutputTarget{Kind::regular, resolved.get()} : OutputTarget{Kind::other, new_name};
    }
    // A link to a missing file: writing through it creates that file, as a plain open would.
    const bool dangling_link = lstat(new_name.c_str(), &status) == 0;
    return {dangling_link ? Kind::other : Kind::missing, new_name};
}

} // namespace keldo::file_system
