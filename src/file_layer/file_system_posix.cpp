// SPDX-License-Identifier: MIT
#include "file_system.hpp"
#include "folder_entry_posix.hpp"

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo::file_system {
namespace {

// As many links as Linux follows in one path: a chain the system resolves never needs more.
constexpr int LINK_HOPS_MAX = 40;

// The folder part of `path` (up to and with its last '/', empty for none) and the name after it.
std::pair<std::string, std::string> split_path(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {{}, path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A descriptor for a folder, good for the *at calls; it needs no read permission where the system has O_PATH.
Descriptor open_folder(int at, const std::string& folder)
{
#if defined(O_PATH)
    constexpr int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    return Descriptor{openat(at, folder.empty() ? "." : folder.c_str(), flags)};
}

// The text of the link `name` in `folder`, or empty if it cannot be read.
std::string link_text(int folder, const std::string& name)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
        return {};
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Where the walk by hand ends: the folder and the name in it, with what lies there (`missing` when nothing).
struct WalkEnd {
    Descriptor folder;
    std::string name;
    struct stat status;
    bool missing;
};

// The kernel's own rule for links in a sticky folder that anyone may write (/tmp, say): only a link of
// the caller's or of the folder's owner is followed there, so that another user cannot steer a write
// with one. Applied whatever fs.protected_symlinks says, and to a link whose owner can no longer
// change it: in a sticky folder, no one else may remove or replace it.
bool may_follow(int folder, const struct stat& link)
{
    struct stat status {};
    if (fstat(folder, &status) != 0) {
        return false;
    }
    const bool shared_sticky = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return !shared_sticky || link.st_uid == geteuid() || link.st_uid == status.st_uid;
}

bool names_a_file(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

bool is_a_standard_stream(const struct stat& file)
{
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status {};
        if (fstat(stream, &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == file.st_dev &&
            status.st_ino == file.st_ino) {
            return true;
        }
    }
    return false;
}

} // namespace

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

FileHandle open_device(const std::string& path)
{
    Descriptor device{open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)};
    struct stat status {};
    if (!device || fstat(device.get(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
        return {};
    }
    FileHandle file{fdopen(device.get(), "wb")};
    if (file) {
        device.release(); // the stream closes it now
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

namespace {

// The walk by hand, one link at a time, to the folder where the file is or is to be, so that a link
// stays a link and the new file goes where the link points. Empty where it cannot be made, or meets a
// link that the kernel would not follow either.
std::optional<WalkEnd> walk_links(const std::string& new_name)
{
    auto [folder_part, name] = split_path(new_name);
    Descriptor folder = open_folder(AT_FDCWD, folder_part);
    for (int hop = 0; folder && names_a_file(name) && hop <= LINK_HOPS_MAX; ++hop) {
        struct stat status {};
        if (fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                break;
            }
            return WalkEnd{std::move(folder), std::move(name), {}, true};
        }
        if (!S_ISLNK(status.st_mode)) {
            return WalkEnd{std::move(folder), std::move(name), status, false};
        }
        if (!may_follow(folder.get(), status)) {
            break;
        }
        auto [link_folder, link_name] = split_path(link_text(folder.get(), name));
        if (!link_folder.empty()) {
            folder = open_folder(folder.get(), link_folder);
        }
        name = std::move(link_name);
    }
    return std::nullopt;
}

std::shared_ptr<const FolderEntry> entry_of(WalkEnd end)
{
    return std::make_shared<const FolderEntry>(
        FolderEntry{std::move(end.folder), std::move(end.name), end.status.st_dev, end.status.st_ino});
}

} // namespace

OutputTarget output_target(const std::string& new_name)
{
    using Kind = OutputTarget::Kind;
    // The walk comes first: what it finds missing is created by calls that follow no link (linkat,
    // O_EXCL), so a link planted after it is never followed, and the links it follows were there
    // before the system's own look, which follows them with the system's protections.
    std::optional<WalkEnd> end = walk_links(new_name);
    // Only a name the system resolves to a file we may write, or to nothing at all, is ours to replace
    // or create. Anything else is left to a plain open, which writes a device and refuses a file we
    // may not write (a replace would put a new file where the old one was read-only).
    struct stat named {};
    const bool exists = stat(new_name.c_str(), &named) == 0;
    if (exists ? !S_ISREG(named.st_mode) || access(new_name.c_str(), W_OK) != 0 : errno != ENOENT) {
        return {Kind::other, new_name};
    }
    if (exists && is_a_standard_stream(named)) {
        return {Kind::standard_stream, new_name};
    }
    // Changed while we looked, or a link we do not follow: the plain open answers it.
    if (!end || end->missing == exists ||
        (exists && (end->status.st_dev != named.st_dev || end->status.st_ino != named.st_ino))) {
        return {Kind::other, new_name};
    }
    return {exists ? Kind::regular : Kind::missing, new_name, entry_of(std::move(*end))};
}

} // namespace keldo::file_system
