// SPDX-License-Identifier: MIT
#include "access_rights_posix.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace keldo::file_system {
namespace {

// A mount that stores no mode says so in one of these (FAT through FUSE: ENOSYS; a mount that
// refuses chmod for everyone: EPERM, which the owner of a file meets nowhere else).
bool stores_no_mode(int error)
{
    constexpr std::array NO_MODE{ENOSYS, EOPNOTSUPP, ENOTSUP, EPERM}; // ENOTSUP is EOPNOTSUPP on Linux only
    return std::ranges::find(NO_MODE, error) != NO_MODE.end();
}

#if defined(__linux__)

// The access ACL as the kernel keeps it, owner, group, mask and named entries in one value: copied
// whole, it needs no ACL library.
constexpr const char* ACCESS_ACL = "system.posix_acl_access";

// A value read with `read(buffer, size)` (which returns the size, or -1 with errno), the size asked
// for first; false with errno set where it cannot be read.
template <typename Read>
bool read_value(Read read, std::vector<char>& value)
{
    // A value that grows between the two calls is asked for again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    return false;
}

bool read_attribute(int file, const char* name, std::vector<char>& value)
{
    return read_value([&](char* buffer, std::size_t size) { return fgetxattr(file, name, buffer, size); }, value);
}

// Where they can be read and written: a user attribute is the user's data, kept as well as can be.
void copy_user_attributes(int from, int to)
{
    std::vector<char> names;
    if (!read_value([&](char* buffer, std::size_t size) { return flistxattr(from, buffer, size); }, names)) {
        return;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string_view name{names.data() + at};
        at += name.size() + 1;
        if (name.starts_with("user.") && read_attribute(from, name.data(), value)) {
            [[maybe_unused]] const int copied = fsetxattr(to, name.data(), value.data(), value.size(), 0);
        }
    }
}

// In the kernel's form of an ACL: a 4-byte header, then 8-byte entries of a 16-bit tag, 16-bit
// permissions and a 32-bit id, little-endian.
constexpr std::size_t ACL_HEADER = 4;
constexpr std::size_t ACL_ENTRY = 8;
constexpr unsigned ACL_OWNING_GROUP = 0x04;
constexpr unsigned ACL_OTHER = 0x20;

unsigned acl_field(const std::vector<char>& acl, std::size_t at)
{
    return static_cast<unsigned char>(acl[at]) | static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8U;
}

// The owning group's entry given the permissions of others.
void narrow_owning_group(std::vector<char>& acl)
{
    unsigned others = 0;
    for (std::size_t at = ACL_HEADER; at + ACL_ENTRY <= acl.size(); at += ACL_ENTRY) {
        others = acl_field(acl, at) == ACL_OTHER ? acl_field(acl, at + 2) : others;
    }
    for (std::size_t at = ACL_HEADER; at + ACL_ENTRY <= acl.size(); at += ACL_ENTRY) {
        if (acl_field(acl, at) == ACL_OWNING_GROUP) {
            acl[at + 2] = static_cast<char>(others & 0xFFU);
            acl[at + 3] = static_cast<char>(others >> 8U);
        }
    }
}

// The old file's ACL, or none: a folder's default ACL, which the new file took when it was made,
// must not open to others a file that was closed to them. With `narrowed`, the owning group gets
// only what others had.
bool copy_access_acl(int from, int to, bool narrowed)
{
    std::vector<char> acl;
    if (read_attribute(from, ACCESS_ACL, acl)) {
        if (narrowed) {
            narrow_owning_group(acl);
        }
        return fsetxattr(to, ACCESS_ACL, acl.data(), acl.size(), 0) == 0;
    }
    if (errno != ENODATA && errno != ENOTSUP) {
        return false;
    }
    return fremovexattr(to, ACCESS_ACL) == 0 || errno == ENODATA || errno == ENOTSUP;
}

#else

void copy_user_attributes(int, int) {}
bool copy_access_acl(int, int, bool)
{
    return true;
}

#endif

// The bits for the owning group become those for others.
mode_t narrowed_mode(mode_t mode)
{
    return (mode & ~static_cast<mode_t>(S_IRWXG)) | (mode & S_IRWXO) << 3U;
}

// The mode, then the ACL (which the mode would otherwise change).
bool copy_mode_and_acl(int old_file, int new_file, mode_t mode, bool narrowed)
{
    if (fchmod(new_file, narrowed ? narrowed_mode(mode) : mode) != 0 && !stores_no_mode(errno)) {
        return false;
    }
    return copy_access_acl(old_file, new_file, narrowed);
}

} // namespace

bool take_over_access_rights(int old_file, int new_file)
{
    struct stat old {};
    if (fstat(old_file, &old) != 0) {
        return false;
    }
    // Before the mode, which may take from us the right to write them.
    copy_user_attributes(old_file, new_file);
    const mode_t mode = old.st_mode & 01777;
    if (!copy_mode_and_acl(old_file, new_file, mode, false)) {
        return false;
    }
    // Last: once the file is another's, only CAP_FOWNER could still change its mode or ACL.
    if (fchown(new_file, old.st_uid, old.st_gid) == 0) {
        return true;
    }
    if (fchown(new_file, static_cast<uid_t>(-1), old.st_gid) == 0) {
        return true;
    }
    // The file is in a group of ours, not the old one: what the old group might do is not for ours.
    struct stat made {};
    return fstat(new_file, &made) == 0 && (made.st_gid == old.st_gid || copy_mode_and_acl(old_file, new_file, mode, true));
}

} // namespace keldo::file_system
