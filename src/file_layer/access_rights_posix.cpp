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

// An owner or group refused for want of privilege (EPERM, or EINVAL: an id the user namespace cannot
// map), or by a mount that stores none: not given, and the file's rights are narrowed to suit. Any
// other failure (EIO, say) leaves the rights unknown.
bool cannot_be_given(int error) { return error == EINVAL || stores_no_mode(error); }

// The bits for the owning group become those for others.
mode_t narrowed_mode(mode_t mode) { return (mode & ~static_cast<mode_t>(S_IRWXG)) | (mode & S_IRWXO) << 3U; }

#if defined(__linux__)

// The access ACL as the kernel keeps it, owner, group, mask and named entries in one value: copied
// whole, it needs no ACL library. A 4-byte header, then 8-byte entries of a 16-bit tag, 16-bit
// permissions and a 32-bit id, little-endian.
constexpr const char* ACCESS_ACL = "system.posix_acl_access";
constexpr std::size_t ACL_HEADER = 4;
constexpr std::size_t ACL_ENTRY = 8;
constexpr unsigned ACL_OWNING_GROUP = 0x04;
constexpr unsigned ACL_OTHER = 0x20;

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

bool lacks_attribute(int error) { return error == ENODATA || error == ENOTSUP; }

// A user attribute is the user's data, kept where the new file takes it; one the old file has but
// that cannot be read (EIO, say) is an error, as any failure to read the old rights is.
bool copy_user_attributes(int from, int to)
{
    std::vector<char> names;
    if (!read_value([&](char* buffer, std::size_t size) { return flistxattr(from, buffer, size); }, names)) {
        return errno == ENOTSUP;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string_view name{names.data() + at};
        at += name.size() + 1;
        if (!name.starts_with("user.")) {
            continue;
        }
        if (!read_attribute(from, name.data(), value)) {
            if (!lacks_attribute(errno)) {
                return false;
            }
            continue;
        }
        [[maybe_unused]] const int copied = fsetxattr(to, name.data(), value.data(), value.size(), 0);
    }
    return true;
}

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

// The old file's ACL, or none, and its user attributes. The file stays private until the ACL
// grants what the old one granted: the default ACL it took from its folder gives nothing while its
// mode is private, and goes first, whether or not the old file had one, since it could take the
// attributes' room. `has_acl` says whether the old file had one.
bool copy_acl_and_attributes(int from, int to, bool narrowed, bool& has_acl)
{
    std::vector<char> acl;
    has_acl = read_attribute(from, ACCESS_ACL, acl);
    if (!has_acl && !lacks_attribute(errno)) {
        return false;
    }
    // Only where there is one to remove: a mount may refuse every change of attributes.
    if (fgetxattr(to, ACCESS_ACL, nullptr, 0) >= 0) {
        if (fremovexattr(to, ACCESS_ACL) != 0) {
            return false;
        }
    } else if (!lacks_attribute(errno)) {
        return false;
    }
    // Before the ACL, which may take from us the right to write them.
    if (!copy_user_attributes(from, to)) {
        return false;
    }
    if (!has_acl) {
        return true;
    }
    if (narrowed) {
        narrow_owning_group(acl);
    }
    return fsetxattr(to, ACCESS_ACL, acl.data(), acl.size(), 0) == 0;
}

#else

bool copy_acl_and_attributes(int, int, bool, bool& has_acl)
{
    has_acl = false;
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
    // The group first, while nothing is granted to it: ours may give it, and where it cannot be given,
    // the group the file is in now gets only what others had, never what the old group had.
    if (fchown(new_file, static_cast<uid_t>(-1), old.st_gid) != 0 && !cannot_be_given(errno)) {
        return false;
    }
    struct stat made {};
    if (fstat(new_file, &made) != 0) {
        return false;
    }
    const bool narrowed = made.st_gid != old.st_gid;
    bool has_acl = false;
    if (!copy_acl_and_attributes(old_file, new_file, narrowed, has_acl)) {
        return false;
    }
    // With an ACL, the group's bits of the mode are its mask, which the owning group's entry does not change.
    const mode_t mode = old.st_mode & KEPT_MODE_BITS;
    if (fchmod(new_file, narrowed && !has_acl ? narrowed_mode(mode) : mode) != 0 && !stores_no_mode(errno)) {
        return false;
    }
    // The owner last: once the file is another's, only CAP_FOWNER could still change its mode or ACL.
    return fchown(new_file, old.st_uid, static_cast<gid_t>(-1)) == 0 || cannot_be_given(errno);
}

} // namespace keldo::file_system
