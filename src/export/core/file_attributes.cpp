#include "export/core/file_attributes.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

using ExtendedAttributes = std::vector<std::pair<std::string, std::string>>;

// The flags a user sets with chattr. A file whose flags differ from those a
// new file gets in its directory is written in place rather than replaced.
constexpr int kCarriedFlags = FS_FL_USER_MODIFIABLE | FS_NOCOW_FL;

// A value of a size the system reports first; the size may change in between.
template <typename Read> std::optional<std::string> readSized(Read read)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t got = read(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ExtendedAttributes> readExtendedAttributes(int fd)
{
    const auto names = readSized([fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); });
    if (!names)
        return errno == ENOTSUP ? std::optional(ExtendedAttributes{}) : std::nullopt;
    ExtendedAttributes attributes;
    for (std::size_t at = 0; at < names->size();) {
        std::string name(names->c_str() + at);
        at += name.size() + 1;
        const auto value = readSized(
            [fd, &name](char* buffer, std::size_t size) { return ::fgetxattr(fd, name.c_str(), buffer, size); });
        if (!value)
            return std::nullopt;
        attributes.emplace_back(std::move(name), *value);
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

std::optional<int> readFlags(int fd)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        return flags & kCarriedFlags;
    if (errno == ENOTTY || errno == ENOTSUP || errno == EINVAL)
        return 0;  // the file system has no such flags
    return std::nullopt;
}

bool hasName(const ExtendedAttributes& attributes, const std::string& name)
{
    return std::any_of(attributes.begin(), attributes.end(), [&](const auto& entry) { return entry.first == name; });
}

}  // namespace

std::optional<FileAttributes> readFileAttributes(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    auto extended = readExtendedAttributes(fd);
    const auto flags = readFlags(fd);
    if (!extended || !flags)
        return std::nullopt;
    return FileAttributes{status.st_uid, status.st_gid, status.st_mode & 07777, std::move(*extended), *flags};
}

bool carryFileAttributes(int fd, const FileAttributes& attributes)
{
    // The group first: a change of group may clear the set-id bits, which
    // the mode then sets again where that is allowed.
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return false;
    if (status.st_gid != attributes.group && ::fchown(fd, static_cast<uid_t>(-1), attributes.group) != 0)
        return false;

    // What the new file got by itself (a directory's default ACL, for one)
    // goes, then the earlier file's own come.
    const auto own = readExtendedAttributes(fd);
    if (!own)
        return false;
    for (const auto& [name, value] : *own)
        if (!hasName(attributes.extended, name) && ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    for (const auto& [name, value] : attributes.extended)
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;

    // Setting an ACL sets the group bits from its mask; the mode matches them.
    if (::fchmod(fd, attributes.mode) != 0)
        return false;
    return readFileAttributes(fd) == attributes;
}
