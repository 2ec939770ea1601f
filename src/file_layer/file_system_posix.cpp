#include "file_system.hpp"

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo::file_system {

bool close_checked(FileHandle file)
{
    return std::fclose(file.release()) == 0;
}

FileHandle open_binary(const std::string& path, const char* mode)
{
    return FileHandle{std::fopen(path.c_str(), mode)};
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
    struct stat status {};
    if (stat(new_name.c_str(), &status) == 0) {
        // A file we may not write is left to a plain open, which refuses it as it always has.
        if (!S_ISREG(status.st_mode) || access(new_name.c_str(), W_OK) != 0) {
            return {new_name, true};
        }
        const std::unique_ptr<char, decltype(&std::free)> resolved{realpath(new_name.c_str(), nullptr), &std::free};
        return resolved ? OutputTarget{resolved.get(), false} : OutputTarget{new_name, true};
    }
    // A link to a missing file: writing through it creates that file, as a plain open would.
    const bool dangling_link = lstat(new_name.c_str(), &status) == 0;
    return {new_name, dangling_link};
}

FileHandle create_temporary_beside(const std::string& target, std::string& temporary_path)
{
    const auto slash = target.find_last_of('/');
    const auto folder = slash == std::string::npos ? std::string{} : target.substr(0, slash + 1);
    const auto name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + name + ".keldo-XXXXXX";

    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return {};
    }
    struct stat status {};
    mode_t mode = 0;
    if (stat(target.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = static_cast<mode_t>(0666 & ~mask);
    }
    FileHandle file{fchmod(descriptor, mode) == 0 ? fdopen(descriptor, "wb") : nullptr};
    if (!file) {
        close(descriptor);
        unlink(pattern.c_str());
        return {};
    }
    temporary_path = std::move(pattern);
    return file;
}

bool flush_to_storage(std::FILE* file)
{
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool replace_file(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void remove_file(const std::string& path)
{
    unlink(path.c_str());
}

} // namespace keldo::file_system
