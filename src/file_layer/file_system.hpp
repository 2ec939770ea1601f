#pragma once

// The few file-system services the file layer needs that standard C++ does not give exactly
// (the length of an open file, a durable flush, an atomic replace); one source file per platform.
// Paths are UTF-8.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace keldo::file_system {

struct CloseFile {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// An open stream that is closed when it goes out of scope; `close_checked` closes it and reports the outcome.
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

bool close_checked(FileHandle file);

// Opens `path` with an fopen mode that includes "b".
FileHandle open_binary(const std::string& path, const char* mode);

// The length the platform reports for the open file, or -1 if it cannot say.
std::int64_t open_file_length(std::FILE* file);

// Where the decoded bytes go: `path` is the file to replace (symbolic links resolved, so that a
// link survives and the file it names is replaced); `in_place` means write straight to it, because
// it is not a regular file (a device, a FIFO) or is a link to nothing.
struct OutputTarget {
    std::string path;
    bool in_place;
};

OutputTarget output_target(const std::string& new_name);

// Creates a new, empty file in the folder of `target`, with the permission bits that `target` has
// (or that a new file would get), and sets `temporary_path` to its path. Empty handle on failure.
FileHandle create_temporary_beside(const std::string& target, std::string& temporary_path);

// Pushes buffered bytes through to the storage device, so that a replace cannot leave an empty file.
bool flush_to_storage(std::FILE* file);

// Moves `from` over `to` in one step: `to` is either the old file or the new one, never a mixture.
bool replace_file(const std::string& from, const std::string& to);

void remove_file(const std::string& path);

} // namespace keldo::file_system
