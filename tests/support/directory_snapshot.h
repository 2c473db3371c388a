#pragma once
// What a directory holds, entry by entry, for the saving tests: two equal
// snapshots mean that nothing was created, removed or changed under it,
// hidden and temporary files included. Links are not followed.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A new directory under $TMPDIR (or /tmp) whose name begins with prefix.
inline std::string makeTemporaryDirectory(std::string_view prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string path =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + path);
    return path;
}

struct DirectoryEntry {
    std::string kind;  // file, link, directory, pipe, other
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    std::string content;  // a file's bytes, a link's text
    std::map<std::string, std::string> xattrs;
    bool operator==(const DirectoryEntry&) const = default;
};

// A short content is shown as it is; a picture by its size and a hash, so
// that a difference shows as one short line.
inline std::ostream& operator<<(std::ostream& out, const DirectoryEntry& entry)
{
    out << entry.kind << " " << std::oct << entry.mode << std::dec << " " << entry.owner << ":" << entry.group << " ";
    if (entry.content.size() <= 64)
        out << "\"" << entry.content << "\"";
    else
        out << entry.content.size() << " bytes, hash " << std::hash<std::string>{}(entry.content);
    for (const auto& [name, value] : entry.xattrs)
        out << " " << name << "(" << value.size() << " bytes)";
    return out;
}

// Entries by their path relative to the snapshot's directory.
using Snapshot = std::map<std::string, DirectoryEntry>;

inline std::map<std::string, std::string> xattrsOf(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::array<char, 4096> names{};
    const ssize_t length = ::llistxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < length;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        std::array<char, 4096> value{};
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        values[name] = std::string(value.data(), static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
    }
    return values;
}

inline void addEntries(const std::filesystem::path& root, const std::filesystem::path& directory, Snapshot& snapshot)
{
    for (const auto& item : std::filesystem::directory_iterator(directory)) {
        const std::string path = item.path().string();
        struct stat status = {};
        ::lstat(path.c_str(), &status);
        DirectoryEntry entry{"other", status.st_mode & 07777, status.st_uid, status.st_gid, {}, xattrsOf(path)};
        if (S_ISREG(status.st_mode)) {
            entry.kind = "file";
            entry.content = readFile(path);
        } else if (S_ISLNK(status.st_mode)) {
            entry.kind = "link";
            entry.content = std::filesystem::read_symlink(item.path()).string();
        } else if (S_ISFIFO(status.st_mode)) {
            entry.kind = "pipe";
        } else if (S_ISDIR(status.st_mode)) {
            entry.kind = "directory";
            addEntries(root, item.path(), snapshot);
        }
        snapshot[item.path().lexically_relative(root).string()] = entry;
    }
}

// Every entry under a directory, hidden ones included; links not followed.
inline Snapshot snapshot(const std::string& directory)
{
    Snapshot entries;
    addEntries(directory, directory, entries);
    return entries;
}

// The first entry that differs, in name order; empty when none does.
inline std::string firstDifference(const Snapshot& expected, const Snapshot& found)
{
    auto e = expected.begin();
    auto f = found.begin();
    std::ostringstream out;
    while (e != expected.end() || f != found.end()) {
        if (f == found.end() || (e != expected.end() && e->first < f->first)) {
            out << e->first << ": missing, expected " << e->second;
            return out.str();
        }
        if (e == expected.end() || f->first < e->first) {
            out << f->first << ": not expected, found " << f->second;
            return out.str();
        }
        if (!(e->second == f->second)) {
            out << e->first << ": expected " << e->second << ", found " << f->second;
            return out.str();
        }
        ++e;
        ++f;
    }
    return {};
}
