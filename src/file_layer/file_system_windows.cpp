// SPDX-License-Identifier: MIT
#include "file_system.hpp"
#include "windows_text.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace keldo::file_system {
namespace {

// The full path that the system makes of `name` (empty if it cannot): its own rules applied, so that
// the long form below names the same file as `name` itself.
std::wstring full_path(const std::wstring& name)
{
    if (name.empty()) {
        return {};
    }
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return {};
    }
    full.resize(length);
    return full;
}

// The form of a full path that the wide functions take at any length up to the system's 32,767
// characters, not only MAX_PATH: behind "\\?\", or "\\?\UNC\" for a share. A device ("\\.\NUL")
// and a path already in that form stay as they are.
std::wstring long_form(const std::wstring& full)
{
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) {
        return full;
    }
    if (full.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

// A name to open: as given where the plain functions take it, so that it names what it always named;
// in the long form where its full path is too long for them.
std::wstring name_to_open(const std::string& path)
{
    const std::wstring name = wide(path);
    const std::wstring full = full_path(name);
    return full.size() < MAX_PATH ? name : long_form(full);
}

// True where `file` is the file on disk that standard output or error goes to.
bool is_a_standard_stream(const BY_HANDLE_FILE_INFORMATION& file)
{
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = GetStdHandle(stream);
        BY_HANDLE_FILE_INFORMATION status{};
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
            GetFileInformationByHandle(handle, &status) && status.dwVolumeSerialNumber == file.dwVolumeSerialNumber &&
            status.nFileIndexHigh == file.nFileIndexHigh && status.nFileIndexLow == file.nFileIndexLow) {
            return true;
        }
    }
    return false;
}

// Where the last component of `full` begins: after its last separator.
std::size_t last_component(const std::wstring& full) { return full.find_last_of(L"\\/") + 1; }

// A colon in the last component (a drive's is in the first) names a stream of a file, on NTFS
// "out.elf:stream", not a file: a temporary beside it would be a stream of another file, made
// under a name of its own. Such a name is left to a plain open, which writes no file on disk.
bool names_a_stream(const std::wstring& full) { return full.find(L':', last_component(full)) != std::wstring::npos; }

// Another entry of the folder that differs from the file's name only in case, as a case-sensitive
// folder (Wine's on Linux, or one marked so on NTFS) may hold. The replace would take both names for
// one, and could lose the other file.
bool has_case_only_twin(const std::wstring& full)
{
    const std::size_t name_at = last_component(full);
    const std::wstring name = full.substr(name_at);
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileExW(long_form(full.substr(0, name_at) + L"*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    unsigned matches = 0;
    do {
        if (CompareStringOrdinal(entry.cFileName, -1, name.c_str(), static_cast<int>(name.size()), TRUE) ==
            CSTR_EQUAL) {
            ++matches;
        }
    } while (matches < 2 && FindNextFileW(search, &entry));
    FindClose(search);
    return matches >= 2;
}

} // namespace

FileHandle open_binary(const std::string& path, const char* mode)
{
    const std::wstring name = name_to_open(path);
    return FileHandle{name.empty() ? nullptr : _wfopen(name.c_str(), wide(mode).c_str())};
}

FileHandle open_device(const std::string& path)
{
    // "r+" neither creates nor truncates; a file on disk is refused once open.
    const std::wstring name = name_to_open(path);
    FileHandle file{name.empty() ? nullptr : _wfopen(name.c_str(), L"r+b")};
    // The C runtime gives a descriptor's handle as an integer, which is how Windows hands it over.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (file && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())))) == FILE_TYPE_DISK) {
        return {};
    }
    return file;
}

std::int64_t open_file_length(std::FILE* file) { return _filelengthi64(_fileno(file)); }

OutputTarget output_target(const std::string& new_name)
{
    using Kind = OutputTarget::Kind;
    const std::wstring full = full_path(wide(new_name));
    if (full.empty() || names_a_stream(full)) {
        return {Kind::other, new_name};
    }
    // The long form throughout, so that the temporary beside the file, a few characters longer, is
    // never too long a path where the file's own is not.
    const HANDLE handle =
        CreateFileW(long_form(full).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {Kind::missing, utf8(long_form(full))};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
                         (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
    // The final path resolves links, so that a link survives and the file it names is replaced.
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
    if (length >= final_path.size()) {
        final_path.resize(length);
        length = GetFinalPathNameByHandleW(handle, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
    }
    CloseHandle(handle);
    // A read-only file, one with a case-only twin, or anything but a file on disk is left to a plain
    // open, which refuses a file on disk and writes anything else as it is.
    if (!regular || has_case_only_twin(full)) {
        return {Kind::other, new_name};
    }
    if (is_a_standard_stream(information)) {
        return {Kind::standard_stream, new_name};
    }
    // Some volumes (RAM disks, volumes without a letter) give no final path: the file is then
    // replaced where it was named, a link with it.
    if (length == 0 || length >= final_path.size()) {
        return {Kind::regular, utf8(long_form(full))};
    }
    final_path.resize(length);
    return {Kind::regular, utf8(final_path)};
}

} // namespace keldo::file_system
