// SPDX-License-Identifier: MIT
#include "file_system.hpp"
#include "temporary_name.hpp"
#include "windows_text.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>
#include <utility>

#include <windows.h>

namespace keldo::file_system {
namespace {

// A handle that is closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) noexcept : handle_{handle} {}
    Handle(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_{std::exchange(other.handle_, INVALID_HANDLE_VALUE)} {}
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Handle()
    {
        if (*this) {
            CloseHandle(handle_);
        }
    }

    HANDLE get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    bool close() noexcept { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE handle_;
};

// The temporary that a Ctrl-C or a closed console window must not leave behind. The handler runs on
// a thread of its own; the file is opened with FILE_SHARE_DELETE, so it can be marked for deletion
// while open, and goes when the process ends.
std::array<wchar_t, 32768> armed_path{};
std::atomic<bool> armed{false};

BOOL WINAPI remove_temporary(DWORD)
{
    if (armed.load(std::memory_order_acquire)) {
        DeleteFileW(armed_path.data());
    }
    return FALSE; // and the process ends as it would have
}

void arm(const std::wstring& path)
{
    static const bool installed = SetConsoleCtrlHandler(remove_temporary, TRUE) != 0;
    (void)installed;
    armed.store(false, std::memory_order_release);
    if (path.size() < armed_path.size()) {
        std::copy(path.begin(), path.end(), armed_path.begin());
        armed_path[path.size()] = L'\0';
        armed.store(true, std::memory_order_release);
    }
}

void disarm() { armed.store(false, std::memory_order_release); }

struct FolderAndName {
    std::wstring folder; // ends in a separator, or empty for the current folder
    std::wstring name;
};

FolderAndName split_path(const std::wstring& path)
{
    const auto separator = path.find_last_of(L"/\\");
    if (separator == std::wstring::npos) {
        return {{}, path};
    }
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

// The temporary beside the file for each attempt; a name has at most 255 UTF-16 units.
std::wstring temporary_path(const FolderAndName& place, unsigned attempt)
{
    const unsigned long long seed = GetTickCount64() ^ static_cast<unsigned long long>(GetCurrentProcessId()) << 20U ^
                                    attempt * 0x9E3779B97F4A7C15ULL;
    return place.folder + temporary_name<wchar_t>(place.name, 255, seed);
}

bool write_all(HANDLE file, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 30U));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool set_length(HANDLE file, std::size_t size)
{
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Why a new file could not be made in the folder. Only access denied leaves the overwrite in place as
// the one way; a full disk, or a name that cannot exist, is final, and the old file stays as it is.
WriteOutcome outcome_of_making(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return WriteOutcome::refused;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteOutcome::write_failed;
    default:
        return WriteOutcome::cannot_create;
    }
}

// Room for `size` bytes before the first old byte changes: the file's allocation raised without a
// change of length, or, where the file system does not take that, the file extended. A refusal ends
// with the file at its old length, and so its old room.
bool reserve(HANDLE file, ULONGLONG old_length, std::size_t size)
{
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(std::max<ULONGLONG>(old_length, size));
    if (SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation)) {
        return true;
    }
    const DWORD error = GetLastError();
    const bool reserved =
        error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL && (size <= old_length || set_length(file, size));
    if (!reserved) {
        set_length(file, static_cast<std::size_t>(old_length));
    }
    return reserved;
}

} // namespace

// A new temporary beside the file, watched from the moment it exists; `error` is set when none could
// be made.
struct Temporary {
    std::wstring path;
    Handle file{INVALID_HANDLE_VALUE};
};

Temporary create_temporary(const FolderAndName& place, WriteOutcome& error)
{
    Temporary temporary;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary.path = temporary_path(place, attempt);
        temporary.file = Handle{CreateFileW(temporary.path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)};
        // Watched once made, never before: a name that turned out to be taken belongs to someone else.
        if (temporary.file) {
            arm(temporary.path);
            return temporary;
        }
        if (const DWORD code = GetLastError(); code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            error = outcome_of_making(code);
            return temporary;
        }
    }
    error = WriteOutcome::cannot_create;
    return temporary;
}

// The complete temporary takes the target's name. ReplaceFileW keeps the old file's attributes and
// security; a new name is simply moved into place.
WriteOutcome put_in_place(const OutputTarget& target, const std::wstring& target_path, const std::wstring& temporary)
{
    const bool replaced = target.kind == OutputTarget::Kind::regular
                              ? ReplaceFileW(target_path.c_str(), temporary.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                              : MoveFileExW(temporary.c_str(), target_path.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (replaced) {
        disarm();
        return WriteOutcome::done;
    }
    const DWORD error = GetLastError();
    // The old file was moved aside but the new one could not take its name: the temporary is now the
    // only complete copy. It is put in place another way, or else kept, never removed.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        disarm();
        return MoveFileExW(temporary.c_str(), target_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? WriteOutcome::done
                   : WriteOutcome::write_failed;
    }
    DeleteFileW(temporary.c_str());
    disarm();
    return error == ERROR_ACCESS_DENIED ? WriteOutcome::refused : WriteOutcome::write_failed;
}

WriteOutcome replace_via_temporary(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    const std::wstring target_path = wide(target.path);
    WriteOutcome error = WriteOutcome::done;
    Temporary temporary = create_temporary(split_path(target_path), error);
    if (error != WriteOutcome::done) {
        return error;
    }
    const bool written = write_all(temporary.file.get(), bytes) && FlushFileBuffers(temporary.file.get());
    const bool closed = temporary.file.close();
    if (!written || !closed) {
        DeleteFileW(temporary.path.c_str());
        disarm();
        return written ? WriteOutcome::close_failed : WriteOutcome::write_failed;
    }
    return put_in_place(target, target_path, temporary.path);
}

WriteOutcome overwrite_in_place(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    Handle file{CreateFileW(wide(target.path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!file) {
        return WriteOutcome::cannot_create;
    }
    LARGE_INTEGER old_length{};
    if (!GetFileSizeEx(file.get(), &old_length) ||
        !reserve(file.get(), static_cast<ULONGLONG>(old_length.QuadPart), bytes.size())) {
        return WriteOutcome::write_failed;
    }
    if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) || !write_all(file.get(), bytes) ||
        !set_length(file.get(), bytes.size()) || !FlushFileBuffers(file.get())) {
        return WriteOutcome::write_failed;
    }
    return file.close() ? WriteOutcome::done : WriteOutcome::close_failed;
}

} // namespace keldo::file_system
