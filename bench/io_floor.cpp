// SPDX-License-Identifier: MIT
// The floor under a whole run of keldo: the same input and output work and nothing else. Reads the
// input file whole, then writes `size` bytes to a temporary file beside the output, flushes it to
// storage and renames it over the output, as keldo writes its result. POSIX calls only, so that it
// needs no C++ runtime to be loaded.
//
// usage: keldo_io_floor input output size

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FreeBytes {
    void operator()(void* bytes) const noexcept { std::free(bytes); }
};
using Bytes = std::unique_ptr<unsigned char, FreeBytes>;

bool read_whole(const char* path)
{
    const int file = open(path, O_RDONLY);
    struct stat status {};
    if (file < 0 || fstat(file, &status) != 0) {
        return false;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    const Bytes bytes{static_cast<unsigned char*>(std::calloc(size + 1, 1))};
    std::size_t done = 0;
    while (bytes && done < size) {
        const ssize_t got = read(file, bytes.get() + done, size - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return close(file) == 0 && done == size;
}

bool write_beside_and_rename(const char* target, std::size_t size)
{
    // A name in the target's folder, so that the rename stays within one file system.
    char temporary[4096];
    const int length = std::snprintf(temporary, sizeof temporary, "%s.floor-XXXXXX", target);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof temporary) {
        return false;
    }
    const int file = mkstemp(temporary);
    if (file < 0) {
        return false;
    }
    const Bytes bytes{static_cast<unsigned char*>(std::calloc(size + 1, 1))};
    std::size_t done = 0;
    while (bytes && done < size) {
        const ssize_t put = write(file, bytes.get() + done, size - done);
        if (put <= 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    const bool written = done == size && fsync(file) == 0;
    if (close(file) != 0 || !written || std::rename(temporary, target) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: keldo_io_floor input output size\n", stderr);
        return 2;
    }
    const auto size = static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10));
    if (!read_whole(argv[1]) || !write_beside_and_rename(argv[2], size)) {
        std::perror("keldo_io_floor");
        return 1;
    }
    return 0;
}
