// SPDX-License-Identifier: MIT
#include "access_rights_posix.hpp"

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
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM;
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

// The old file's ACL, or none: a folder's default ACL, which the new file took when it was made,
// must not open to others a file that was closed to them.
bool copy_access_acl(int from, int to)
{
    std::vector<char> acl;
    if (read_attribute(from, ACCESS_ACL, acl)) {
        return fsetxattr(to, ACCESS_ACL, acl.data(), acl.size(), 0) == 0;
    }
    if (errno != ENODATA && errno != ENOTSUP) {
        return false;
    }
    return fremovexattr(to, ACCESS_ACL) == 0 || errno == ENODATA || errno == ENOTSUP;
}

#else

void copy_user_attributes(int, int) {}
bool copy_access_acl(int, int)
{
    return true;
}

#endif

} // namespace

bool take_over_access_rights(int old_file, int new_file)
{
    struct stat old {};
    if (fstat(old_file, &old) != 0) {
        return false;
    }
    // Before the mode, which may take from us the right to write them.
    copy_user_attributes(old_file, new_file);
    if (fchmod(new_file, old.st_mode & 01777) != 0 && !stores_no_mode(errno)) {
        return false;
    }
    // After the mode, which would otherwise change the ACL's mask.
    if (!copy_access_acl(old_file, new_file)) {
        return false;
    }
    // Last: once the file is another's, only CAP_FOWNER could still change its mode or ACL.
    if (fchown(new_file, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int group_only = fchown(new_file, static_cast<uid_t>(-1), old.st_gid);
    }
    return true;
}

} // namespace keldo::file_system
