// SPDX-License-Identifier: MIT
#pragma once

// The few file-system services the file layer needs that standard C++ does not give exactly
// (the length of an open file, a replace that never loses data); one source file per platform.
// Paths are UTF-8.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace keldo::file_system {

struct CloseFile {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// An open stream that is closed when it goes out of scope; `close_checked` closes it and reports the outcome.
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

inline bool close_checked(FileHandle file) { return std::fclose(file.release()) == 0; }

// Opens `path` with an fopen mode that includes "b".
FileHandle open_binary(const std::string& path, const char* mode);

// Opens the device or FIFO at `path` for writing; empty for anything else, which is never created,
// truncated or written here (a regular file put in its place since it was looked at, say).
FileHandle open_device(const std::string& path);

// The length the platform reports for the open file, or -1 if it cannot say.
std::int64_t open_file_length(std::FILE* file);

// Where a platform reaches an output file through its folder: defined by the platform's own files.
struct FolderEntry;

// What the name to write stands for, symbolic links resolved (so that a link survives and the file
// it names is replaced, or created where a link names a missing file).
struct OutputTarget {
    enum class Kind {
        missing,         // no file yet: it is created
        regular,         // an existing regular file that we may write
        other,           // a device, a FIFO, a loop of links, a file we may not write: left to a plain open
        standard_stream, // the regular file that standard output or error goes to: never written
    };
    Kind kind;
    // `other`: the name as given. On Windows, `missing` and `regular`: the full path of the file.
    std::string path;
    // Where a platform reaches the file through its folder (POSIX: `missing` and `regular`), else null.
    std::shared_ptr<const FolderEntry> entry{};
};

OutputTarget output_target(const std::string& new_name);

enum class WriteOutcome { done, refused, cannot_create, write_failed, close_failed };

// Writes `bytes` to a new file in the folder of `target` (missing or regular), flushed to storage,
// with exactly the old file's access rights, or a new file's; then moves it over `target` in one step
// and flushes the folder. On any failure, or if the process is stopped by a signal, `target` is as it
// was and no temporary file is left. `refused`: nothing was changed, and only writing in place can
// replace the file (the folder refuses the new file or the move for want of permission, keeps every
// name made in it, or `target` is a mount point); every other failure is final (a full disk is
// `write_failed`, a name that cannot exist `cannot_create`).
WriteOutcome replace_via_temporary(const OutputTarget& target, std::span<const std::uint8_t> bytes);

// Overwrites the existing regular file `target` in place, for folders where a replace is refused.
// A file-size limit and the room are checked before the first byte changes, so a full disk or a
// limit leaves the old bytes and length as they were (`write_failed`); only a failure the system did
// not foresee can come later.
WriteOutcome overwrite_in_place(const OutputTarget& target, std::span<const std::uint8_t> bytes);

} // namespace keldo::file_system
