#pragma once
// The attributes a replacement file must carry to take an earlier file's
// place unnoticed: owner, group, mode, extended attributes (the POSIX ACLs
// among them) and the flags a user can set.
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

// Gives the open file exactly these attributes; false when the result, read
// back, differs in anything (the system refused or changed a part).
bool carryFileAttributes(int fd, const FileAttributes& attributes);
