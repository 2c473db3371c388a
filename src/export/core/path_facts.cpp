#include "export/core/path_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Whether statx says the path has the attribute; nothing where it cannot tell.
std::optional<bool> hasAttribute(const std::string& path, std::uint64_t attribute)
{
    struct statx info = {};
    if (::statx(AT_FDCWD, path.c_str(), 0, 0, &info) != 0)
        return std::nullopt;
    return (info.stx_attributes_mask & info.stx_attributes & attribute) != 0;
}

FileSystemKind fileSystemAt(const std::string& path)
{
    struct statfs info = {};
    if (::statfs(path.c_str(), &info) != 0)
        return FileSystemKind::Other;
    return fileSystemKindOf(static_cast<std::uint64_t>(info.f_type));
}

Target targetOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return Target::RegularFile;
    if (S_ISDIR(status.st_mode))
        return Target::Unknown;  // the open refuses it
    return Target::Stream;
}

}  // namespace

std::optional<PathParts> partsOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    return PathParts{std::move(directory), std::move(name)};
}

PathFacts factsOf(const std::string& path)
{
    PathFacts facts;
    struct stat entry = {};
    if (::lstat(path.c_str(), &entry) == 0)
        facts.namedDirectly = !S_ISLNK(entry.st_mode);
    else if (errno != ENOENT)
        facts.target = Target::Unknown;

    struct stat status = {};
    const auto parts = partsOf(path);
    if (facts.target == Target::Unknown || ::stat(path.c_str(), &status) != 0) {
        if (facts.target != Target::Unknown && errno != ENOENT)
            facts.target = Target::Unknown;
        // Where a new file would go.
        facts.fileSystem = fileSystemAt(parts ? parts->directory : path);
        return facts;
    }
    facts.target = targetOf(status);
    facts.fileSystem = fileSystemAt(path);
    if (facts.target != Target::RegularFile)
        return facts;
    facts.anyWriteBit = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    facts.oneLink = status.st_nlink == 1;
    facts.ownedByUs = status.st_uid == ::geteuid();
    facts.mountRoot = hasAttribute(path, STATX_ATTR_MOUNT_ROOT).value_or(false);  // the rename would tell
    // An append-only directory (chattr +a) takes a new name but lets none be
    // replaced or removed: a temporary file named there would stay for good.
    facts.directoryLetsANameBeReplaced = parts && hasAttribute(parts->directory, STATX_ATTR_APPEND) == false;
    return facts;
}
