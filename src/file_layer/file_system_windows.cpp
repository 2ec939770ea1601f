#include "file_system.hpp"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace keldo::file_system {
namespace {

// Empty for text that is not valid UTF-8, which then names no file.
std::wstring wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), result.data(),
                            length);
    }
    return result;
}

std::string utf8(const std::wstring& text)
{
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr,
                            nullptr);
    }
    return result;
}

} // namespace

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
    const std::wstring name = wide(new_name);
    const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {new_name, false};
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
        return {new_name, true};
    }
    final_path.resize(length);
    return {utf8(final_path), false};
}

FileHandle create_temporary_beside(const std::string& target, std::string& temporary_path)
{
    const auto slash = target.find_last_of("/\\");
    const auto folder = slash == std::string::npos ? std::string{} : target.substr(0, slash + 1);
    const auto name = slash == std::string::npos ? target : target.substr(slash + 1);
    const unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = folder + "." + name + ".keldo-" + std::to_string(seed + attempt);
        // Exclusive: fails rather than opening a file that is already there.
        const int descriptor =
            _wopen(wide(candidate).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (descriptor < 0) {
            if (errno == EEXIST) {
                continue;
            }
            break;
        }
        if (FileHandle file{_fdopen(descriptor, "wb")}) {
            temporary_path = candidate;
            return file;
        }
        _close(descriptor);
        _wremove(wide(candidate).c_str());
        break;
    }
    return {};
}

bool flush_to_storage(std::FILE* file)
{
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

bool replace_file(const std::string& from, const std::string& to)
{
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void remove_file(const std::string& path)
{
    _wremove(wide(path).c_str());
}

} // namespace keldo::file_system
