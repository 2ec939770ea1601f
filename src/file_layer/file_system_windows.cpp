#include "file_system.hpp"
#include "windows_text.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace keldo::file_system {

bool close_checked(FileHandle file)
{
    return std::fclose(file.release()) == 0;
}

FileHandle open_binary(const std::string& path, const char* mode)
{
    const std::wstring name = wide(path);
    return FileHandle{name.empty() ? nullptr : _wfopen(name.c_str(), wide(mode).c_str())};
}

std::int64_t open_file_length(std::FILE* file)
{
    return _filelengthi64(_fileno(file));
}

OutputTarget output_target(const std::string& new_name)
{
    using Kind = OutputTarget::Kind;
    const std::wstring name = wide(new_name);
    const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {Kind::missing, new_name};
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
    // A read-only file or anything but a file on disk is left to a plain open, which answers it as it always has.
    if (!regular || length == 0 || length >= final_path.size()) {
        return {Kind::other, new_name};
    }
    final_path.resize(length);
    return {Kind::regular, utf8(final_path)};
}

} // namespace keldo::file_system
