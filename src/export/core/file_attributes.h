#pragma once
// The attributes a replacement file must carry to take an earlier file's
// place unnoticed: owner, group, mode, extended attributes (the POSIX ACLs
// among them) and the flags a user can set. The flags are compared, not set:
// a replacement has only those its directory passes on to a new file.
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FileAttributes {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;                                            // permission bits with set-id and sticky
    std::vector<std::pair<std::string, std::string>> extended;  // name and value, sorted by name
    int flags = 0;                                              // user-settable inode flags
    bool operator==(const FileAttributes&) const = default;
};

// The attributes of an open file; nothing when any of them cannot be read.
std::optional<FileAttributes> readFileAttributes(int fd);

// Gives the open file these owner, group, mode and extended attributes;
// false when the result, read back, differs in anything (the system refused
// or changed a part, or the flags differ).
bool carryFileAttributes(int fd, const FileAttributes& attributes);
